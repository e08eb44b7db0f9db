#pragma once

// Raw-I/O baselines shared by the benchmark programs.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cstring>

namespace vmbench {

// Reads a file and cuts it into lines and the lines into fields at
// separator, each field kept as its own byte array: the least a reader of
// such a file has to do with its bytes. Lines end at CR, LF or CR LF; each
// row reserves as many fields as the row before had, so that growing the rows
// does not dominate.
inline void readAndSplit(benchmark::State& state, const QString& path, char separator)
{
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("file cannot be opened");
            break;
        }
        const QByteArray bytes = file.readAll();
        QList<QList<QByteArray>> rows;
        const char* data = bytes.constData();
        const char* const end = data + bytes.size();
        qsizetype fieldsPerRow = 0;
        const char* line = data;
        while (line < end) {
            const char* lineEnd = line;
            while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n') {
                ++lineEnd;
            }
            if (lineEnd > line) {
                QList<QByteArray>& fields = rows.emplace_back();
                fields.reserve(fieldsPerRow);
                const char* field = line;
                while (field < lineEnd) {
                    const void* at = std::memchr(field, separator, std::size_t(lineEnd - field));
                    const char* fieldEnd = at ? static_cast<const char*>(at) : lineEnd;
                    fields.append(QByteArray(field, fieldEnd - field));
                    field = fieldEnd + 1;
                }
                fieldsPerRow = fields.size();
            }
            if (lineEnd + 1 < end && lineEnd[0] == '\r' && lineEnd[1] == '\n') {
                ++lineEnd;
            }
            line = lineEnd + 1;
        }
        benchmark::DoNotOptimize(rows);
    }
}

} // namespace vmbench
