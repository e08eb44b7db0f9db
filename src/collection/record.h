#pragma once

#include "collection/itemlist.h"
#include "common/status.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

namespace vm {

// One record as the editor holds it: the texts of its fields, the decoder
// functions F0 to F20, the four checks, and the files listed in its Attach
// cell.
struct Record {
    QString number; // "#"
    QString art;
    QString series; // "Baureihe" (vehicles) or "Bezeichnung" (accessories)
    QString railCompany;
    QString epoch;
    QString scale;
    QString producer;
    QString articleNumber;
    QString decoder;
    QString address;
    QString light;
    QString digitalFormat;
    std::array<QString, 21> functions; // F0 .. F20
    bool sound = false;
    bool hla = false;
    bool led = false;
    bool inSet = false;
    QString condition; // first character "1" .. "6", or empty
    bool ovp = false;
    QString price;
    QString catalogueValue;
    QString length;
    QString quantity;
    QString date;
    QString year;
    QString descriptionFile;
    QStringList pictures;
    QString sparePartPath;

    bool operator==(const Record&) const = default;
};

// The record in a row: the cells' texts as they are, the Attach cell split,
// F1 to F4 from their columns. F0, F5 to F20 and the checks live in the record
// settings file and stay empty / unticked here.
Record recordFromRow(const ItemList& list, int row);

// Writes the record's fields into a row; "Datum" only when writeDate. The
// accessory layout has no decoder columns and never gets "Bahnver.".
void recordToRow(const Record& record, ItemList& list, int row, bool writeDate);

// The record settings file that belongs to a description file: "DESC-" in the
// name replaced by "CFG-".
QString settingsFileName(const QString& descriptionFile);

// Writes F0, F5 to F20 and the checks into the record settings file key by
// key; other keys keep their values. F0 is not written when it contains
// " Licht " (the light function is kept in the row's "Licht" column).
Status writeRecordSettings(const QString& path, const Record& record);

// Reads F0, F5 to F20 and the checks; a missing file or key gives an empty
// text / an unticked check.
Status readRecordSettings(const QString& path, Record& record);

// Only a file that can be a description is read or written as one: when the
// record's description file is a picture, one of the program's own files or a
// file whose content is no text, it becomes the record's first picture (so it
// stays listed) and the record has no description yet. Returns false then.
bool keepOnlyRealDescription(Record& record, const QString& dataFolder);

struct StoreResult {
    Status status = Status::success();
    int targetRow = -1;
    bool wasNew = false;
    QString notice; // shown to the user after a successful store, when set
};

// Stores the record in its list: reads the list file again (so changes made
// meanwhile are kept), finds the record's row by its number or makes a new
// one, makes the description file for a record without one, writes the row,
// the record settings (vehicles only, when they changed) and the list file.
// The files are put in place together: on failure no file, the list in memory
// and the record are as they were. The description is written only with
// writeDescription (the user changed it), for a record that gets a new
// description file, or when its file does not exist; otherwise it stays byte
// for byte. A first Attach item that cannot be a description (a picture, a
// list, a file whose content is no text) is kept as the record's first
// picture and the record gets a new description file.
StoreResult storeRecord(ItemList& list, const QString& listPath, const QString& dataFolder,
                        Record& record, bool isNew, bool dateChanged,
                        const QByteArray& descriptionContent, const QDateTime& now,
                        bool writeDescription = true);

} // namespace vm
