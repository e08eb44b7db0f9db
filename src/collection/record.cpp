/*
 * Carries a record between a list row, its record settings file and its description file.
 * recordFromRow and recordToRow map fields to cells by column header, and applyRecordSettings,
 * writeRecordSettings and readRecordSettings handle F0, F5 to F20 and the four checks through
 * IniFile using the shared kCheckKeys table. storeRecord ties these together in order: it reloads
 * the list file, finds or appends the row, lets keepOnlyRealDescription demote a non-description,
 * picks a free description name, and stages the description, settings and list files in one
 * FileTransaction. On any failure before the commit finishes, it restores the in-memory list and
 * the caller's record.
 */
#include "collection/record.h"

#include "collection/attachcell.h"
#include "collection/listfile.h"
#include "common/atomicfile.h"
#include "common/filetransaction.h"
#include "common/inifile.h"
#include "common/safepath.h"
#include "common/timestamp.h"
#include "common/win1252.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

namespace vm {

namespace {

// Reads the cell under the column titled header; the index from ColumnByHeader goes to cell
// exactly as found.
QString cellByHeader(const ItemList& list, int row, const QString& header)
{
    return list.cell(row, ColumnByHeader(list, header));
}

// A header the layout lacks makes this do nothing, so a field without a column is silently not
// written.
void setCellByHeader(ItemList& list, int row, const QString& header, const QString& text)
{
    const int column = ColumnByHeader(list, header);
    if (column >= 0) {
        list.setCell(row, column, text);
    }
}

// Trimmed text as a 64-bit number: " 0010 " gives 10, while empty, non-numeric or out-of-range
// text gives nullopt.
std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return n;
}

// Keys in section "Digital" are "Function0" to "Function20"; for example, 7 gives "Function7".
QString functionKey(int index)
{
    return QStringLiteral("Function%1").arg(index);
}

// Ties an ini section and key to a bool member of Record, so reading, writing and comparing loop
// over one table and use the same keys.
struct CheckKey {
    const char16_t* section;
    const char16_t* key;
    bool Record::*field;
};

// Each entry is set or read through record.*field, so adding a check here covers reading, writing
// and change detection together.
const CheckKey kCheckKeys[] = {
    {u"Sound", u"Sound", &Record::sound},
    {u"HLA", u"HLA", &Record::hla},
    {u"Light", u"LED", &Record::led},
    {u"Misc", u"SET", &Record::inSet},
};

// A name that joinSafely rejects counts as absent.
bool fileExists(const QString& folder, const QString& name)
{
    const std::optional<QString> path = joinSafely(folder, name);
    return path && QFileInfo::exists(*path);
}

// Returned while the list is still as loaded, or through failAndRestore.
Status invalidNumber(const QString& text)
{
    return Status::failure(
        QStringLiteral("\"%1\" ist keine gültige Datensatznummer. Der Datensatz wurde nicht "
                       "gespeichert.")
            .arg(text));
}

Status unsafeName(const QString& name)
{
    return Status::failure(
        QStringLiteral("Der Dateiname \"%1\" führt aus dem Datenordner hinaus. Der Datensatz "
                       "wurde nicht gespeichert.")
            .arg(name));
}

} // namespace

// The accessory layout reads the series from "Bezeichnung" and skips the decoder columns, leaving
// those fields empty.
Record recordFromRow(const ItemList& list, int row)
{
    const bool accessory = list.isAccessoryLayout();
    Record r;
    r.number = cellByHeader(list, row, QStringLiteral("#"));
    r.art = cellByHeader(list, row, QStringLiteral("Art"));
    r.series = cellByHeader(list, row,
                            accessory ? QStringLiteral("Bezeichnung") : QStringLiteral("Baureihe"));
    r.railCompany = cellByHeader(list, row, QStringLiteral("Bahnver."));
    r.epoch = cellByHeader(list, row, QStringLiteral("Ep."));
    r.scale = cellByHeader(list, row, QStringLiteral("Nenn"));
    r.producer = cellByHeader(list, row, QStringLiteral("Hersteller"));
    r.articleNumber = cellByHeader(list, row, QStringLiteral("Artikel-Nr."));
    if (!accessory) {
        r.decoder = cellByHeader(list, row, QStringLiteral("Antr./Dec."));
        r.address = cellByHeader(list, row, QStringLiteral("Adr."));
        r.light = cellByHeader(list, row, QStringLiteral("Licht"));
        r.digitalFormat = cellByHeader(list, row, QStringLiteral("Dig.Fmt."));
        for (int f = 1; f <= 4; ++f) {
            r.functions[f] = cellByHeader(list, row, QStringLiteral("F%1").arg(f));
        }
    }
    r.condition = cellByHeader(list, row, QStringLiteral("Zust."));
    // Only an exact "X" ticks OVP; "x" or " X" reads as unticked.
    r.ovp = cellByHeader(list, row, QStringLiteral("OVP")) == QLatin1String("X");
    r.price = cellByHeader(list, row, QStringLiteral("Preis"));
    r.catalogueValue = cellByHeader(list, row, QStringLiteral("Katalogwert"));
    r.length = cellByHeader(list, row, QStringLiteral("Länge"));
    r.quantity = cellByHeader(list, row, QStringLiteral("Anzahl"));
    r.date = cellByHeader(list, row, QStringLiteral("Datum"));
    r.year = cellByHeader(list, row, QStringLiteral("Baujahr"));
    const AttachCell attach = readAttachCell(cellByHeader(list, row, QStringLiteral("Attach")));
    r.descriptionFile = attach.descriptionFile;
    r.pictures = attach.pictures;
    r.sparePartPath = attach.sparePartPath;
    return r;
}

// The order of these writes does not matter, because each one targets the column found by its
// header.
void recordToRow(const Record& r, ItemList& list, int row, bool writeDate)
{
    const bool accessory = list.isAccessoryLayout();
    setCellByHeader(list, row, QStringLiteral("#"), r.number);
    setCellByHeader(list, row, QStringLiteral("Art"), r.art);
    setCellByHeader(list, row,
                    accessory ? QStringLiteral("Bezeichnung") : QStringLiteral("Baureihe"),
                    r.series);
    setCellByHeader(list, row, QStringLiteral("Ep."), r.epoch);
    setCellByHeader(list, row, QStringLiteral("Nenn"), r.scale);
    setCellByHeader(list, row, QStringLiteral("Hersteller"), r.producer);
    setCellByHeader(list, row, QStringLiteral("Artikel-Nr."), r.articleNumber);
    if (!accessory) {
        setCellByHeader(list, row, QStringLiteral("Bahnver."), r.railCompany);
        setCellByHeader(list, row, QStringLiteral("Antr./Dec."), r.decoder);
        setCellByHeader(list, row, QStringLiteral("Adr."), r.address);
        setCellByHeader(list, row, QStringLiteral("Licht"), r.light);
        for (int f = 1; f <= 4; ++f) {
            setCellByHeader(list, row, QStringLiteral("F%1").arg(f), r.functions[f]);
        }
        setCellByHeader(list, row, QStringLiteral("Dig.Fmt."), r.digitalFormat);
    }
    setCellByHeader(list, row, QStringLiteral("Zust."), r.condition);
    // Writes "X" or an empty cell, the exact forms recordFromRow reads back.
    setCellByHeader(list, row, QStringLiteral("OVP"), r.ovp ? QStringLiteral("X") : QString());
    setCellByHeader(list, row, QStringLiteral("Attach"),
                    writeAttachCell(AttachCell{r.descriptionFile, r.pictures, r.sparePartPath}));
    setCellByHeader(list, row, QStringLiteral("Preis"), r.price);
    setCellByHeader(list, row, QStringLiteral("Katalogwert"), r.catalogueValue);
    setCellByHeader(list, row, QStringLiteral("Länge"), r.length);
    setCellByHeader(list, row, QStringLiteral("Anzahl"), r.quantity);
    if (writeDate) {
        setCellByHeader(list, row, QStringLiteral("Datum"), r.date);
    }
    setCellByHeader(list, row, QStringLiteral("Baujahr"), r.year);
}

// "DESC-<ts>.txt" becomes "CFG-<ts>.txt", and a hand-named "lok.txt" becomes "CFG-lok.txt".
QString settingsFileName(const QString& descriptionFile)
{
    if (!descriptionFile.contains(QLatin1String("DESC-"))) {
        // A description file named by hand: its settings must never land in
        // the description file itself.
        return QStringLiteral("CFG-") + descriptionFile;
    }
    QString name = descriptionFile;
    // QString::replace changes every "DESC-" in the name, not only the first one.
    name.replace(QLatin1String("DESC-"), QLatin1String("CFG-"));
    return name;
}

namespace {

// Sets the record's keys. With onlyChanges a key is set only where reading it
// would give another value, so a file whose values are unchanged keeps its
// bytes (a missing key reads as an empty name or an unticked check).
void applyRecordSettings(IniFile& ini, const Record& record, bool onlyChanges = false)
{
    const QString digital = QStringLiteral("Digital");
    const auto setName = [&](int f) {
        if (!onlyChanges || ini.value(digital, functionKey(f)) != record.functions[f]) {
            ini.setValue(digital, functionKey(f), record.functions[f]);
        }
    };
    // The test needs the spaces on both sides, so an F0 of "Licht" alone is still written; F1 to
    // F4 live in row columns, so the loop below starts at 5.
    if (!record.functions[0].contains(QLatin1String(" Licht "))) {
        setName(0);
    }
    for (int f = 5; f <= 20; ++f) {
        setName(f);
    }
    for (const CheckKey& check : kCheckKeys) {
        const QString section = QString::fromUtf16(check.section);
        const QString key = QString::fromUtf16(check.key);
        // Reads the stored check by the same rule readRecordSettings uses (a non-zero whole number
        // is ticked), so onlyChanges rewrites a key only when reading it back would differ.
        const std::optional<qint64> n = wholeNumber(ini.value(section, key));
        const bool current = n && *n != 0;
        if (!onlyChanges || current != record.*check.field) {
            ini.setValue(section, key,
                         record.*check.field ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }
}

} // namespace

// A load failure returns before any key is set; with onlyChanges off, every managed key is
// written.
Status writeRecordSettings(const QString& path, const Record& record)
{
    IniFile ini(path);
    if (const Status status = ini.load(); !status) {
        return status;
    }
    applyRecordSettings(ini, record);
    return ini.save();
}

// Fields are filled even when load fails, so the record never keeps F0, F5 to F20 or checks from
// an earlier record.
Status readRecordSettings(const QString& path, Record& record)
{
    IniFile ini(path);
    const Status status = ini.load();
    const QString digital = QStringLiteral("Digital");
    // F0 is read whatever it contains; the " Licht " skip applies only to writing.
    record.functions[0] = ini.value(digital, functionKey(0));
    for (int f = 5; f <= 20; ++f) {
        record.functions[f] = ini.value(digital, functionKey(f));
    }
    for (const CheckKey& check : kCheckKeys) {
        const std::optional<qint64> n = wholeNumber(
            ini.value(QString::fromUtf16(check.section), QString::fromUtf16(check.key)));
        record.*check.field = n && *n != 0;
    }
    return status;
}

// An empty name has nothing to check and counts as kept.
bool keepOnlyRealDescription(Record& record, const QString& dataFolder)
{
    if (record.descriptionFile.isEmpty()) {
        return true;
    }
    bool keep = canBeDescriptionName(record.descriptionFile);
    // The content check runs only for a name that passes canBeDescriptionName and a file that
    // exists; a missing file stays the description so that storeRecord creates it.
    if (keep) {
        if (const std::optional<QString> path = joinSafely(dataFolder, record.descriptionFile);
            path && QFileInfo::exists(*path)) {
            // A file that cannot be read stays the description: it is
            // reported when shown and never written over unless typed anew.
            QFile file(*path);
            if (QFileInfo(*path).isFile() && file.open(QIODevice::ReadOnly)) {
                // Only the first 4096 bytes decide whether the content looks like a description.
                keep = looksLikeDescriptionContent(file.read(4096));
            }
        }
    }
    if (!keep) {
        // Prepending keeps the demoted file listed in Attach as the record's first picture.
        record.pictures.prepend(record.descriptionFile);
        record.descriptionFile.clear();
    }
    return keep;
}

StoreResult storeRecord(ItemList& list, const QString& listPath, const QString& dataFolder,
                        Record& record, bool isNew, bool dateChanged,
                        const QByteArray& descriptionContent, const QDateTime& now,
                        bool writeDescription)
{
    StoreResult result;
    const auto fail = [&result](const Status& status) {
        result.status = status;
        return result;
    };

    // Read the file again so that changes made meanwhile are not lost.
    if (QFileInfo::exists(listPath)) {
        // Rereading replaces the list in memory with the file's rows, so rows added elsewhere
        // since the last load are kept.
        if (const Status status = LoadListFile(list, listPath); !status) {
            return fail(status);
        }
        ApplyColumnLayout(list);
    }
    // Guarantees a header and at least one record row, so lastRowEmpty and the row search always
    // have a row to inspect.
    if (list.rowCount() < 2) {
        list.setRowCount(2);
    }

    const auto lastRowEmpty = [&list] {
        return list.cell(list.rowCount() - 1, 0).isEmpty();
    };
    // An empty last row is where a new record goes; an existing record is
    // always looked for by its number, so it is never appended twice.
    if (record.number.trimmed().isEmpty() || (isNew && lastRowEmpty())) {
        record.number = FormatRecordNumber(NextNumber(list));
        isNew = true;
    }

    int target = -1;
    if (!isNew) {
        const std::optional<qint64> wanted = wholeNumber(record.number);
        if (!wanted) {
            return fail(invalidNumber(record.number));
        }
        // Searches bottom-up and stops at the first match, so a duplicated number resolves to its
        // lowest row; a non-numeric, non-empty number met before the match aborts the store.
        for (int r = list.rowCount() - 1; r >= 1; --r) {
            const QString& text = list.cell(r, 0);
            if (text.trimmed().isEmpty()) {
                continue; // an empty row is no record
            }
            const std::optional<qint64> n = wholeNumber(text);
            if (!n) {
                return fail(invalidNumber(text));
            }
            if (*n == *wanted) {
                target = r;
                break;
            }
        }
        if (target < 0) {
            // The file was changed outside the program: keep the record as a
            // new row rather than overwriting another one.
            result.notice = QStringLiteral("Der Datensatz Nr. %1 wurde in der Liste nicht mehr "
                                           "gefunden und wurde als neuer Datensatz gespeichert.")
                                .arg(record.number);
            isNew = true;
        }
    }
    // A store that fails leaves the list as the file gave it, so that the
    // next attempt neither finds a half-written row nor appends a second one.
    const int rowsBefore = list.rowCount();
    if (isNew) {
        // An empty last row is reused rather than followed by another one.
        if (!lastRowEmpty()) {
            list.appendRow();
        }
        target = list.rowCount() - 1;
    }
    // An appended row has target equal to rowsBefore, so nothing is saved and restoring shrinks
    // the list instead.
    const QStringList targetBefore = target < rowsBefore ? list.row(target) : QStringList();
    const Record recordBefore = record;
    const auto failAndRestore = [&](const Status& status) {
        if (list.rowCount() > rowsBefore) {
            list.setRowCount(rowsBefore);
        } else if (list.row(target) != targetBefore) {
            list.setRow(target, targetBefore);
        }
        record = recordBefore;
        return fail(status);
    };
    // Checked after the target row exists, so a blocked list also drops a row that was just
    // appended.
    if (list.isWriteBlocked()) {
        return failAndRestore(Status::failure(list.writeBlockReason()));
    }

    // A demoted description leaves the record without one, so the new file gets descriptionContent
    // written.
    if (!keepOnlyRealDescription(record, dataFolder)) {
        writeDescription = true;
    }
    // Description file: a new record gets a name no other record's files use.
    if (record.descriptionFile.isEmpty()) {
        QDateTime when = now;
        QString name;
        // Advances the time stamp one second at a time until both the DESC name and its CFG twin
        // are free; if "DESC-<ts>.txt" exists, the next try uses the stamp one second later.
        for (;;) {
            name = QStringLiteral("DESC-") + timeStamp(when) + QStringLiteral(".txt");
            if (!fileExists(dataFolder, name) && !fileExists(dataFolder, settingsFileName(name))) {
                break;
            }
            when = when.addSecs(1);
        }
        record.descriptionFile = name;
        writeDescription = true;
    }
    const std::optional<QString> descriptionPath = joinSafely(dataFolder, record.descriptionFile);
    if (!descriptionPath) {
        return failAndRestore(unsafeName(record.descriptionFile));
    }
    const std::optional<QString> settingsPath =
        joinSafely(dataFolder, settingsFileName(record.descriptionFile));
    if (!settingsPath) {
        return failAndRestore(unsafeName(settingsFileName(record.descriptionFile)));
    }

    // All files are written under temporary names first and put in place
    // together, the list last: a store that fails changes no file.
    FileTransaction files;
    // An existing description is left byte for byte unless writeDescription asks for new content.
    if (writeDescription || !QFileInfo::exists(*descriptionPath)) {
        if (const Status status = files.stage(*descriptionPath, descriptionContent); !status) {
            return failAndRestore(status);
        }
    }
    // dateChanged decides whether "Datum" is overwritten; the other fields are always written.
    recordToRow(record, list, target, dateChanged);
    if (!list.isAccessoryLayout()) {
        IniFile settings(*settingsPath);
        if (const Status status = settings.load(); !status) {
            return failAndRestore(status);
        }
        const QString before = settings.text();
        // Only an existing file uses onlyChanges; a new settings file gets every key.
        applyRecordSettings(settings, record, QFileInfo::exists(*settingsPath));
        // An unchanged settings file is not written again.
        if (settings.text() != before || !QFileInfo::exists(*settingsPath)) {
            if (const Status status =
                    files.stage(*settingsPath, encodeWindows1252(settings.text()));
                !status) {
                return failAndRestore(status);
            }
        }
    }
    bool lossless = true;
    // The list's file bytes are remembered as current only when listFileContent reports the
    // encoding as lossless.
    const QByteArray listBytes = listFileContent(list, &lossless);
    if (const Status status = files.stage(listPath, listBytes); !status) {
        return failAndRestore(status);
    }
    // Commit is the only step that touches the files on disk; if it fails, the list and record are
    // restored like any earlier failure.
    if (const Status status = files.commit(); !status) {
        return failAndRestore(status);
    }
    if (lossless) {
        list.setSameAsFileBytes(listBytes);
    }
    result.targetRow = target;
    // Also true for a record whose number was no longer found and which was stored as a new row.
    result.wasNew = isNew;
    return result;
}

} // namespace vm
