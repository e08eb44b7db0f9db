/*
 * Reads a list row into a Record for the editor and builds the record a store writes from it. The
 * session keeps two copies: m_original, the record as read with the program's own conversions, and
 * m_shown, the controls' values right after showing. A store takes only the fields whose controls
 * differ from m_shown. The expected order is show or startNew, then setShownControls, then
 * noteChange calls while tracking, then validate and store; prepareMove comes before storing into
 * another list. commandStates is separate: a pure function that decides which commands are
 * enabled.
 */
#include "collection/editsession.h"

#include "collection/amounts.h"
#include "collection/collection.h"
#include "collection/listfile.h"
#include "common/richtext.h"
#include "common/safepath.h"
#include "digital/decoder.h"
#include "digital/functions.h"
#include "reference/referencetables.h"

#include <QFileInfo>
#include <QLocale>
#include <QTextDocument>

namespace vm {

namespace {

// The text fields of a record that come from the editor's controls.
constexpr QString Record::*kTextFields[] = {
    &Record::art,     &Record::series,         &Record::railCompany,   &Record::epoch,
    &Record::scale,   &Record::producer,       &Record::articleNumber, &Record::decoder,
    &Record::address, &Record::light,          &Record::digitalFormat, &Record::condition,
    &Record::price,   &Record::catalogueValue, &Record::length,        &Record::quantity,
    &Record::year,    &Record::sparePartPath,
};

// Check boxes that recordToStore compares with m_shown in the same way as the text fields.
constexpr bool Record::*kChecks[] = {&Record::sound, &Record::hla, &Record::led, &Record::inSet,
                                     &Record::ovp};

// Names the boxes show without blanks around them.
constexpr QString Record::*kTrimmedFields[] = {&Record::railCompany, &Record::producer,
                                               &Record::decoder};

// Gives the German label for validate's messages. Only price and catalogueValue are passed there;
// any other field gives an empty label.
QString fieldName(QString Record::*field)
{
    if (field == &Record::price) {
        return QStringLiteral("Preis");
    }
    if (field == &Record::catalogueValue) {
        return QStringLiteral("Katalogwert");
    }
    return QString();
}

} // namespace

// Filling the controls from code runs with tracking off, so it does not mark the record unsaved.
void EditSession::noteChange()
{
    if (m_tracking) {
        m_unsaved = true;
    }
}

// The date flag is set even when tracking is off; only the unsaved mark depends on tracking.
void EditSession::noteDateChange()
{
    m_dateChanged = true;
    noteChange();
}

// An edit replaces whatever the unreadable file held, so the unread mark is cleared. The changed
// flag makes the next store write the description.
void EditSession::noteDescriptionChange()
{
    if (m_tracking) {
        m_descriptionChanged = true;
        m_descriptionUnread = false;
        m_unsaved = true;
    }
}

ShownRecord EditSession::show(Collection& collection, int list, int row, QTextDocument& description)
{
    ShownRecord shown;
    ItemList& items = collection.list(list);
    const QString dataFolder = collection.paths().dataFolder();
    // All per-record state is reset first, so nothing from the previously shown record carries
    // into this one.
    m_list = list;
    m_isNew = false;
    m_unsaved = false;
    m_dateChanged = false;
    m_descriptionChanged = false;
    m_descriptionUnread = false;
    m_descriptionFile.clear();
    shown.row = row;

    Record record = recordFromRow(items, row);
    m_number = record.number;
    m_storedDate = record.date;
    // Accessory lists have no address column, so their address is left as it is.
    if (!items.isAccessoryLayout()) {
        const CellAddress address = addressFromCell(record.address);
        // The converted address is written back into the list cell, so the list in memory changed
        // and the record counts as unsaved.
        if (address.kind == CellAddress::Kind::Converted) {
            const int column = ColumnByHeader(items, QStringLiteral("Adr."));
            // ColumnByHeader gives a negative column when the header is missing; then only the
            // record gets the converted address.
            if (column >= 0) {
                items.setCell(row, column, address.address);
            }
            shown.addressConverted = true;
            m_unsaved = true;
        } else if (address.kind == CellAddress::Kind::Failed) {
            shown.addressFailed = true;
        }
        record.address = address.address;
    }

    keepOnlyRealDescription(record, dataFolder);
    description.clear();
    if (!record.descriptionFile.isEmpty()) {
        const std::optional<QString> path = joinSafely(dataFolder, record.descriptionFile);
        if (!path || !joinSafely(dataFolder, settingsFileName(record.descriptionFile))) {
            // A name leading outside the data folder (or a link there, for the
            // description or its record settings) is never opened or
            // written: the record gets a description file of its own when it
            // is next stored, so it can still be stored at all.
            shown.problems.append(QStringLiteral("Der Dateiname \"%1\" der Beschreibung ist "
                                                 "ungültig. Beim nächsten Speichern erhält der "
                                                 "Datensatz eine neue Beschreibungsdatei.")
                                      .arg(record.descriptionFile));
            record.descriptionFile.clear();
        } else {
            m_descriptionFile = record.descriptionFile;
            // A description file that was never written (or was lost) reads
            // as an empty description; the next store writes it.
            if (QFileInfo::exists(*path)) {
                if (const Status status = loadDescription(*path, description); !status) {
                    description.clear();
                    // With this mark set, a record that later becomes new through prepareMove does
                    // not write the empty document over the unread file.
                    m_descriptionUnread = true;
                    shown.problems.append(status.message());
                }
            }
            if (const std::optional<QString> settingsPath =
                    joinSafely(dataFolder, settingsFileName(m_descriptionFile))) {
                Record settings;
                readRecordSettings(*settingsPath, settings);
                // The record settings supply F0 and F5 upward. F1 to F4 keep the values read from
                // the row's cells.
                record.functions[0] = settings.functions[0];
                for (int key = 5; key < int(record.functions.size()); ++key) {
                    record.functions[key] = settings.functions[key];
                }
                record.sound = settings.sound;
                record.hla = settings.hla;
                record.led = settings.led;
                record.inSet = settings.inSet;
            }
        }
    }
    // This runs after the settings are read, so the F0 text taken from the settings decides
    // whether the light becomes switchable.
    if (!items.isAccessoryLayout()) {
        // "Licht" on F0 makes a fixed light switchable with F0; a text that
        // is no light symbol stays as it is.
        const QString switched = switchedLightSymbol(record.light, record.functions[0]);
        if (lightSymbols().contains(switched)) {
            record.light = switched;
        }
    }
    // Loading the text must not count as an edit of the description.
    description.setModified(false);
    // m_shown is set here only as a start; the window then passes the controls' real values to
    // setShownControls.
    m_original = record;
    m_shown = record;
    shown.record = record;
    return shown;
}

void EditSession::setShownControls(const Record& controls)
{
    m_shown = controls;
    // For a new record, the controls' starting values are also what a store falls back to for
    // untouched fields; the session's number is kept.
    if (m_isNew) {
        m_original = controls;
        m_original.number = m_number;
    }
}

void EditSession::startNew(const Collection& collection, int list)
{
    m_list = list;
    m_isNew = true;
    m_unsaved = false;
    m_dateChanged = false;
    m_descriptionChanged = false;
    m_descriptionUnread = false;
    m_descriptionFile.clear();
    m_storedDate.clear();
    m_number = FormatRecordNumber(NextNumber(collection.list(list)));
    m_original = Record();
    m_original.number = m_number;
    m_shown = m_original;
}

// Example: the producer was read as " Roco " and the box shows "Roco". If the user leaves the box
// alone, " Roco " is stored unchanged; if they type "Fleischmann ", "Fleischmann" is stored.
Record EditSession::recordToStore(const Record& controls) const
{
    Record record = controls;
    for (QString Record::*field : kTextFields) {
        if (controls.*field == m_shown.*field) {
            record.*field = m_original.*field;
        }
    }
    // Trimming runs after the first loop and only on changed fields, so untouched names keep their
    // original blanks.
    for (QString Record::*field : kTrimmedFields) {
        if (controls.*field != m_shown.*field) {
            record.*field = (controls.*field).trimmed();
        }
    }
    for (bool Record::*check : kChecks) {
        if (controls.*check == m_shown.*check) {
            record.*check = m_original.*check;
        }
    }
    for (size_t key = 0; key < record.functions.size(); ++key) {
        if (controls.functions[key] == m_shown.functions[key]) {
            record.functions[key] = m_original.functions[key];
        }
    }
    if (controls.pictures == m_shown.pictures) {
        record.pictures = m_original.pictures;
    }
    // The number and description file always come from the session, never from the controls.
    record.number = m_number;
    record.descriptionFile = m_descriptionFile;
    return record;
}

// Only fields the user changed are checked, so an unreadable amount that was already stored does
// not block a store.
QStringList EditSession::validate(const Record& controls, const QDate& today) const
{
    QStringList problems;
    const QLocale locale;
    for (QString Record::*field : {&Record::price, &Record::catalogueValue}) {
        if (controls.*field != m_shown.*field && !readAmount(controls.*field, locale)) {
            problems << QStringLiteral("%1: \"%2\" ist kein gültiger Betrag.")
                            .arg(fieldName(field), controls.*field);
        }
    }
    if (m_dateChanged) {
        const QDate date = readDateCell(controls.date, locale);
        if (!date.isValid()) {
            problems
                << QStringLiteral("Kaufdatum: \"%1\" ist kein gültiges Datum.").arg(controls.date);
        } else if (date.year() < 1900 || date.year() > today.year() + 1) {
            problems
                << QStringLiteral("Kaufdatum: Das Jahr %1 ist nicht plausibel.").arg(date.year());
        }
    }
    // An empty address is allowed.
    if (controls.address != m_shown.address && !controls.address.trimmed().isEmpty()) {
        const std::optional<int> address = readWholeNumber(controls.address.trimmed());
        if (!address || *address < 1 || *address > kMaxDecoderAddress) {
            problems << QStringLiteral("Adresse: \"%1\" liegt nicht im Bereich 1 bis %2.")
                            .arg(controls.address)
                            .arg(kMaxDecoderAddress);
        }
    }
    return problems;
}

StoreOutcome EditSession::store(Collection& collection, ReferenceTables& tables, int list,
                                const Record& controls, const QTextDocument& description,
                                const QDateTime& now)
{
    StoreOutcome outcome;
    ItemList& items = collection.list(list);
    Record record = recordToStore(controls);
    if (m_dateChanged) {
        record.date = controls.date;
    }
    // An existing record writes its description only after an edit. A new or moved record writes
    // it too, unless the old file could not be read, which would overwrite it with an empty text.
    const bool writeDescription = m_descriptionChanged || (m_isNew && !m_descriptionUnread);
    const StoreResult result =
        storeRecord(items, collection.listFilePath(list), collection.paths().dataFolder(), record,
                    m_isNew, m_dateChanged, writeRtf(description), now, writeDescription);
    outcome.status = result.status;
    // The return comes before any session field changes, so a failed store leaves the session as
    // it was for another try.
    if (!result.status) {
        return outcome;
    }
    outcome.targetRow = result.targetRow;
    outcome.wasNew = result.wasNew;
    outcome.notice = result.notice;

    // Function names are kept only for vehicle lists; accessory records have no functions.
    if (!items.isAccessoryLayout()) {
        QStringList values;
        for (const QString& value : record.functions) {
            values.append(value);
        }
        if (const Status status = tables.storeFunctionNames(values); !status) {
            outcome.problems.append(status.message());
        }
    }
    struct Table {
        QString Record::*field;
        QStringList* items;
        const char16_t* file;
        bool* grew;
    };
    // Vehicle lists update three tables: rail companies, producers and decoders. Accessory lists
    // update producers only. Each call sets its grew flag in the outcome.
    QList<Table> tableList = {
        {&Record::producer, &tables.producers, ReferenceTables::kProducerFile,
         &outcome.producersGrew},
    };
    if (!items.isAccessoryLayout()) {
        tableList.prepend({&Record::railCompany, &tables.railCompanies,
                           ReferenceTables::kRailCoFile, &outcome.railCompaniesGrew});
        tableList.append({&Record::decoder, &tables.decoders, ReferenceTables::kDecoderFile,
                          &outcome.decodersGrew});
    }
    for (const Table& table : tableList) {
        QString text = record.*table.field;
        if (const Status status =
                tables.AddToReferenceTable(*table.items, text, table.file, table.grew);
            !status) {
            // A table that cannot be written is reported, but the record stays stored.
            outcome.problems.append(status.message());
        }
    }

    // After a store, the session refers to the stored row. It is no longer new, so the next store
    // updates that row instead of adding one.
    m_list = list;
    m_number = record.number;
    m_descriptionFile = record.descriptionFile;
    m_isNew = false;
    m_unsaved = false;
    m_dateChanged = false;
    m_descriptionChanged = false;
    m_descriptionUnread = false;
    if (result.status) {
        const int row = result.targetRow;
        // The date cell of the stored row is kept, so a later prepareMove carries it along.
        m_storedDate = items.cell(row, ColumnByHeader(items, QStringLiteral("Datum")));
    }
    // What was stored is what the fields now show.
    m_original = record;
    // The controls now count as shown, so the next store treats only later edits as changes.
    m_shown = controls;
    m_shown.number = record.number;
    m_shown.descriptionFile = record.descriptionFile;
    outcome.stored = record;
    return outcome;
}

void EditSession::prepareMove(const Collection& collection, int target)
{
    // A move keeps the purchase date that is stored with the record, also
    // when the user did not touch the date field.
    if (!m_isNew && !m_dateChanged && !m_storedDate.isEmpty()) {
        // Marking the date as changed makes the store into the target list write the stored date.
        // It also makes validate check that date.
        m_dateChanged = true;
    }
    m_isNew = true;
    // The record takes the next number of the target list, not of its own list.
    m_number = FormatRecordNumber(NextNumber(collection.list(target)));
}

int EditSession::rowIn(const ItemList& list) const
{
    // A new record, or one with a blank number, has no row, so no search is made.
    if (m_isNew || m_number.trimmed().isEmpty()) {
        return -1;
    }
    return rowWithNumber(list, m_number);
}

// m_list and the kept records stay as they were; only the link to a row and its description file
// is dropped.
void EditSession::forget()
{
    m_unsaved = false;
    m_isNew = false;
    m_number.clear();
    m_descriptionFile.clear();
}

CommandStates commandStates(const CommandInput& in)
{
    CommandStates s;
    s.save = in.hasArt && in.hasArticleNumber;
    // The picture search on the producer's site needs both to build its query.
    s.findImageWeb = in.hasProducer && in.hasArticleNumber;
    // Row 0 is the header. Example: with rowCount 5 (header plus four records), row 4 disables
    // next and row 1 disables previous.
    const bool onRecord = in.row >= 1 && in.row < in.rowCount;
    // Deleting is blocked while the filter hides rows; copying the record is not.
    s.deleteRecord = onRecord && in.rowHasNumber && !in.rowsHidden;
    s.copyRecord = onRecord && in.rowHasNumber;
    s.next = onRecord && in.row < in.rowCount - 1;
    s.previous = onRecord && in.row > 1;
    s.renumber = !in.rowsHidden;
    const bool collectionList =
        in.activeList == ListLok || in.activeList == ListWag || in.activeList == ListSupplies;
    s.sell = collectionList && !in.rowsHidden;
    s.bought = in.activeList == ListWanted;
    s.notSold = in.activeList == ListSales;
    s.searchCatalogue =
        in.activeList == ListLok || in.activeList == ListWag || in.activeList == ListWanted;
    return s;
}

} // namespace vm
