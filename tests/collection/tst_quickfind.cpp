/*
 * Tests the quick find. foldForFind must bring a typed text and a cell text to a common form, so
 * that spelling differences such as case, umlauts, ß and accents do not stop a match.
 * QuickFind::rowsWithout returns one hidden flag per list row for a given text and set of columns.
 * QuickFind keeps prepared cell texts between calls; they are rebuilt when the row count changes
 * or after clear().
 */
#include "collection/quickfind.h"

#include <QTest>

using namespace vm;

class TestQuickFind : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folding_data();
    void folding();
    void rowsWithoutTheText_data();
    void rowsWithoutTheText();
    void preparedTextsFollowTheList();
};

// Each typed text must be found inside the cell once both have been through foldForFind: umlauts
// may be typed, spelled with e or left out, ß may be typed as ss, and case and accents do not
// count.
void TestQuickFind::folding_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("found");

    QTest::newRow("umlaut left out") << "marklin"
                                     << "Märklin" << true;
    QTest::newRow("umlaut spelled ae") << "Maerklin"
                                       << "Märklin" << true;
    QTest::newRow("umlaut typed, ae in the cell") << "Märklin"
                                                  << "MAERKLIN H0" << true;
    QTest::newRow("letter case") << "ROCO"
                                 << "Roco" << true;
    QTest::newRow("sharp s") << "strasse"
                             << "Straßenbahn" << true;
    QTest::newRow("accent") << "sncf cafe"
                            << "SNCF Café" << true;
    QTest::newRow("ue in a word") << "steuerwagen"
                                  << "Steuerwagen" << true;
    QTest::newRow("other text") << "piko"
                                << "Märklin" << false;
}

void TestQuickFind::folding()
{
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    QFETCH(bool, found);
    QCOMPARE(foldForFind(cell).contains(foldForFind(typed)), found);
}

namespace {

// The row is reused, so a cell set for one record carries over to the next unless it is
// overwritten; column 7 stays empty only in row 1.
ItemList sample()
{
    ItemList list = ItemList::empty(Layout::Vehicle);
    list.setRowCount(4);
    QStringList row(list.columnCount());
    row[0] = QStringLiteral("0001");
    row[1] = QStringLiteral("Dampf");
    row[6] = QStringLiteral("Märklin");
    list.setRow(1, row);
    row[0] = QStringLiteral("0002");
    row[1] = QStringLiteral("Diesel");
    row[6] = QStringLiteral("Roco");
    row[7] = QStringLiteral("73000");
    list.setRow(2, row);
    row[0] = QStringLiteral("0003");
    row[1] = QStringLiteral("Elektro");
    row[6] = QStringLiteral("Trix");
    row[7] = QStringLiteral("1730");
    list.setRow(3, row);
    return list;
}

} // namespace

// The first flag belongs to the header row, which is never hidden; only the listed columns are
// searched, and a blank text hides no row.
void TestQuickFind::rowsWithoutTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QList<bool>>("hidden");

    const QList<int> all{0, 1, 6, 7};
    QTest::newRow("empty text hides nothing")
        << "" << all << QList<bool>{false, false, false, false};
    QTest::newRow("blanks only") << "  " << all << QList<bool>{false, false, false, false};
    QTest::newRow("producer") << "marklin" << all << QList<bool>{false, false, true, true};
    QTest::newRow("number in two rows") << "730" << all << QList<bool>{false, true, false, false};
    QTest::newRow("record number") << "0003" << all << QList<bool>{false, true, true, false};
    QTest::newRow("column not in view")
        << "roco" << QList<int>{0, 1} << QList<bool>{false, true, true, true};
    // Two cells never run into one another.
    QTest::newRow("across cells") << "dampfmarklin" << all << QList<bool>{false, true, true, true};
}

void TestQuickFind::rowsWithoutTheText()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, columns);
    QFETCH(QList<bool>, hidden);
    QuickFind find;
    const ItemList list = sample();
    QCOMPARE(find.rowsWithout(list, columns, text), hidden);
}

// Prepared texts made by the first search are replaced when the row count differs; the test calls
// clear() before it expects a changed cell to be found.
void TestQuickFind::preparedTextsFollowTheList()
{
    ItemList list = sample();
    QuickFind find;
    const QList<int> columns{0, 1, 6, 7};
    QCOMPARE(find.rowsWithout(list, columns, QStringLiteral("trix")),
             (QList<bool>{false, true, true, false}));
    QVERIFY(find.isPrepared());
    // A row added: the prepared texts no longer fit and are made again.
    list.setRowCount(5);
    QStringList row(list.columnCount());
    row[6] = QStringLiteral("Trix");
    list.setRow(4, row);
    QCOMPARE(find.rowsWithout(list, columns, QStringLiteral("trix")),
             (QList<bool>{false, true, true, false, false}));
    // A changed cell is seen after clear(), as the window does on every change.
    list.setCell(1, 6, QStringLiteral("Trix"));
    find.clear();
    QCOMPARE(find.rowsWithout(list, columns, QStringLiteral("trix")),
             (QList<bool>{false, false, true, false, false}));
}

QTEST_GUILESS_MAIN(TestQuickFind)
#include "tst_quickfind.moc"
