/*
 * Tests the print layout of an ItemList. printColumnWidth turns pixel widths into character
 * widths, and printCell fits one cell into such a width. PrintItemList builds the lines of a whole
 * list from a column selection, the widths and the rows in view, and splitIntoPages cuts those
 * lines into pages. The title and footer texts are checked last.
 */
#include "printing/printlayout.h"

#include "collection/collection.h"

#include <QTest>

using namespace vm;
using namespace Qt::StringLiterals;

namespace {

// Header row "#", "Art", "Attach", "Preis" and three records.
ItemList smallList(const QString& attachHeader = u"Attach"_s)
{
    // Row 0 is the header row; rows 1 to 3 are records, among them an empty Attach cell and an
    // empty price.
    ItemList list;
    list.setRow(0, {u"#"_s, u"Art"_s, attachHeader, u"Preis"_s});
    list.setRow(1, {u"0001"_s, u"Dampflok"_s, u"DESC-1.txt,"_s, u"120"_s});
    list.setRow(2, {u"0002"_s, u"Elektrolok mit langem Namen"_s, QString(), u"89,5"_s});
    list.setRow(3, {u"0003"_s, u"Diesellok"_s, u"a.jpg,"_s, QString()});
    return list;
}

} // namespace

class TestPrintLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cell_data();
    void cell();
    void layout_data();
    void layout();
    void accessoryColumnsByPosition();
    void pages_data();
    void pages();
    void titleAndFooter();
};

void TestPrintLayout::cell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QString>("printed");

    // Six pixels make one character: 60 px give 10, so text is cut to 9 characters and padded to
    // 10.
    QTest::newRow("60 px, long text cut to w - 1") << u"Elektrolok 103"_s << 60 << u"Elektrolo "_s;
    QTest::newRow("60 px, short text padded") << u"Ep."_s << 60 << u"Ep.       "_s;
    // 65 / 6 rounds down to 10 characters.
    QTest::newRow("65 px rounds down to 10") << u"ABCDEFGHIJ"_s << 65 << u"ABCDEFGHI "_s;
    QTest::newRow("text of w - 1 fits") << u"123456789"_s << 60 << u"123456789 "_s;
    // 6 px give width 1, which leaves room for no character, only the padding blank.
    QTest::newRow("6 px: one blank") << u"Diesellok"_s << 6 << u" "_s;
    // Below 6 px the width rounds down to 0, and a width of 0 or less prints the text uncut and
    // unpadded.
    QTest::newRow("under 6 px: whole text") << u"Diesellok"_s << 5 << u"Diesellok"_s;
    QTest::newRow("hidden column: whole text") << u"a b"_s << 0 << u"a b"_s;
    QTest::newRow("negative width: whole text") << u"ab"_s << -12 << u"ab"_s;
    QTest::newRow("empty cell padded") << QString() << 18 << u"   "_s;
    // Tab, CR and LF each become one blank, so "\r\n" leaves two.
    QTest::newRow("line break prints as a blank") << u"a\tb\r\nc"_s << 60 << u"a b  c    "_s;
    // Cutting after the high half of a pair would leave half a character.
    QTest::newRow("pair not split") << u"ab\U0001F682c"_s << 24 << u"ab  "_s;
    // Here "a" plus both halves fill exactly 3 units, so the pair stays.
    QTest::newRow("pair kept whole") << u"a\U0001F682c"_s << 24 << u"a\U0001F682 "_s;
}

void TestPrintLayout::cell()
{
    QFETCH(QString, text);
    QFETCH(int, pixels);
    QFETCH(QString, printed);
    QCOMPARE(printCell(text, printColumnWidth(pixels)), printed);
}

void TestPrintLayout::layout_data()
{
    QTest::addColumn<QString>("attachHeader");
    QTest::addColumn<QList<bool>>("selection");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("lines");

    // These give 5, 10, 15 and 6 characters. Each printed cell is followed by one separating
    // blank, so "#" takes 6 places and "Art" takes 11.
    const QList<int> widths = {30, 60, 90, 36};

    // The lines after the title block are the header, a blank line, then one line per row; the
    // Attach column is left out although it is ticked.
    QTest::newRow("all ticked: Attach never printed")
        << u"Attach"_s << QList<bool>{true, true, true, true} << widths << QList<int>{1, 2, 3}
        << QStringList{u"#     Art        Preis  "_s, QString(), u"0001  Dampflok   120    "_s,
                       u"0002  Elektrolo  89,5   "_s, u"0003  Diesellok         "_s};
    QTest::newRow("Attach found by its header in any case")
        << u"ATTACH"_s << QList<bool>{false, true, true, false} << widths << QList<int>{1}
        << QStringList{u"Art        "_s, QString(), u"Dampflok   "_s};
    QTest::newRow("rows in the order shown, hidden ones left out")
        << u"Attach"_s << QList<bool>{true, false, false, true} << widths << QList<int>{3, 1}
        << QStringList{u"#     Preis  "_s, QString(), u"0003         "_s, u"0001  120    "_s};
    // A selection shorter than the columns leaves the rest unprinted, and row 0 and indexes
    // outside 1 to 3 are dropped.
    QTest::newRow("header row and rows outside the list skipped")
        << u"Attach"_s << QList<bool>{true} << widths << QList<int>{0, 2, 4, -1}
        << QStringList{u"#     "_s, QString(), u"0002  "_s};
    // Widths of 5 and 0 px print whole cells, each still followed by the separating blank.
    QTest::newRow("narrow column printed whole")
        << u"Attach"_s << QList<bool>{false, true, false, true} << QList<int>{30, 5, 0, 0}
        << QList<int>{2}
        << QStringList{u"Art Preis "_s, QString(), u"Elektrolok mit langem Namen 89,5 "_s};
    // With nothing printable every line is empty, but the line count stays the same.
    QTest::newRow("no columns ticked")
        << u"Attach"_s << QList<bool>{false, false, true, false} << widths << QList<int>{1, 2, 3}
        << QStringList{QString(), QString(), QString(), QString(), QString()};
    QTest::newRow("no rows in view") << u"Attach"_s << QList<bool>{true} << widths << QList<int>{}
                                     << QStringList{u"#     "_s, QString()};
}

void TestPrintLayout::layout()
{
    QFETCH(QString, attachHeader);
    QFETCH(QList<bool>, selection);
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, lines);

    const PrintLayout printed =
        PrintItemList(smallList(attachHeader), u"Titel"_s, selection, widths, rows);
    // Every layout starts with the title and a blank line, so the header line always has index 2.
    QCOMPARE(printed.lines, (QStringList{u"Titel"_s, QString()} + lines));
    QCOMPARE(printed.headerLine, 2);
}

void TestPrintLayout::accessoryColumnsByPosition()
{
    // The selection is labelled with the locomotive headers; on the accessory
    // list it applies by position, and the accessory "Attach" (position 15,
    // where the locomotive list has "Zust.") is skipped by its header.
    ItemList list = ItemList::empty(Layout::Accessory);
    for (int column = 0; column < list.columnCount(); ++column) {
        // Each cell of row 1 holds one letter by column index, so column 8 prints 'i' and column
        // 16 prints 'q'.
        list.setCell(1, column, QString(QChar(u'a' + column)));
    }
    QList<bool> selection(kVehicleColumnCount, false);
    selection[8] = true;  // "Antr./Dec." governs "Zust."
    selection[15] = true; // "Zust." would govern "Attach"
    selection[16] = true; // "OVP" governs "Anzahl"
    // 42 px give 7 characters, plus the separator 8, as in "Zust.   ".
    const QList<int> widths(kAccessoryColumnCount, 42);

    const PrintLayout printed = PrintItemList(list, u"T"_s, selection, widths, {1});
    QCOMPARE(printed.lines, (QStringList{u"T"_s, QString(), u"Zust.   Anzahl  "_s, QString(),
                                         u"i       q       "_s}));
}

void TestPrintLayout::pages_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<QList<PrintPage>>("pages");

    // Each page is given as its first line and its line count.
    QTest::newRow("one page") << 4 << 60 << QList<PrintPage>{{0, 4}};
    QTest::newRow("exactly full") << 120 << 60 << QList<PrintPage>{{0, 60}, {60, 60}};
    QTest::newRow("last page partial") << 7 << 3 << QList<PrintPage>{{0, 3}, {3, 3}, {6, 1}};
    // Even zero lines produce one empty page.
    QTest::newRow("no lines: one empty page") << 0 << 60 << QList<PrintPage>{{0, 0}};
    // A page size of 0 still puts one line on each page.
    QTest::newRow("at least one line per page") << 2 << 0 << QList<PrintPage>{{0, 1}, {1, 1}};
}

void TestPrintLayout::pages()
{
    QFETCH(int, lineCount);
    QFETCH(int, perPage);
    QFETCH(QList<PrintPage>, pages);
    QCOMPARE(splitIntoPages(lineCount, perPage), pages);
}

void TestPrintLayout::titleAndFooter()
{
    const QString title = printTitle(u"Velmarotte"_s, ListSupplies);
    // The list name follows the given name after three blanks.
    QCOMPARE(title, u"Velmarotte   Zubehör"_s);
    // The footer appends "Seite n von m" after three more blanks.
    QCOMPARE(printFooterLine(title, 2, 3), u"Velmarotte   Zubehör   Seite 2 von 3"_s);
}

QTEST_GUILESS_MAIN(TestPrintLayout)
#include "tst_printlayout.moc"
