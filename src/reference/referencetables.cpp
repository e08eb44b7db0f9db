/*
 * Loads, saves and extends the four choice tables kept in the data folder, each a Windows-1252
 * file with one entry per CR LF line, through readReferenceFile and writeReferenceFile. The table
 * methods use each file's existence to decide whether to read, merge, replace or write it. They
 * share m_unreadFiles: noteRead records each existing file whose read failed, and writeTable
 * refuses to write those, so a load or reload has to run before additions for that guard to hold.
 * Failures are gathered as messages, and the remaining tables are still handled after one fails.
 */
#include "reference/referencetables.h"

#include "common/atomicfile.h"
#include "common/textlines.h"
#include "common/win1252.h"
#include "digital/functions.h"
#include "reference/vocabularies.h"

#include <QDir>
#include <QFileInfo>

namespace vm {

Status readReferenceFile(const QString& path, QStringList& entries)
{
    QByteArray bytes;
    // When the whole-file read fails, entries is left untouched and that status is handed back.
    const Status status = readWholeFile(path, bytes);
    if (!status) {
        return status;
    }
    // entries is filled before the NUL check, so even on that failure the caller gets the lines
    // that were decoded.
    entries = splitLines(decodeWindows1252(bytes));
    if (bytes.contains('\0')) {
        // The lines after the NUL were not read: the table is not written
        // over, so they are not lost.
        return Status::failure(
            QStringLiteral("Die Datei \"%1\" ist beschädigt: Sie enthält ein Nullzeichen, was "
                           "danach steht, konnte nicht gelesen werden. Sie wird nicht "
                           "überschrieben, bis sie repariert ist.")
                .arg(QDir::toNativeSeparators(path)));
    }
    return Status::success();
}

Status writeReferenceFile(const QString& path, const QStringList& entries)
{
    QByteArray bytes;
    for (const QString& entry : entries) {
        QString line = entry;
        // CR and LF inside an entry become blanks, so each entry stays one line and reads back as
        // one entry.
        line.replace(u'\r', u' ').replace(u'\n', u' ');
        appendWindows1252(bytes, line);
        bytes.append("\r\n", 2);
    }
    return writeFileAtomically(path, bytes);
}

// The tables start from the built-in lists. With an empty dataFolder, QDir refers to the current
// directory, so the file paths are relative to it.
ReferenceTables::ReferenceTables(const QString& dataFolder)
    : producers(builtInProducers())
    , railCompanies(builtInRailCompanies())
    , decoders(builtInDecoders())
    , functionNames(defaultFunctionNames())
    , m_dataFolder(dataFolder)
{}

QString ReferenceTables::filePath(const char16_t* name) const
{
    return QDir(m_dataFolder).filePath(QString::fromUtf16(name));
}

// Removing before appending keeps each name listed at most once. A later successful read, for
// example on reload after the file was repaired, clears an earlier failure and allows writing
// again.
void ReferenceTables::noteRead(const char16_t* fileName, const Status& status)
{
    const QString name = QString::fromUtf16(fileName);
    m_unreadFiles.removeAll(name);
    if (!status) {
        m_unreadFiles.append(name);
    }
}

Status ReferenceTables::writeTable(const char16_t* fileName, const QStringList& items) const
{
    const QString path = filePath(fileName);
    // Only a recorded failed read blocks the write; a file never read is written freely.
    if (m_unreadFiles.contains(QString::fromUtf16(fileName))) {
        return Status::failure(
            QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden. Damit ihr Inhalt nicht "
                           "verloren geht, wird sie nicht überschrieben; neue Einträge werden "
                           "nur bis zum Programmende angeboten.")
                .arg(QDir::toNativeSeparators(path)));
    }
    return writeReferenceFile(path, items);
}

QStringList ReferenceTables::LoadReferenceTables()
{
    QStringList errors;
    auto note = [&errors](const Status& status) {
        if (!status) {
            errors.append(status.message());
        }
    };

    const QString functionsPath = filePath(kFunctionFile);
    // If the read fails, functionNames keeps the unsorted defaults from the constructor.
    const bool haveFunctions = QFileInfo::exists(functionsPath);
    if (haveFunctions) {
        QStringList names;
        const Status status = readReferenceFile(functionsPath, names);
        note(status);
        noteRead(kFunctionFile, status);
        if (status) {
            functionNames = names; // in file order
        }
    } else {
        functionNames = defaultFunctionNames();
        sortChoices(functionNames);
    }

    const QString producerPath = filePath(kProducerFile);
    if (QFileInfo::exists(producerPath)) {
        QStringList entries;
        const Status status = readReferenceFile(producerPath, entries);
        note(status);
        noteRead(kProducerFile, status);
        // The producer entries are merged even when the read reported a failure, so lines read
        // before a NUL still join the list. Entries that differ from a present one only in case
        // are skipped.
        for (const QString& entry : entries) {
            if (indexOfIgnoringCase(producers, entry) < 0) {
                insertSorted(producers, entry);
            }
        }
        // Only the first entry spelt "Electotrain" (case ignored) is removed. "Electotren" is
        // added only if it is not already present, so no duplicate arises.
        const int old = indexOfIgnoringCase(producers, QStringLiteral("Electotrain"));
        if (old >= 0) {
            producers.removeAt(old);
            if (indexOfIgnoringCase(producers, QStringLiteral("Electotren")) < 0) {
                insertSorted(producers, QStringLiteral("Electotren"));
            }
        }
    } else {
        // A missing producer file is written from the built-in list. No noteRead is made, so the
        // file stays writable.
        note(writeReferenceFile(producerPath, producers));
    }

    // Unlike producers, these tables are replaced, not merged. A missing file or a failed read
    // leaves the built-in list in place.
    auto replaceFrom = [&](const char16_t* name, QStringList& items) {
        const QString path = filePath(name);
        if (!QFileInfo::exists(path)) {
            return;
        }
        QStringList entries;
        const Status status = readReferenceFile(path, entries);
        note(status);
        noteRead(name, status);
        if (status) {
            sortChoices(entries);
            items = entries;
        }
    };
    replaceFrom(kRailCoFile, railCompanies);
    replaceFrom(kDecoderFile, decoders);
    return errors;
}

QStringList ReferenceTables::EnsureReferenceFiles() const
{
    QStringList errors;
    const std::pair<const char16_t*, const QStringList*> tables[] = {
        {kProducerFile, &producers},
        {kRailCoFile, &railCompanies},
        {kDecoderFile, &decoders},
        {kFunctionFile, &functionNames},
    };
    // Files that exist are never touched, even unreadable ones, so this needs no m_unreadFiles
    // check. The function names are written in their current order.
    for (const auto& [name, items] : tables) {
        const QString path = filePath(name);
        if (!QFileInfo::exists(path)) {
            const Status status = writeReferenceFile(path, *items);
            if (!status) {
                errors.append(status.message());
            }
        }
    }
    return errors;
}

QStringList ReferenceTables::ReloadReferenceTables()
{
    QStringList errors;
    auto reload = [&](const char16_t* name, QStringList& items, bool sorted) {
        const QString path = filePath(name);
        // A file that has vanished makes its table writable again and leaves the table's items as
        // they are.
        if (!QFileInfo::exists(path)) {
            noteRead(name, Status::success());
            return;
        }
        QStringList entries;
        const Status status = readReferenceFile(path, entries);
        noteRead(name, status);
        // On failure the table keeps its current items and its file is barred from writing.
        if (!status) {
            errors.append(status.message());
            return;
        }
        if (sorted) {
            sortChoices(entries);
        }
        items = entries;
    };
    reload(kProducerFile, producers, true);
    reload(kRailCoFile, railCompanies, true);
    reload(kDecoderFile, decoders, true);
    // Function names keep the file's order, as at start-up.
    reload(kFunctionFile, functionNames, false);
    return errors;
}

Status ReferenceTables::AddToReferenceTable(QStringList& items, QString& text,
                                            const char16_t* fileName, bool* added) const
{
    // added is cleared first so that each early return reports false.
    if (added) {
        *added = false;
    }
    text = text.trimmed();
    // An empty text or a duplicate (case ignored) succeeds without writing anything.
    if (text.isEmpty() || indexOfIgnoringCase(items, text) >= 0) {
        return Status::success();
    }
    // items grows before the write, so the new choice stays for the session even when writeTable
    // fails.
    insertSorted(items, text);
    if (added) {
        *added = true;
    }
    return writeTable(fileName, items);
}

Status ReferenceTables::storeFunctionNames(const QStringList& values)
{
    QStringList names = addFunctionNames(functionNames, values);
    sortChoices(names);
    // Growth is judged by the size alone. The list is sorted and replaces functionNames even when
    // nothing was added.
    const bool grew = names.size() != functionNames.size();
    functionNames = names;
    // The write is skipped only when nothing is new and the file exists; a missing file is written
    // even with no new names.
    if (!grew && QFileInfo::exists(filePath(kFunctionFile))) {
        return Status::success(); // the file already holds every name
    }
    return writeTable(kFunctionFile, functionNames);
}

} // namespace vm
