#pragma once

#include "collection/record.h"
#include "common/status.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace vm {

class Collection;
class ReferenceTables;

// What the editor shows of a record, and what was found while reading it.
struct ShownRecord {
    Record record;
    int row = -1;
    // The address cell held CV values: the list's cell now holds the address
    // and the record counts as changed.
    bool addressConverted = false;
    // The address cell held CV values that give no address.
    bool addressFailed = false;
    // Messages to show the user once (description not readable, bad name).
    QStringList problems;
};

// The outcome of storing the record in the editor.
struct StoreOutcome {
    Status status = Status::success();
    int targetRow = -1;
    bool wasNew = false;
    QString notice;       // shown after a successful store
    QStringList problems; // reference tables that could not be written
    Record stored;        // the record as stored
    bool railCompaniesGrew = false;
    bool producersGrew = false;
    bool decodersGrew = false;
};

// The record in the editor and its state: which list and number it belongs
// to, whether it is new, changed or unsaved, its description file and the
// texts its fields were shown with. The window only moves values between its
// controls and the session; showing, storing and what a store writes are
// decided here.
class EditSession {
public:
    int listIndex() const { return m_list; }
    const QString& number() const { return m_number; }
    bool isNew() const { return m_isNew; }
    bool isUnsaved() const { return m_unsaved; }
    bool isTracking() const { return m_tracking; }
    bool dateChanged() const { return m_dateChanged; }
    const QString& descriptionFile() const { return m_descriptionFile; }
    bool descriptionChanged() const { return m_descriptionChanged; }
    const Record& original() const { return m_original; }

    // While tracking, a change of a field marks the record unsaved; the
    // program's own filling of the fields is not tracked.
    void setTracking(bool on) { m_tracking = on; }
    void noteChange();
    void noteDateChange();
    void noteDescriptionChange();
    void setUnsaved(bool unsaved) { m_unsaved = unsaved; }
    void setDateChanged(bool changed) { m_dateChanged = changed; }

    // Reads the record in row of the list for the editor: the row's cells,
    // the address converted, the light made switchable by "Licht" on F0, the
    // record settings, and the description into description. Only a file
    // that can be a description is read as one.
    ShownRecord show(Collection& collection, int list, int row, QTextDocument& description);

    // The values the controls hold right after showing or starting a record.
    // A field whose control still holds its value there was not touched, and
    // the store keeps the text it was shown with. For a new record these are
    // its starting values.
    void setShownControls(const Record& controls);

    // A new record for list, numbered after the list's highest number.
    void startNew(const Collection& collection, int list);

    // The record a store writes: the controls' values for the fields the
    // user changed, the texts they were shown with for all others. Typed
    // names of producers, railway companies and decoders lose blanks around
    // them, as their boxes show them.
    Record recordToStore(const Record& controls) const;

    // German messages for changed fields whose values cannot be stored: an
    // amount that is no number, a date that is no date or has an implausible
    // year, an address outside the decoder's range. Empty when all is well.
    QStringList validate(const Record& controls, const QDate& today) const;

    // Stores the record into list (its own list, or another for a move): the
    // files, the row, the function names and the reference tables. On
    // failure the session is as it was, so the user can try again.
    StoreOutcome store(Collection& collection, ReferenceTables& tables, int list,
                       const Record& controls, const QTextDocument& description,
                       const QDateTime& now);

    // Turns the record into a new record of another list, as a move does
    // before storing it there; the stored date goes with it.
    void prepareMove(const Collection& collection, int target);

    // The row of the record in the editor in its list, found by its number;
    // -1 for a new record or when no row holds the number.
    int rowIn(const ItemList& list) const;

    // The editor shows no record of the list any more (it was deleted).
    void forget();

private:
    int m_list = -1;
    QString m_number;
    bool m_isNew = false;
    bool m_unsaved = false;
    bool m_tracking = false;
    bool m_dateChanged = false;
    bool m_descriptionChanged = false;
    bool m_descriptionUnread = false;
    QString m_descriptionFile;
    QString m_storedDate; // the date cell of the row shown
    Record m_original;    // the record as read, with the program's own conversions
    Record m_shown;       // the controls' values right after showing
};

// Which commands can be used: a pure function of the list shown, the record
// in the editor and the filter.
struct CommandInput {
    int activeList = 0;
    bool hasArt = false;
    bool hasArticleNumber = false;
    bool hasProducer = false;
    int row = -1;     // current row of the grid
    int rowCount = 0; // rows of the list, header included
    bool rowHasNumber = false;
    bool rowsHidden = false; // the Art filter hides rows of the list
};

struct CommandStates {
    bool save = false;
    bool findImageWeb = false;
    bool deleteRecord = false;
    bool copyRecord = false;
    bool next = false;
    bool previous = false;
    bool renumber = false;
    bool sell = false;
    bool bought = false;
    bool notSold = false;
    bool searchCatalogue = false;

    bool operator==(const CommandStates&) const = default;
};

CommandStates commandStates(const CommandInput& input);

} // namespace vm
