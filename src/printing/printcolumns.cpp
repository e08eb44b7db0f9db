/*
 * Reads and writes the print column ticks kept in the data folder. Loading starts from the
 * defaults, where only a header named Attach is unticked. It then reads the flags from the first
 * line of the Windows-1252 file, one per header. Saving writes one "1," or "0," per tick and a
 * CRLF.
 */
#include "printing/printcolumns.h"

#include "common/atomicfile.h"
#include "common/commatext.h"
#include "common/textlines.h"
#include "common/win1252.h"

#include <QDir>
#include <QFileInfo>

namespace vm {

namespace {

QString settingsPath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(kPrintSettingsFile);
}

} // namespace

QList<bool> defaultPrintColumnSelection(const QStringList& headers)
{
    QList<bool> ticks;
    ticks.reserve(headers.size());
    for (const QString& header : headers) {
        // The comparison ignores case, so "ATTACH" and "attach" are unticked as well.
        ticks.append(header.compare(u"Attach", Qt::CaseInsensitive) != 0);
    }
    return ticks;
}

QList<bool> readPrintColumnFlags(QStringView line, qsizetype count)
{
    const QStringList entries = readCommaText(line);
    // The entry after the final comma is not a flag. A line of one entry or none gives 0 or less
    // here, and every item comes out ticked.
    const qsizetype flags = entries.size() - 1;
    QList<bool> ticks;
    ticks.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        // For example, "1,0," with count 4 gives entries "1", "0" and "", so flags is 2 and the
        // ticks are true, false, true, true.
        ticks.append(i < flags ? entries[i] == u"1" : true);
    }
    return ticks;
}

QByteArray writePrintColumnFlags(const QList<bool>& ticks)
{
    QByteArray bytes;
    bytes.reserve(ticks.size() * 2 + 2);
    for (const bool ticked : ticks) {
        // Ticks {true, false} give "1,0,\r\n", the form that readPrintColumnFlags reads back.
        bytes.append(ticked ? "1," : "0,", 2);
    }
    bytes.append("\r\n", 2);
    return bytes;
}

Status LoadPrintColumnSelection(const QString& dataFolder, const QStringList& headers,
                                QList<bool>& ticks)
{
    // Set before anything can fail, so a missing or unreadable file leaves the defaults in ticks.
    ticks = defaultPrintColumnSelection(headers);
    const QString path = settingsPath(dataFolder);
    if (!QFileInfo::exists(path)) {
        return Status::success();
    }
    QByteArray bytes;
    const Status status = readWholeFile(path, bytes);
    if (!status) {
        return status;
    }
    const QStringList lines = splitLines(decodeWindows1252(bytes));
    // Only the first line counts, and the header count decides the length, so extra flags are
    // dropped and missing ones are ticked.
    ticks = readPrintColumnFlags(lines.value(0), headers.size());
    return Status::success();
}

Status SavePrintColumnSelection(const QString& dataFolder, const QList<bool>& ticks)
{
    return writeFileAtomically(settingsPath(dataFolder), writePrintColumnFlags(ticks));
}

} // namespace vm
