#pragma once

#include "collection/itemlist.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace vm {

// Names for the files of a copied record. Each takes the time stamp of when
// and advances it by a second until the name is free in dataFolder, so that
// copies made within the same second never overwrite each other.
QString newDescriptionName(const QString& dataFolder, const QDateTime& when);
// "DESC-<ts>.txt" for a time stamp whose "CFG-<ts>.txt" twin is free as well.
// A picture keeps its base name less an earlier "_<ts>" suffix and its
// extension: "lok_20240101-101010.jpg" becomes "lok_<ts>.jpg".
QString newPictureName(const QString& dataFolder, const QString& picture, const QDateTime& when);

struct CopyResult {
    int row = -1;         // the copy's row
    QStringList failures; // messages for files that could not be copied
};

// Copies a record into a new last row with the next free number. The copy
// gets its own description file, record settings file and pictures, except
// when the record has no description file: then it shares the pictures.
// A source file that is missing is not copied; the copy lists its new name
// all the same.
CopyResult copyRecordRow(ItemList& list, int currentRow, const QString& dataFolder,
                         const QDateTime& now);

// Deletes the files of a record that no other row lists: its description
// file (with its record settings file) and its pictures. Spare-part paths and
// names that would leave the data folder are never deleted. Returns the paths
// deleted.
// A file that a row of one of otherLists (the other item lists) names is
// kept as well: a record can stand in two lists after a move that could not
// take it out of its first one.
QStringList deleteRecordFiles(const ItemList& list, int row, const QString& dataFolder,
                              const QList<const ItemList*>& otherLists = {});

// Removes a record row. The only record row is emptied instead (a list keeps
// one row); returns the row that takes the current row's place.
int removeRow(ItemList& list, int currentRow);

// Sorts the record rows by the column's values; the header row stays. The
// column's header decides what a value is:
// - "#": a whole number ("0010" is 10);
// - "Preis", "Katalogwert", "Länge", "Anzahl", "Adr.": an amount as the
//   editor reads it in the locale ("19,90");
// - "Datum": a date cell;
// - any other column: the text, compared by the locale's collation without
//   regard to case and with digit runs as numbers ("BR 3" before "BR 10").
// Cells without a value (text that is no number or date) follow the valued
// cells in text order, and blank cells come last, in either direction:
// descending reverses only the order of the valued cells. Rows with equal
// values keep their order. A column outside the list changes nothing.
void sortByColumn(ItemList& list, int column, bool ascending = true,
                  const QLocale& locale = QLocale());

// The direction of a sort by a clicked column: a second click on the column
// sorted last reverses its direction, any other column starts ascending.
// lastColumn is -1 when nothing is sorted yet.
bool nextSortAscending(int lastColumn, bool lastAscending, int clickedColumn);

// Numbers the record rows 0001, 0002, ... in their order.
void renumberList(ItemList& list);

} // namespace vm
