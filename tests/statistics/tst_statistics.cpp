/*
 * Tests computeStatistics, which groups the records of one or more item lists by a chosen column
 * and totals count, catalogue value and price per group and overall. listOf builds an ItemList
 * from "Header=text" pairs, and describe flattens the groups into strings for comparison. The
 * tests cover how groups merge and sort, how odd cells are read, agreement with computeTotals with
 * and without hidden rows, and merging across lists of different layouts.
 */
#include "collection/listfile.h"
#include "collection/totals.h"
#include "statistics/statistics.h"

#include <QTest>

using namespace vm;

// Lets both enums serve as QTest data columns.
Q_DECLARE_METATYPE(vm::StatGrouping)
Q_DECLARE_METATYPE(vm::Layout)

namespace {

// A record as "Header=text" pairs; headers not named stay empty.
using Cells = QStringList;

ItemList listOf(Layout layout, const QList<Cells>& records)
{
    ItemList list = ItemList::empty(layout);
    // Row 0 stays for the headers, so record i lands in row i + 1.
    list.setRowCount(int(records.size()) + 1);
    for (int i = 0; i < records.size(); ++i) {
        for (const QString& pair : records.at(i)) {
            // Only the first '=' splits, so a value may itself hold '='.
            const qsizetype eq = pair.indexOf(u'=');
            const int column = ColumnByHeader(list, pair.left(eq));
            // Every header named must exist in the layout; the check only runs in debug builds.
            Q_ASSERT(column >= 0);
            list.setCell(i + 1, column, pair.mid(eq + 1));
        }
    }
    return list;
}

// "label:count:catalogue:price", the label "*" for the unspecified group.
QStringList describe(const Statistics& statistics)
{
    QStringList result;
    for (const StatGroup& group : statistics.groups) {
        result.append(QStringLiteral("%1:%2:%3:%4")
                          .arg(group.unspecified ? QStringLiteral("*") : group.label)
                          .arg(group.totals.count)
                          .arg(group.totals.catalogue)
                          .arg(group.totals.price));
    }
    return result;
}

QLocale german()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

// Records with odd cells in every column the statistics read.
QList<Cells> oddRecords()
{
    return {
        {"#=0001", "Art=Dampflok", "Ep.=III", "Hersteller=Märklin", "Bahnver.=DB",
         "Datum=15.03.2019", "Anzahl=2", "Katalogwert=120,50", "Preis=99,9"},
        {"#=0002", "Art= dampflok ", "Ep.=iii", "Hersteller=MÄRKLIN", "Bahnver.=DR",
         "Datum=1.2.2018", "Anzahl=abc", "Katalogwert=12,50 €", "Preis=1.234,5"},
        {"#=0003", "Art=E-Lok", "Ep.=IV", "Hersteller=Bärwald", "Datum=gestern", "Anzahl=0",
         "Katalogwert=80", "Preis=70"},
        {"#=0004", "Art=", "Ep.=", "Hersteller=Brawa", "Bahnver.=ÖBB", "Datum=31.02.2019",
         "Anzahl=-3", "Katalogwert=-5", "Preis=x"},
        {"#=", "Art=Dampflok", "Anzahl=5", "Katalogwert=1000", "Preis=1000"},
        {"#=0005", "Art=Diesellok", "Hersteller=Arnold", "Bahnver.=db", "Datum= 03.07.2019 ",
         "Anzahl= 3 ", "Katalogwert=99999999999", "Preis=,5"},
    };
}

} // namespace

class TestStatistics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groups_data();
    void groups();
    void agreesWithTotals_data();
    void agreesWithTotals();
    void onlyRowsInViewCount();
    void severalListsAddUp();
};

void TestStatistics::groups_data()
{
    QTest::addColumn<StatGrouping>("grouping");
    QTest::addColumn<QList<Cells>>("records");
    QTest::addColumn<QStringList>("expected");

    // Amounts count in hundredths and are multiplied by Anzahl, an empty one counting as 1:
    // Dampflok gets 10 as 1000 plus 5,5 × 2 as 1100, total 2100.
    const QList<Cells> simple = {
        {"#=1", "Art=Dampflok", "Hersteller=Märklin", "Ep.=IV", "Datum=15.03.2019",
         "Katalogwert=10", "Preis=8"},
        {"#=2", "Art= dampflok", "Hersteller=MÄRKLIN ", "Ep.=III", "Datum=01.01.2017", "Anzahl=2",
         "Katalogwert=5,5", "Preis=4"},
        {"#=3", "Art=Güterwagen", "Hersteller=Bärwald", "Ep.=IIIa", "Datum=", "Preis=3"},
        {"#=4", "Art=", "Hersteller=Brawa", "Ep.=VI", "Datum=kein Datum", "Katalogwert=1"},
        {"#=5", "Art=Diesellok", "Hersteller=Arnold", "Ep.=", "Datum=2.7.2019", "Preis=1,25"},
    };
    // Letter case and blanks merge groups (the first spelling names them);
    // producers sort with "ä" as "a"; the empty group comes last.
    QTest::newRow("Art") << StatGrouping::Art << simple
                         << QStringList{"Dampflok:3:2100:1600", "Diesellok:1:0:125",
                                        "Güterwagen:1:0:300", "*:1:100:0"};
    // The upper-case spelling with a trailing blank joins the first spelling's group; every record
    // names a producer, so no unspecified group appears.
    QTest::newRow("Hersteller") << StatGrouping::Producer << simple
                                << QStringList{"Arnold:1:0:125", "Bärwald:1:0:300", "Brawa:1:100:0",
                                               "Märklin:3:2100:1600"};
    // "IIIa" stays a group of its own beside "III"; only the record with an empty epoch is
    // unspecified.
    QTest::newRow("Epoche") << StatGrouping::Epoch << simple
                            << QStringList{"III:2:1100:800", "IIIa:1:0:300", "IV:1:1000:800",
                                           "VI:1:100:0", "*:1:0:125"};
    // Dates in one- or two-digit day and month; no date, or none that
    // exists, is unspecified.
    QTest::newRow("Kaufjahr") << StatGrouping::PurchaseYear << simple
                              << QStringList{"2017:2:1100:800", "2019:2:1000:925", "*:2:100:300"};

    // Odd counts and amounts are read as the status bar reads them: "abc"
    // and "-3" count once, "0" not at all; an unreadable amount adds
    // nothing; a row without "#" is no record.
    QTest::newRow("odd cells by Art")
        << StatGrouping::Art << oddRecords()
        << QStringList{"Dampflok:3:24100:143430", "Diesellok:3:2147483647:150", "E-Lok:0:0:0",
                       "*:1:-500:0"};
    // "DB" and "db" merge; the price sum is 99,9 × 2 + ,5 × 3 = 19980 + 150 = 20130, while the
    // catalogue sum is clamped. The unspecified group appears with zeros because its only record
    // has Anzahl 0.
    QTest::newRow("odd cells by Bahnverwaltung")
        << StatGrouping::RailwayCompany << oddRecords()
        << QStringList{"DB:5:2147483647:20130", "DR:1:0:123450", "ÖBB:1:-500:0", "*:0:0:0"};
    // The blank-padded date reads as its year; "gestern" and the impossible day are unspecified,
    // and the record without "#" is left out.
    QTest::newRow("odd cells by Kaufjahr")
        << StatGrouping::PurchaseYear << oddRecords()
        << QStringList{"2018:1:0:123450", "2019:5:2147483647:20130", "*:1:-500:0"};
    // Without records there are no groups, not even an unspecified one.
    QTest::newRow("no records") << StatGrouping::Art << QList<Cells>() << QStringList();
}

void TestStatistics::groups()
{
    QFETCH(StatGrouping, grouping);
    QFETCH(QList<Cells>, records);
    QFETCH(QStringList, expected);

    const ItemList list = listOf(Layout::Vehicle, records);
    // One source whose empty hidden list keeps every row.
    const Statistics statistics = computeStatistics({{&list, {}}}, grouping, german());
    QCOMPARE(statistics.grouping, grouping);
    QCOMPARE(describe(statistics), expected);
}

void TestStatistics::agreesWithTotals_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QList<Cells>>("records");
    QTest::addColumn<QList<bool>>("hidden");
    QTest::addColumn<bool>("groupsAddUp");

    QTest::newRow("odd cells") << Layout::Vehicle << oddRecords() << QList<bool>() << true;
    // Entries follow row numbers, so rows 1 and 4 are hidden.
    QTest::newRow("odd cells, some hidden")
        << Layout::Vehicle << oddRecords() << QList<bool>{false, true, false, false, true} << true;
    // The huge Anzahl forces a clamped sum, so groups need not add up to the total.
    QTest::newRow("accessories")
        << Layout::Accessory
        << QList<Cells>{{"#=1", "Art=Signal", "Anzahl=4", "Katalogwert=2,99", "Preis=2,5"},
                        {"#=2", "Art=Gebäude", "Katalogwert=abc", "Preis=-1"},
                        {"#=3", "Art=Signal", "Anzahl=2147483647", "Preis=21474836,47"}}
        << QList<bool>() << false;
    // Catalogue products pass 32 bits; only count and price are summed over the groups below, and
    // those stay small.
    QTest::newRow("sums beyond 32 bits")
        << Layout::Vehicle
        << QList<Cells>{{"#=1", "Art=A", "Anzahl=99999", "Katalogwert=-99999999"},
                        {"#=2", "Art=B", "Anzahl=99999", "Katalogwert=99999999"},
                        {"#=3", "Art=C", "Anzahl=3", "Katalogwert=99999999", "Preis=1"}}
        << QList<bool>() << true;
    QTest::newRow("empty list") << Layout::Vehicle << QList<Cells>() << QList<bool>() << true;
}

void TestStatistics::agreesWithTotals()
{
    QFETCH(Layout, layout);
    QFETCH(QList<Cells>, records);
    QFETCH(QList<bool>, hidden);
    QFETCH(bool, groupsAddUp);

    const ItemList list = listOf(layout, records);
    // The reference: every grouping must reach exactly these overall totals.
    const ListTotals expected = computeTotals(list, hidden);
    for (StatGrouping grouping : {StatGrouping::Art, StatGrouping::Epoch, StatGrouping::Producer,
                                  StatGrouping::RailwayCompany, StatGrouping::PurchaseYear}) {
        const Statistics statistics = computeStatistics({{&list, hidden}}, grouping, german());
        QCOMPARE(statistics.total.count, expected.count);
        QCOMPARE(statistics.total.catalogue, expected.catalogue);
        QCOMPARE(statistics.total.price, expected.price);
        // The groups add up to the total unless a sum had to be clamped.
        qint64 count = 0;
        qint64 price = 0;
        for (const StatGroup& group : statistics.groups) {
            count += group.totals.count;
            price += group.totals.price;
        }
        if (groupsAddUp) {
            QCOMPARE(count, qint64(expected.count));
            QCOMPARE(price, qint64(expected.price));
        }
    }
}

void TestStatistics::onlyRowsInViewCount()
{
    const ItemList list = listOf(Layout::Vehicle, oddRecords());
    // Rows 2 and 6 in view; row numbers outside the list are ignored.
    const QList<bool> hidden = hiddenRowsOutside(list, {6, 2, 99, -1, 0});
    // Index 0, the header row, is hidden too; the order of the given rows does not matter.
    QCOMPARE(hidden, (QList<bool>{false, true, false, true, true, true, false}));

    const Statistics statistics = computeStatistics({{&list, hidden}}, StatGrouping::Art, german());
    // The group takes the first visible spelling, here the trimmed " dampflok " of row 2; groups
    // without visible rows are not listed.
    QCOMPARE(describe(statistics),
             (QStringList{"dampflok:1:0:123450", "Diesellok:3:2147483647:150"}));
    const ListTotals totals = computeTotals(list, hidden);
    QCOMPARE(statistics.total.count, totals.count);
    QCOMPARE(statistics.total.price, totals.price);

    // As the Art filter hides rows, so do the statistics.
    const QList<bool> filtered = rowsHiddenByArtFilter(list, {QStringLiteral("Dampflok")});
    // The row spelled exactly "Dampflok" drops out, while the row spelled " dampflok " stays and
    // names its group.
    QCOMPARE(describe(computeStatistics({{&list, filtered}}, StatGrouping::Art, german())),
             (QStringList{"dampflok:1:0:123450", "Diesellok:3:2147483647:150", "E-Lok:0:0:0",
                          "*:1:-500:0"}));
}

void TestStatistics::severalListsAddUp()
{
    const ItemList locomotives =
        listOf(Layout::Vehicle, {{"#=1", "Art=Dampflok", "Hersteller=Märklin", "Bahnver.=DB",
                                  "Katalogwert=100", "Preis=80"}});
    const ItemList supplies = listOf(
        Layout::Accessory,
        {{"#=1", "Art=Signal", "Hersteller=märklin", "Anzahl=3", "Katalogwert=10", "Preis=5"},
         {"#=2", "Art=Dampflok", "Hersteller=Viessmann", "Preis=2"}});
    // Two sources, neither with hidden rows.
    const QList<StatSource> both = {{&locomotives, {}}, {&supplies, {}}};

    const Statistics byProducer = computeStatistics(both, StatGrouping::Producer, german());
    // Both spellings of one producer merge across lists: count 1 + 3 = 4, catalogue 10000 + 3 ×
    // 1000 = 13000, price 8000 + 3 × 500 = 9500.
    QCOMPARE(describe(byProducer), (QStringList{"Märklin:4:13000:9500", "Viessmann:1:0:200"}));
    QCOMPARE(byProducer.total.count, 5);
    QCOMPARE(byProducer.total.price,
             computeTotals(locomotives, {}).price + computeTotals(supplies, {}).price);

    // Accessories keep no railway company: they count as unspecified.
    QCOMPARE(describe(computeStatistics(both, StatGrouping::RailwayCompany, german())),
             (QStringList{"DB:1:10000:8000", "*:4:3000:1700"}));
}

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
