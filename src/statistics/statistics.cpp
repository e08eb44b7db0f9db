/*
 * Counts and sums the records of one or more item lists into groups chosen by a column, or by
 * purchase year, with a grand total alongside. Each counted row is read into its own Sums, which
 * is added both to the total and to its group. Groups are found through a case-folded key and kept
 * in first-met order until one stable sort at the end. Sums stay qint64 while adding and are
 * narrowed to ListTotals only when the result is built. hiddenRowsOutside builds the flags a
 * StatSource expects from the rows in view.
 */
#include "statistics/statistics.h"

#include "collection/amounts.h"
#include "collection/listfile.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <limits>

namespace vm {

namespace {

// Running sums kept as qint64: every addition is passed through clampTotalsSum, and totals()
// narrows them with clampTotal only when the result is built.
struct Sums {
    qint64 count = 0;
    qint64 catalogue = 0;
    qint64 price = 0;

    void add(const Sums& other)
    {
        count = clampTotalsSum(count + other.count);
        catalogue = clampTotalsSum(catalogue + other.catalogue);
        price = clampTotalsSum(price + other.price);
    }
    ListTotals totals() const
    {
        return {clampTotal(count), clampTotal(catalogue), clampTotal(price)};
    }
};

struct Accumulator {
    StatGroup group;
    Sums sums;
};

int purchaseYear(const QString& cell, const QLocale& locale)
{
    QDate date = readDateCell(cell, locale);
    // The German retry is skipped when locale is already German, since it would read the cell the
    // same way again; year 0 means unreadable.
    if (!date.isValid() && locale.language() != QLocale::German) {
        date = readDateCell(cell, QLocale(QLocale::German, QLocale::Germany));
    }
    return date.isValid() ? date.year() : 0;
}

} // namespace

QString statGroupingColumn(StatGrouping grouping)
{
    switch (grouping) {
    case StatGrouping::Art:
        return QStringLiteral("Art");
    case StatGrouping::Epoch:
        return QStringLiteral("Ep.");
    case StatGrouping::Producer:
        return QStringLiteral("Hersteller");
    case StatGrouping::RailwayCompany:
        return QStringLiteral("Bahnver.");
    case StatGrouping::PurchaseYear:
        return QStringLiteral("Datum");
    }
    return QString();
}

Statistics computeStatistics(const QList<StatSource>& sources, StatGrouping grouping,
                             const QLocale& locale)
{
    const bool byYear = grouping == StatGrouping::PurchaseYear;
    QList<Accumulator> groups;
    QHash<QString, qsizetype> indexOfKey;
    Sums total;

    for (const StatSource& source : sources) {
        // A null list, or one without a "#" column, adds nothing, not even to the total.
        if (!source.list) {
            continue;
        }
        const ItemList& list = *source.list;
        const int numberColumn = ColumnByHeader(list, QStringLiteral("#"));
        if (numberColumn < 0) {
            continue;
        }
        const int countColumn = ColumnByHeader(list, QStringLiteral("Anzahl"));
        const int catalogueColumn = ColumnByHeader(list, QStringLiteral("Katalogwert"));
        const int priceColumn = ColumnByHeader(list, QStringLiteral("Preis"));
        const int groupColumn = ColumnByHeader(list, statGroupingColumn(grouping));

        for (int row = 1; row < list.rowCount(); ++row) {
            // Flags shorter than the list leave the later rows counted.
            if (row < source.hiddenRows.size() && source.hiddenRows.at(row)) {
                continue;
            }
            if (list.cell(row, numberColumn).trimmed().isEmpty()) {
                continue;
            }
            Sums sums;
            // Without an "Anzahl" column each record counts once. Example: Anzahl 3 and a Preis
            // amount of 250 add 3 to count and 750 to price; an unreadable amount adds nothing,
            // but the record still counts.
            const qint64 n = countColumn < 0 ? 1 : readTotalsCount(list.cell(row, countColumn));
            sums.count = n;
            if (catalogueColumn >= 0) {
                if (const auto amount = readTotalsAmount(list.cell(row, catalogueColumn))) {
                    sums.catalogue = n * *amount;
                }
            }
            if (priceColumn >= 0) {
                if (const auto amount = readTotalsAmount(list.cell(row, priceColumn))) {
                    sums.price = n * *amount;
                }
            }
            total.add(sums);

            // A list without the column counts its records as unspecified.
            const QString text =
                groupColumn < 0 ? QString() : list.cell(row, groupColumn).simplified();
            StatGroup group;
            if (byYear) {
                group.year = purchaseYear(text, locale);
                group.unspecified = group.year == 0;
                group.label = group.unspecified ? QString() : QString::number(group.year);
            } else {
                group.unspecified = text.isEmpty();
                group.label = text;
            }
            // Every unspecified record shares the empty key. Case folding merges "Dampflok" and
            // "DAMPFLOK" into one group labelled as first met, and simplified() above merges
            // differing blanks.
            const QString key = group.unspecified ? QString() : group.label.toCaseFolded();
            auto found = indexOfKey.constFind(key);
            if (found == indexOfKey.constEnd()) {
                // The index stored for a key stays valid because groups is only appended to until
                // the sort, which runs after the hash is last used.
                found = indexOfKey.insert(key, groups.size());
                groups.append(Accumulator{group, Sums()});
            }
            groups[*found].sums.add(sums);
        }
    }

    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode sorts a label "2" before "10" rather than after it.
    collator.setNumericMode(true);
    std::stable_sort(groups.begin(), groups.end(), [&](const Accumulator& a, const Accumulator& b) {
        if (a.group.unspecified != b.group.unspecified) {
            // True only when b alone is unspecified, which puts the unspecified group after all
            // others.
            return b.group.unspecified;
        }
        if (byYear) {
            return a.group.year < b.group.year;
        }
        return collator.compare(a.group.label, b.group.label) < 0;
    });

    Statistics result;
    result.grouping = grouping;
    result.total = total.totals();
    result.groups.reserve(groups.size());
    for (Accumulator& accumulator : groups) {
        accumulator.group.totals = accumulator.sums.totals();
        result.groups.append(accumulator.group);
    }
    return result;
}

QList<bool> hiddenRowsOutside(const ItemList& list, const QList<int>& rowsInView)
{
    // An empty list gives an empty flag list; a row listed twice in rowsInView just clears the
    // same flag again.
    QList<bool> hidden(list.rowCount(), true);
    if (!hidden.isEmpty()) {
        hidden[0] = false;
    }
    for (int row : rowsInView) {
        if (row >= 0 && row < hidden.size()) {
            hidden[row] = false;
        }
    }
    return hidden;
}

} // namespace vm
