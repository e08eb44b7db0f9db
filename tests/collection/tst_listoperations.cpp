/*
 * Unit tests for list operations on an ItemList: copying a record row together with its files,
 * deleting a record's files, naming copied pictures, removing rows, sorting by column value and
 * renumbering. Each test builds a list in memory, with the headers in row 0 and records from row
 * 1. File operations work in a fresh QTemporaryDir, so each case starts with an empty folder. Copy
 * and delete tests check both the cells and the files on disk, because the attachment cell links
 * them. Sorting is done with a German QLocale, so the expected order does not depend on the
 * machine.
 */
#include "collection/listfile.h"
#include "collection/listoperations.h"
#include "common/atomicfile.h"
#include "common/commatext.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vm;

namespace {

// Fixed clock for every copy in this file, so the time stamps in the expected file names are known
// in advance.
const QDateTime kNow(QDate(2024, 5, 1), QTime(9, 0, 0));

// Record n sits at row n and gets "Art n" in column 1, so a test can tell afterwards where each
// original row went after a copy or a sort.
ItemList listWithNumbers(const QStringList& numbers)
{
    ItemList list = ItemList::empty(Layout::Vehicle);
    for (int i = 0; i < numbers.size(); ++i) {
        list.setCell(i + 1, 0, numbers[i]);
        list.setCell(i + 1, 1, QStringLiteral("Art %1").arg(i + 1));
    }
    return list;
}

// The attachment cell is a comma list: the first item is the description file, the rest are
// pictures, and an item starting with @ is a spare part path, as the delete tests below show.
int attachColumn(const ItemList& list)
{
    return ColumnByHeader(list, "Attach");
}

// A failed write counts as a test failure, but QVERIFY only returns from this helper, so the
// calling test goes on.
void touch(const QDir& dir, const QString& name, const QByteArray& content)
{
    QVERIFY(writeFileAtomically(dir.filePath(name), content));
}

// The result of readWholeFile is not checked; the comparisons against the expected bytes catch a
// failed read.
QByteArray fileBytes(const QString& path)
{
    QByteArray content;
    readWholeFile(path, content);
    return content;
}

} // namespace

class TestListOperations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void copyMakesOwnFiles();
    void copySharesPicturesAndDeleteKeepsThem();
    void deleteSkipsUnsafeAndSpareParts();
    void deleteLeavesWhatIsNoRecordFile_data();
    void deleteLeavesWhatIsNoRecordFile();
    void copiedPictureNames_data();
    void copiedPictureNames();
    void removeRowCases();
    void sortByValue_data();
    void sortByValue();
    void sortIsStableAndKeepsTheHeader();
    void nextSortDirection_data();
    void nextSortDirection();
    void renumber();
};

void TestListOperations::copyMakesOwnFiles()
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    ItemList list = listWithNumbers({"0012", "0007", "0003"});
    list.setCell(2, attachColumn(list),
                 "DESC-20230101-080000.txt,lok_20230101-080000.jpg,missing.png,@C:\\t.pdf");
    touch(dir, "DESC-20230101-080000.txt", "desc");
    touch(dir, "CFG-20230101-080000.txt", "cfg");
    touch(dir, "lok_20230101-080000.jpg", "pic");
    // The first time stamp is taken by another record's picture name.
    touch(dir, "lok_20240501-090000.jpg", "other");

    // The copy is appended at row 4, after three records. Its number 0013 is one above the highest
    // number 0012, not one above the copied 0007.
    const CopyResult copy = copyRecordRow(list, 2, dir.path(), kNow);
    QCOMPARE(copy.row, 4);
    QCOMPARE(list.cell(4, 0), "0013");
    QCOMPARE(list.cell(4, 1), "Art 2");
    // Every new name uses the kNow stamp. The picture's stamp is already taken, so it moves one
    // second on. missing.png had no stamp, so the stamp is added before the extension. The @ item
    // stays as it is.
    QCOMPARE(list.cell(4, attachColumn(list)),
             "DESC-20240501-090000.txt,lok_20240501-090001.jpg,missing_20240501-090000.png,"
             "@C:\\t.pdf");
    QCOMPARE(fileBytes(dir.filePath("DESC-20240501-090000.txt")), "desc");
    // The CFG- file that shares the description's stamp is copied along, although the cell does
    // not name it.
    QCOMPARE(fileBytes(dir.filePath("CFG-20240501-090000.txt")), "cfg");
    QCOMPARE(fileBytes(dir.filePath("lok_20240501-090001.jpg")), "pic");
    QCOMPARE(fileBytes(dir.filePath("lok_20240501-090000.jpg")), "other");
    QVERIFY(!QFileInfo::exists(dir.filePath("missing_20240501-090000.png")));
    QCOMPARE(fileBytes(dir.filePath("DESC-20230101-080000.txt")), "desc");
    QCOMPARE(fileBytes(dir.filePath("lok_20230101-080000.jpg")), "pic");

    // A second copy in the same second never overwrites the first one's files.
    copyRecordRow(list, 2, dir.path(), kNow);
    // The first copy now holds the kNow stamp, so the second copy's description moves to the next
    // second.
    QVERIFY(list.cell(5, attachColumn(list)).startsWith("DESC-20240501-090001.txt,"));
}

// The copied row names the same pictures as the original, so the files must survive deleting
// either row while the other row still names them; deleteRecordFiles returns the files it removed.
void TestListOperations::copySharesPicturesAndDeleteKeepsThem()
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    ItemList list = listWithNumbers({"0001"});
    list.setCell(1, attachColumn(list), ",a.jpg,b.jpg");
    touch(dir, "a.jpg", "a");
    touch(dir, "b.jpg", "b");
    const CopyResult copy = copyRecordRow(list, 1, dir.path(), kNow);
    QCOMPARE(copy.row, 2);
    QCOMPARE(list.cell(2, attachColumn(list)), ",a.jpg,b.jpg");

    QCOMPARE(deleteRecordFiles(list, 2, dir.path()), QStringList());
    QCOMPARE(deleteRecordFiles(list, 1, dir.path()), QStringList());
    QVERIFY(QFileInfo::exists(dir.filePath("a.jpg")));
    QVERIFY(QFileInfo::exists(dir.filePath("b.jpg")));

    // Once the other row is gone the files of the remaining record go too.
    QCOMPARE(removeRow(list, 2), 1);
    QCOMPARE(deleteRecordFiles(list, 1, dir.path()).size(), 2);
    QVERIFY(!QFileInfo::exists(dir.filePath("a.jpg")));
}

// With DATA as the data folder, ../outside.jpg would leave that folder and is kept, and @p.jpg is
// a spare part item. The three deleted files are DESC-1.txt, its CFG-1.txt and p.jpg, which leaves
// DATA empty.
void TestListOperations::deleteSkipsUnsafeAndSpareParts()
{
    QTemporaryDir tmp;
    QDir dir(tmp.path());
    QVERIFY(dir.mkdir("DATA"));
    touch(dir, "outside.jpg", "keep");
    touch(dir, "DATA/DESC-1.txt", "d");
    touch(dir, "DATA/CFG-1.txt", "c");
    touch(dir, "DATA/p.jpg", "p");
    ItemList list = listWithNumbers({"0001"});
    list.setCell(1, attachColumn(list), "DESC-1.txt,../outside.jpg,p.jpg,@p.jpg");
    const QString data = dir.filePath("DATA");
    const QStringList deleted = deleteRecordFiles(list, 1, data);
    QCOMPARE(deleted.size(), 3);
    QVERIFY(QFileInfo::exists(dir.filePath("outside.jpg")));
    QCOMPARE(QDir(data).entryList(QDir::Files), QStringList());
}

// Only the time-stamped picture counts as the record's own file when it is the first attachment
// item.
void TestListOperations::deleteLeavesWhatIsNoRecordFile_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("list file") << "LOCOMOTIVES.CSV" << false;
    QTest::newRow("reference table") << "PRODUCER.CSV" << false;
    QTest::newRow("settings file") << "Velmarotte.INI" << false;
    QTest::newRow("own picture") << "BR 01_20200101-101010.jpg" << true;
}

// WAGGONS.CSV as a later item, and a CFG- file named after a first item that is not a DESC- file,
// are never deleted. A picture stays while any other row names it, either in this list or in a
// list passed as the fourth argument.
void TestListOperations::deleteLeavesWhatIsNoRecordFile()
{
    QFETCH(QString, first);
    QFETCH(bool, deleted);
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    touch(dir, first, "Inhalt");
    touch(dir, "CFG-" + first, "c");
    touch(dir, "WAGGONS.CSV", "w");
    ItemList list = listWithNumbers({"0001"});
    list.setCell(1, attachColumn(list), quoteCommaItem(first) + ",WAGGONS.CSV,");
    deleteRecordFiles(list, 1, tmp.path());
    QCOMPARE(QFileInfo::exists(dir.filePath(first)), !deleted);
    // A file another list's row names stays (a record left in two lists).
    touch(dir, "zwilling.jpg", "z");
    ItemList twin = listWithNumbers({"0001", "0002"});
    twin.setCell(1, attachColumn(twin), ",zwilling.jpg,");
    twin.setCell(2, attachColumn(twin), ",zwilling.jpg,");
    ItemList sold = listWithNumbers({"0001"});
    sold.setCell(1, attachColumn(sold), ",zwilling.jpg,");
    // Row 2 of twin and the only row of sold both still name the file.
    deleteRecordFiles(twin, 1, tmp.path(), {&sold});
    twin.setCell(2, attachColumn(twin), QString());
    deleteRecordFiles(twin, 1, tmp.path(), {&sold});
    QVERIFY(QFileInfo::exists(dir.filePath("zwilling.jpg")));
    deleteRecordFiles(twin, 1, tmp.path());
    QVERIFY(!QFileInfo::exists(dir.filePath("zwilling.jpg")));
    QVERIFY(QFileInfo::exists(dir.filePath("CFG-" + first)));
    QVERIFY(QFileInfo::exists(dir.filePath("WAGGONS.CSV")));
}

// A name ending in _ and a stamp has its stamp replaced; any other name gets _ and the stamp
// before the extension, or at the end if it has none.
void TestListOperations::copiedPictureNames_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("copy");
    QTest::newRow("time stamp replaced") << "BR 01_20240101-101010.jpg"
                                         << "BR 01_20240301-120000.jpg";
    QTest::newRow("camera name kept") << "IMG_1234.jpg"
                                      << "IMG_1234_20240301-120000.jpg";
    QTest::newRow("no extension") << "Bild"
                                  << "Bild_20240301-120000";
}

void TestListOperations::copiedPictureNames()
{
    QFETCH(QString, picture);
    QFETCH(QString, copy);
    QTemporaryDir dir;
    QCOMPARE(newPictureName(dir.path(), picture, QDateTime(QDate(2024, 3, 1), QTime(12, 0))), copy);
}

// removeRow returns the row to select next: the same index when a later row moves up, and the
// previous index when the last row went. A list's only record is blanked rather than removed.
void TestListOperations::removeRowCases()
{
    ItemList single = listWithNumbers({"0001"});
    QCOMPARE(removeRow(single, 1), 1);
    QCOMPARE(single.rowCount(), 2);
    QCOMPARE(single.row(1), QStringList(QList<QString>(single.columnCount())));

    ItemList three = listWithNumbers({"0001", "0002", "0003"});
    QCOMPARE(removeRow(three, 2), 2);
    QCOMPARE(three.cell(2, 0), "0003");
    QCOMPARE(removeRow(three, 2), 1); // the last row: the new last row follows
    QCOMPARE(three.rowCount(), 2);
    QCOMPARE(three.cell(1, 0), "0001");
    QCOMPARE(three.cell(0, 0), "#");
}

// Amounts use a decimal comma and thousands dots, dates are day.month.year with one- or two-digit
// parts, and numbers compare by value (0002 < 0010 < 10000). Cells that are not of the column's
// kind follow in text order, and blanks always come last.
void TestListOperations::sortByValue_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("sorted");

    const QStringList prices = {"100", "10,04", "Zubehör", "19",       "",   "190",
                                "-3",  "10",    "abc",     "1.000,50", "2,5"};
    QTest::newRow("prices ascending")
        << Layout::Vehicle << "Preis" << true << prices
        << QStringList{"-3",  "2,5",      "10",  "10,04",   "19", "100",
                       "190", "1.000,50", "abc", "Zubehör", ""};
    // Descending reverses the amounts only; text and blank cells stay last.
    QTest::newRow("prices descending")
        << Layout::Vehicle << "Preis" << false << prices
        << QStringList{"1.000,50", "190", "100", "19",      "10,04", "10",
                       "2,5",      "-3",  "abc", "Zubehör", ""};
    QTest::newRow("accessory prices")
        << Layout::Accessory << "Preis" << true << QStringList{"9,5", "", "12", "x", "0,99"}
        << QStringList{"0,99", "9,5", "12", "x", ""};

    const QStringList dates = {"03.01.2024", "",         "15.12.2023",
                               "kein Datum", "1.2.2024", "28.02.1999"};
    QTest::newRow("dates ascending")
        << Layout::Vehicle << "Datum" << true << dates
        << QStringList{"28.02.1999", "15.12.2023", "03.01.2024", "1.2.2024", "kein Datum", ""};
    QTest::newRow("dates descending")
        << Layout::Vehicle << "Datum" << false << dates
        << QStringList{"1.2.2024", "03.01.2024", "15.12.2023", "28.02.1999", "kein Datum", ""};

    const QStringList numbers = {"10000", "b", "0010", "1001", "",   "0002",
                                 "1000",  "ä", "z",    "B",    "12a"};
    QTest::newRow("numbers ascending")
        << Layout::Vehicle << "#" << true << numbers
        << QStringList{"0002", "0010", "1000", "1001", "10000", "12a", "ä", "b", "B", "z", ""};
    QTest::newRow("numbers descending")
        << Layout::Vehicle << "#" << false << numbers
        << QStringList{"10000", "1001", "1000", "0010", "0002", "12a", "ä", "b", "B", "z", ""};
    QTest::newRow("counts") << Layout::Vehicle << "Anzahl" << true
                            << QStringList{"12", "2", "", "1"} << QStringList{"1", "2", "12", ""};

    const QStringList series = {"Zwerg", "Ärger", "apfel", "", "BR 10", "BR 3", "Apfel"};
    // Text sorts by locale with case ignored, Ä sorts with A, and digits compare by value (BR 3
    // before BR 10); apfel and Apfel are equal, so they keep their input order in both directions.
    QTest::newRow("text ascending")
        << Layout::Vehicle << "Baureihe" << true << series
        << QStringList{"apfel", "Apfel", "Ärger", "BR 3", "BR 10", "Zwerg", ""};
    QTest::newRow("text descending")
        << Layout::Vehicle << "Baureihe" << false << series
        << QStringList{"Zwerg", "BR 10", "BR 3", "Ärger", "apfel", "Apfel", ""};
    QTest::newRow("accessory text")
        << Layout::Accessory << "Bezeichnung" << true << QStringList{"Weiche", "ämter", "Ampel"}
        << QStringList{"Ampel", "ämter", "Weiche"};
}

void TestListOperations::sortByValue()
{
    QFETCH(Layout, layout);
    QFETCH(QString, header);
    QFETCH(bool, ascending);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, sorted);

    ItemList list = ItemList::empty(layout);
    const int column = ColumnByHeader(list, header);
    QVERIFY(column >= 0);
    for (int i = 0; i < cells.size(); ++i) {
        list.setCell(i + 1, column, cells[i]);
    }
    sortByColumn(list, column, ascending, QLocale(QLocale::German, QLocale::Germany));

    QStringList order;
    for (int r = 1; r < list.rowCount(); ++r) {
        order << list.cell(r, column);
    }
    QCOMPARE(order, sorted);
    QCOMPARE(list.row(0), layoutHeaders(layout));
}

void TestListOperations::sortIsStableAndKeepsTheHeader()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const bool ascending : {true, false}) {
        // 0010 and 10 are one number, and so are both 0002 cells, so their rows must keep their
        // input order.
        ItemList list = listWithNumbers({"0010", "0002", "10", "0002"});
        const int price = ColumnByHeader(list, "Preis");
        list.setCell(3, price, "19,9");
        list.setCell(1, price, "19,90");
        sortByColumn(list, 0, ascending, german);
        QStringList arts;
        for (int r = 1; r < list.rowCount(); ++r) {
            arts << list.cell(r, 1);
        }
        // Rows with equal numbers keep their order in either direction.
        QCOMPARE(arts, ascending ? QStringList({"Art 2", "Art 4", "Art 1", "Art 3"})
                                 : QStringList({"Art 1", "Art 3", "Art 2", "Art 4"}));
        QCOMPARE(list.row(0), layoutHeaders(Layout::Vehicle));

        // Only Art 1 and Art 3 have prices, and both are equal amounts, so they keep their order
        // from the previous sort ahead of the blank rows.
        sortByColumn(list, price, ascending, german);
        QCOMPARE(list.cell(1, 1), "Art 1"); // 19,90 and 19,9 are equal
        QCOMPARE(list.cell(2, 1), "Art 3");
    }
    // A column outside the list changes nothing.
    ItemList list = listWithNumbers({"0003", "0001"});
    // The default direction and locale arguments are used here; a column at or past columnCount,
    // or below 0, leaves the list as it was.
    sortByColumn(list, list.columnCount());
    sortByColumn(list, -1);
    QCOMPARE(list.cell(1, 0), "0003");
}

// A first sort (-1) or a new column starts ascending; clicking the same column flips the
// direction.
void TestListOperations::nextSortDirection_data()
{
    QTest::addColumn<int>("lastColumn");
    QTest::addColumn<bool>("lastAscending");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("ascending");
    QTest::newRow("first sort") << -1 << true << 2 << true;
    QTest::newRow("same column again") << 2 << true << 2 << false;
    QTest::newRow("same column a third time") << 2 << false << 2 << true;
    QTest::newRow("other column") << 2 << false << 5 << true;
}

void TestListOperations::nextSortDirection()
{
    QFETCH(int, lastColumn);
    QFETCH(bool, lastAscending);
    QFETCH(int, clicked);
    QFETCH(bool, ascending);
    QCOMPARE(nextSortAscending(lastColumn, lastAscending, clicked), ascending);
}

// Each record gets its row number as four digits, whatever its old number was, including blank or
// text.
void TestListOperations::renumber()
{
    ItemList list = listWithNumbers({"0009", "", "abc"});
    renumberList(list);
    QCOMPARE(list.cell(1, 0), "0001");
    QCOMPARE(list.cell(2, 0), "0002");
    QCOMPARE(list.cell(3, 0), "0003");
    QCOMPARE(list.cell(0, 0), "#");
}

QTEST_GUILESS_MAIN(TestListOperations)
#include "tst_listoperations.moc"
