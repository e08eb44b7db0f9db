/*
 * Tests ItemGrid on its own, over a model of five locomotive rows. The grid is shown and focused,
 * so key clicks reach it. It covers type-to-find (which column is searched, how bursts of keys
 * extend or restart the search, wrapping and hidden rows), how the header arrow and the corner
 * button follow showSortIndicator and clearSortIndicator, and that a header click alone does not
 * change the sort. The keyboard input interval is changed per burst and restored after every test
 * row by cleanup.
 */
#include "collection/itemlistmodel.h"
#include "collection/listfile.h"
#include "ui/collection/itemgrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace vm;

namespace {

// Values go to list rows 1 to 5, columns 0 to 2. Row 3's lower-case "dampflok" and row 4's leading
// blank in " br 10" give the search cases their case and blank variants. Only record 1 gets a
// price.
ItemList vehicles()
{
    const QList<QStringList> rows = {
        {"0001", "Dampflok", "BR 44"},   {"0002", "Diesellok", "V 200"},
        {"0003", "dampflok", "BR 01"},   {"0004", "E-Lok", " br 10"},
        {"0005", "Triebwagen", "VT 98"},
    };
    ItemList list = ItemList::empty(Layout::Vehicle);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            list.setCell(r + 1, c, rows[r][c]);
        }
    }
    list.setCell(1, ColumnByHeader(list, "Preis"), "19,90");
    return list;
}

// A grid over a small list of locomotives, shown and focused.
struct Fixture {
    // The member order is required: the model wraps list, and the grid wraps the model.
    ItemList list = vehicles();
    ItemListModel model{list};
    ItemGrid grid{&model, Layout::Vehicle};

    Fixture()
    {
        grid.resize(900, 300);
        grid.show();
        grid.activateWindow();
        grid.setFocus();
    }
    int column(const char* header) const { return ColumnByHeader(list, header); }
};

// Types each burst as one run of keys: the first key of a burst starts a new
// search, the others follow within the keyboard input interval.
void typeBursts(QWidget* widget, const QStringList& bursts)
{
    for (const QString& burst : bursts) {
        // With an interval of 0, the first key counts as typed too late to continue an earlier
        // search, so it starts a new one.
        QApplication::setKeyboardInputInterval(0);
        QTest::keyClicks(widget, burst.left(1));
        // An hour-long interval keeps the rest of the burst in the same search, however slowly the
        // test runs.
        QApplication::setKeyboardInputInterval(60 * 60 * 1000);
        QTest::keyClicks(widget, burst.mid(1));
    }
}

QImage cornerImage(ItemGrid& grid)
{
    // The first button child is taken as the corner button. Without one the image is null and the
    // comparisons against the plain corner fail.
    auto* corner = grid.findChild<QAbstractButton*>();
    return corner ? corner->grab().toImage() : QImage();
}

} // namespace

class TestItemGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void typedLettersFindARow_data();
    void typedLettersFindARow();
    void sortIndicatorFollowsTheSort();
    void headerClickAloneDoesNotMoveTheArrow();
};

void TestItemGrid::cleanup()
{
    // Runs after every data row, so no test row inherits the interval set by typeBursts.
    QApplication::setKeyboardInputInterval(-1); // back to the platform's interval
}

void TestItemGrid::typedLettersFindARow_data()
{
    QTest::addColumn<QString>("sortHeader"); // empty: no sort column
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("hiddenRow"); // a row a filter hides, or 0
    QTest::addColumn<QStringList>("bursts");
    QTest::addColumn<int>("expectedRow");

    // Without a sort column, Art is searched, starting after the current row. From row 1, "di"
    // skips Dampflok and lands on Diesellok, row 2.
    QTest::newRow("no sort column: Art") << "" << 1 << 0 << QStringList{"di"} << 2;
    QTest::newRow("next row, any case") << "" << 1 << 0 << QStringList{"D"} << 2;
    QTest::newRow("letters extend the text") << "" << 1 << 0 << QStringList{"dam"} << 3;
    QTest::newRow("a new burst starts again") << "" << 1 << 0 << QStringList{"da", "di"} << 2;
    // Each repeated single letter moves to the next match: "d" goes to row 2 and the second "d" to
    // row 3. A third "d" wraps to row 1.
    QTest::newRow("one letter repeated steps on") << "" << 1 << 0 << QStringList{"dd"} << 3;
    QTest::newRow("repeated letter wraps around") << "" << 1 << 0 << QStringList{"ddd"} << 1;
    QTest::newRow("wraps around") << "" << 5 << 0 << QStringList{"dam"} << 1;
    // Neither "x" nor "xd" matches, so row 4 stays current.
    QTest::newRow("no match keeps the row") << "" << 4 << 0 << QStringList{"x", "xd"} << 4;
    // Starting from row 1, "dam" finds row 3 hidden and passes over it. It wraps past rows 4 and 5
    // and ends back on row 1, Dampflok.
    QTest::newRow("hidden rows are passed over") << "" << 1 << 3 << QStringList{"dam"} << 1;
    // Starting from row 1, "br 1" fails on "BR 01" in row 3 and matches row 4's " br 10" once its
    // leading blank is ignored.
    QTest::newRow("sort column, blanks before the text")
        << "Baureihe" << 1 << 0 << QStringList{"br 1"} << 4;
    QTest::newRow("sort column with a space") << "Baureihe" << 1 << 0 << QStringList{"v 2"} << 2;
    QTest::newRow("number column") << "#" << 1 << 0 << QStringList{"0003"} << 3;
}

void TestItemGrid::typedLettersFindARow()
{
    QFETCH(QString, sortHeader);
    QFETCH(int, startRow);
    QFETCH(int, hiddenRow);
    QFETCH(QStringList, bursts);
    QFETCH(int, expectedRow);

    Fixture f;
    if (!sortHeader.isEmpty()) {
        // The second argument true means ascending. Sorting on a column also makes it the search
        // column.
        f.grid.showSortIndicator(ColumnByHeader(f.list, sortHeader), true);
    }
    if (hiddenRow > 0) {
        // modelRow turns the list row number into the model's row number.
        f.grid.setRowHidden(ItemListModel::modelRow(hiddenRow), true);
    }
    f.grid.selectListRow(startRow);

    typeBursts(&f.grid, bursts);
    QCOMPARE(f.grid.currentListRow(), expectedRow);
    // The search selects exactly the one row it makes current.
    QCOMPARE(f.grid.selectionModel()->selectedRows().size(), 1);
}

void TestItemGrid::sortIndicatorFollowsTheSort()
{
    Fixture f;
    QHeaderView* header = f.grid.horizontalHeader();
    const QImage plainCorner = cornerImage(f.grid);
    QVERIFY(!plainCorner.isNull());
    QVERIFY(!header->isSortIndicatorShown());

    const int price = f.column("Preis");
    // false gives descending order. The search column follows the sort column, and the corner
    // stays plain because the arrow is in the header.
    f.grid.showSortIndicator(price, false);
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), ItemListModel::modelColumn(price));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(f.grid.sortListColumn(), price);
    QCOMPARE(f.grid.searchListColumn(), price);
    QCOMPARE(cornerImage(f.grid), plainCorner);

    // "#" is the vertical header: its arrow is drawn in the corner.
    f.grid.showSortIndicator(0, true);
    QVERIFY(!header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), -1);
    QCOMPARE(f.grid.sortListColumn(), 0);
    QVERIFY(cornerImage(f.grid) != plainCorner);

    // Clearing gives sort column -1, and the search falls back to Art.
    f.grid.clearSortIndicator();
    QVERIFY(!header->isSortIndicatorShown());
    QCOMPARE(f.grid.sortListColumn(), -1);
    QCOMPARE(f.grid.searchListColumn(), f.column("Art"));
    QCOMPARE(cornerImage(f.grid), plainCorner);
}

void TestItemGrid::headerClickAloneDoesNotMoveTheArrow()
{
    Fixture f;
    QHeaderView* header = f.grid.horizontalHeader();
    const int series = ItemListModel::modelColumn(f.column("Baureihe"));
    const int price = ItemListModel::modelColumn(f.column("Preis"));
    f.grid.showSortIndicator(f.column("Baureihe"), true);
    QSignalSpy clicks(header, &QHeaderView::sectionClicked);

    // Clicks the sorted section itself and then another section. The arrow must stay on Baureihe,
    // ascending, both times.
    for (const int section : {series, price}) {
        // Scrolls the column into view first, so the point 10 pixels into the section lies inside
        // the header viewport.
        f.grid.scrollTo(f.model.index(0, section));
        const QPoint at(header->sectionViewportPosition(section) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(clicks.size(), 1);
        // takeFirst empties the spy, so each loop pass again expects exactly one click.
        QCOMPARE(clicks.takeFirst().at(0).toInt(), section);
        QCOMPARE(header->sortIndicatorSection(), series);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(f.grid.sortListColumn(), f.column("Baureihe"));
    }
}

QTEST_MAIN(TestItemGrid)
#include "tst_itemgrid.moc"
