#pragma once

#include "collection/itemlist.h"
#include "collection/totals.h"

#include <QList>
#include <QLocale>
#include <QString>

namespace vm {

// What the records are grouped by: a column's text, or the year of "Datum".
enum class StatGrouping { Art, Epoch, Producer, RailwayCompany, PurchaseYear };

// The header of the column a grouping reads ("Art", "Ep.", "Hersteller",
// "Bahnver.", "Datum").
QString statGroupingColumn(StatGrouping grouping);

// One list to count: the rows flagged in hiddenRows (indexed by list row, as
// for computeTotals) are left out; rows beyond the flags count.
struct StatSource {
    const ItemList* list = nullptr;
    QList<bool> hiddenRows;
};

// One group: the records whose cell reads alike (blanks around the text,
// repeated blanks and letter case ignored), counted and summed as the status bar totals are.
// label is the group's text as first met; a group of records with an empty
// cell (or, by year, a date that cannot be read) has unspecified set and an
// empty label. year is the purchase year when grouped by year, 0 otherwise.
struct StatGroup {
    QString label;
    bool unspecified = false;
    int year = 0;
    ListTotals totals;
};

// The groups in order: by year ascending, otherwise by German collation
// (letter case ignored, numbers by value); the unspecified group last. total
// is the sum over all groups, the same numbers computeTotals gives for a
// single source.
struct Statistics {
    StatGrouping grouping = StatGrouping::Art;
    QList<StatGroup> groups;
    ListTotals total;
};

// Counts the records of the sources by grouping: every data row that is not
// hidden and has a "#" counts with its "Anzahl", and its "Katalogwert" and
// "Preis" are added that many times, exactly as computeTotals does. Dates are
// read in locale's short form; a German date (15.03.2019) is always read.
Statistics computeStatistics(const QList<StatSource>& sources, StatGrouping grouping,
                             const QLocale& locale);

// The hidden-row flags for a list of which only rowsInView (list rows) are in
// view. Rows outside the list are ignored; the header row is never flagged.
QList<bool> hiddenRowsOutside(const ItemList& list, const QList<int>& rowsInView);

} // namespace vm
