/*
 * Qt Test suite for the list file code, which writes an ItemList as TAB-separated, CR LF-ended
 * lines in Windows-1252 and reads such bytes back into a list. Each test either builds a list in
 * memory or writes raw bytes into a file under m_dir, then calls SaveListFile, LoadListFile,
 * listFileContent or readListFileContent, often followed by ApplyColumnLayout. It then compares
 * cells, row and column counts, damage flags or the exact bytes on disk. Slots ending in _data
 * supply the rows that the slot of the same name runs once each. The helpers vehicleHeaderLine and
 * encodeForTest build expected bytes by hand, without going through the code under test.
 */
#include "collection/listfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "support/testfiles.h"

using namespace vm;
using vm::test::readBytes;
using vm::test::writeBytes;

namespace {

// A vehicle header line as the program writes it.
QByteArray vehicleHeaderLine()
{
    // Every header, the last one included, is followed by a TAB, so the line holds one TAB per
    // layout column before its CR LF.
    QByteArray line;
    for (const QString& h : layoutHeaders(Layout::Vehicle)) {
        line += h.toLatin1() + '\t';
    }
    return line + "\r\n";
}

// Hand encoder for expected file bytes: ä becomes the single byte 0xE4 and any other character
// becomes the low byte of its code unit, which is right only for the ASCII text and ä that callers
// pass.
QByteArray encodeForTest(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes += c == u'\u00e4' ? '\xe4' : char(c.unicode());
    }
    return bytes;
}

} // namespace

// Each private slot is one test function run by QTEST_GUILESS_MAIN; a slot with a _data partner
// runs once per row that the partner adds.
class TestListFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyListIsHeaderAndOneEmptyRow_data();
    void emptyListIsHeaderAndOneEmptyRow();
    void readingRules_data();
    void readingRules();
    void oldAndWideFilesTakeTheLayout_data();
    void oldAndWideFilesTakeTheLayout();
    void roundTripKeepsEveryByte();
    void cellBreaksAreWrittenAsBlanks();
    void readingAgainGivesTheFile_data();
    void readingAgainGivesTheFile();
    void writingAgainGivesTheCells_data();
    void writingAgainGivesTheCells();
    void cellEditsOnARowReadFromTheFile_data();
    void cellEditsOnARowReadFromTheFile();
    void readingAnotherFileKeepsTheRowsItMisses();
    void unreadableFileBlocksWrites();
    void damagedFileBlocksWrites_data();
    void damagedFileBlocksWrites();
    void failedWriteKeepsPreviousFile();
    void nextNumber_data();
    void nextNumber();
    void formatRecordNumber_data();
    void formatRecordNumber();
    void columnByHeader_data();
    void columnByHeader();

private:
    // One temporary directory serves the whole run and is removed when the test object is
    // destroyed; tests pick their own file names in it, and rows of the same test overwrite the
    // same file.
    QTemporaryDir m_dir;
};

void TestListFile::emptyListIsHeaderAndOneEmptyRow_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("columns");
    // The column count is also the TAB count of every written line, because each field, the last
    // included, carries a trailing TAB.
    QTest::newRow("vehicle") << int(Layout::Vehicle) << 25;
    QTest::newRow("accessory") << int(Layout::Accessory) << 17;
}

void TestListFile::emptyListIsHeaderAndOneEmptyRow()
{
    QFETCH(int, layout);
    QFETCH(int, columns);
    const ItemList list = ItemList::empty(Layout(layout));
    const QString path = m_dir.filePath(QStringLiteral("empty.csv"));
    QVERIFY(SaveListFile(list, path).ok());

    // Splitting "header\r\nrow\r\n" on LF gives "header\r", "row\r" and an empty tail, which is
    // why three parts are expected.
    const QList<QByteArray> lines = readBytes(path).split('\n');
    QCOMPARE(lines.size(), 3); // header, empty row, nothing after the last CR LF
    QVERIFY(lines[0].startsWith("#\tArt\t"));
    QCOMPARE(lines[0].count('\t'), columns);
    // An empty row is nothing but its trailing TABs and the CR, e.g. 25 TABs for the vehicle
    // layout.
    QCOMPARE(lines[1], QByteArray(columns, '\t') + '\r');
    QCOMPARE(lines[2], QByteArray());
}

void TestListFile::readingRules_data()
{
    // Each row gives raw file bytes, the cells row 1 must hold after loading them, and the list's
    // row count afterwards.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("row1");
    QTest::addColumn<int>("rows");

    // The list starts as header + one row whose cells are "old0".."old4".
    const QStringList old = {"old0", "old1", "old2", "old3", "old4"};
    // A zero-byte file loads without error and leaves the list as it was, the header row included
    // (checked below).
    QTest::newRow("zero bytes change nothing") << QByteArray() << old << 2;
    // A bare LF, like a bare CR in the next row, ends a line as well as CR LF does.
    QTest::newRow("LF only") << QByteArray("h\nA\tB\tC\tD\tE\t\n")
                             << QStringList{"A", "B", "C", "D", "E"} << 2;
    QTest::newRow("CR only") << QByteArray("h\rA\tB\tC\tD\tE\t\r")
                             << QStringList{"A", "B", "C", "D", "E"} << 2;
    // The last field counts even without a trailing TAB; cells beyond the line's three fields keep
    // their old text.
    QTest::newRow("three fields, no trailing TAB")
        << QByteArray("h\r\nA\tB\tC") << QStringList{"A", "B", "C", "old3", "old4"} << 2;
    // An empty line yields no fields at all, so row 1 keeps its old cells rather than being
    // emptied.
    QTest::newRow("empty line has no field") << QByteArray("h\r\n\r\n") << old << 2;
    // Adjacent TABs give empty strings, and they overwrite the old cells just as text would.
    QTest::newRow("empty fields in the middle")
        << QByteArray("h\r\n\t\tX\t\r\n") << QStringList{"", "", "X", "old3", "old4"} << 2;
    // The explicit length of 15 keeps the NUL and every byte after it in the QByteArray; reading
    // stops at the NUL, so "C", "D" and the "Z" line never arrive and the row count stays 2.
    QTest::newRow("NUL ends the content") << QByteArray("h\r\nA\tB\0C\tD\r\nZ\r\n", 15)
                                          << QStringList{"A", "B", "old2", "old3", "old4"} << 2;
    // Three data lines fill rows 1 to 3, giving 4 rows with the header; only the first cell of row
    // 1 is replaced.
    QTest::newRow("extra lines append rows")
        << QByteArray("h\r\n1\r\n2\r\n3\r\n") << QStringList{"1", "old1", "old2", "old3", "old4"}
        << 4;
    // High bytes decode as Windows-1252: 0xFC gives ü and 0x80 gives €, while 0x81, which that
    // code page leaves undefined, comes through as U+0081.
    QTest::newRow("high bytes are Windows-1252")
        << QByteArray("h\r\nG\xfc"
                      "terwagen\t\x80\t\x81\r\n")
        << QStringList{QStringLiteral("Güterwagen"), QStringLiteral("€"), QString(QChar(0x81)),
                       "old3", "old4"}
        << 2;
}

void TestListFile::readingRules()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, row1);
    QFETCH(int, rows);

    // Built with the plain constructor and a five-cell header, so the test sees exactly which old
    // cells a read overwrites.
    ItemList list(Layout::Vehicle);
    list.setRow(0, {"#", "Art", "x", "y", "z"});
    list.setRow(1, {"old0", "old1", "old2", "old3", "old4"});
    const QString path = m_dir.filePath(QStringLiteral("rules.csv"));
    writeBytes(path, content);

    QVERIFY(LoadListFile(list, path).ok());
    QCOMPARE(list.rowCount(), rows);
    QCOMPARE(list.row(1), row1);
    // Only for empty content is the header checked: nothing in the file may touch it.
    if (content.isEmpty()) {
        QCOMPARE(list.cell(0, 0), QStringLiteral("#"));
    }
}

void TestListFile::oldAndWideFilesTakeTheLayout_data()
{
    QTest::addColumn<int>("fieldsPerLine");
    // Fewer fields than the vehicle layout's 25; the next row has more.
    QTest::newRow("older file with 23 columns") << 23;
    QTest::newRow("file with 27 columns") << 27;
}

void TestListFile::oldAndWideFilesTakeTheLayout()
{
    QFETCH(int, fieldsPerLine);
    QByteArray content;
    // Three lines: a header "#", "H1", "H2", ... and two data lines "v0", "v1", ...; every field
    // has a trailing TAB.
    for (int line = 0; line < 3; ++line) {
        for (int f = 0; f < fieldsPerLine; ++f) {
            content += (line == 0 ? (f == 0 ? QByteArray("#") : "H" + QByteArray::number(f))
                                  : "v" + QByteArray::number(f)) +
                       '\t';
        }
        content += "\r\n";
    }
    const QString path = m_dir.filePath(QStringLiteral("layout.csv"));
    writeBytes(path, content);

    ItemList list = ItemList::empty(Layout::Vehicle);
    QVERIFY(LoadListFile(list, path).ok());
    // ApplyColumnLayout must bring either width to exactly the layout's 25 columns.
    ApplyColumnLayout(list);
    QCOMPARE(list.columnCount(), 25);
    QCOMPARE(list.cell(0, 1), QStringLiteral("H1")); // the file's own leading headers stay
    // At columns 18, 23 and 24 the layout's captions appear whatever the file had there, e.g.
    // "Preis" replaces "H18" in the 27-field file.
    QCOMPARE(list.cell(0, 18), QStringLiteral("Preis"));
    QCOMPARE(list.cell(0, 23), QStringLiteral("Anzahl"));
    QCOMPARE(list.cell(0, 24), QStringLiteral("Dig.Fmt."));
    // With 23 fields, columns 23 and 24 never existed in the file and stay empty; with 27 fields,
    // "v24" survives and columns 25 and 26 are gone.
    if (fieldsPerLine < 25) {
        QCOMPARE(list.cell(2, 23), QString());
        QCOMPARE(list.cell(2, 24), QString());
    } else {
        QCOMPARE(list.cell(2, 24), QStringLiteral("v24"));
    }

    // Once saved, every non-empty line has exactly the layout's 25 TABs, the last one right before
    // the CR.
    QVERIFY(SaveListFile(list, path).ok());
    for (const QByteArray& line : readBytes(path).split('\n')) {
        if (!line.isEmpty()) {
            QCOMPARE(line.count('\t'), 25);
            QVERIFY(line.endsWith("\t\r"));
        }
    }
}

void TestListFile::roundTripKeepsEveryByte()
{
    // Every byte the format allows in a cell, in a well-formed file.
    QByteArray content = vehicleHeaderLine();
    // All bytes from 0x20 to 0xFF, 224 in total, go into the first cell; the 24 TABs plus the
    // final one give the row its 25 fields.
    QByteArray cells;
    for (int b = 0x20; b <= 0xFF; ++b) {
        cells += char(b);
    }
    content += cells + QByteArray(24, '\t') + "\t\r\n";
    const QString path = m_dir.filePath(QStringLiteral("bytes.csv"));
    writeBytes(path, content);

    ItemList list = ItemList::empty(Layout::Vehicle);
    QVERIFY(LoadListFile(list, path).ok());
    ApplyColumnLayout(list);
    QVERIFY(SaveListFile(list, path).ok());
    // Reading then writing must return each byte unchanged, so bytes such as 0x81 that decode to
    // control characters must map back to the same byte.
    QCOMPARE(readBytes(path), content);
}

void TestListFile::cellBreaksAreWrittenAsBlanks()
{
    ItemList list = ItemList::empty(Layout::Accessory);
    // The cell holds a TAB, a CR LF pair, a lone CR and a lone LF.
    list.setCell(1, 2, QStringLiteral("Bahnhof\tmit\r\nDach\rund\nTür"));
    const QString path = m_dir.filePath(QStringLiteral("breaks.csv"));
    QVERIFY(SaveListFile(list, path).ok());

    ItemList back = ItemList::empty(Layout::Accessory);
    QVERIFY(LoadListFile(back, path).ok());
    QCOMPARE(back.rowCount(), 2);
    // Each TAB, CR and LF is written as one blank, so the CR LF pair becomes two blanks ("mit
    // Dach"); the file keeps one data line and column 3 stays empty.
    QCOMPARE(back.cell(1, 2), QStringLiteral("Bahnhof mit  Dach und Tür"));
    QCOMPARE(back.cell(1, 3), QString());
}

namespace {

// What happens between writing the list (and perhaps reading it back) and
// reading its file again.
enum class Between {
    // Each value names one change made after the first save and, with readFirst, after loading
    // that file back.
    Nothing,
    FileEditedOutside, // same length, one cell different
    CellChanged,
    RowSet,
    RowsCut,
    RowInserted,
    RowRemoved,
    ColumnsCut,
    TabWritten,       // a cell with a TAB was written
    NoCodePageChar,   // a cell with a character Windows-1252 lacks was written
    SurrogateWritten, // a character beyond U+FFFF
    NulWritten,
};

} // namespace

void TestListFile::readingAgainGivesTheFile_data()
{
    QTest::addColumn<int>("between");
    QTest::addColumn<bool>("readFirst");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    // Each case names the change, a cell to check after reading the file again, and the text the
    // file must give there.
    const struct {
        const char* name;
        Between between;
        int row;
        int column;
        const char16_t* expected;
    } cases[] = {
        {"nothing", Between::Nothing, 1, 2, u"Bügelfalte €"},
        {"file edited outside", Between::FileEditedOutside, 1, 1, u"Diesellok"},
        {"cell changed", Between::CellChanged, 1, 1, u"Dampflok"},
        {"row set", Between::RowSet, 2, 1, u"E-Lok"},
        {"rows cut", Between::RowsCut, 3, 1, u"Triebwagen"},
        {"row inserted", Between::RowInserted, 1, 1, u"Dampflok"},
        {"row removed", Between::RowRemoved, 1, 1, u"Dampflok"},
        {"columns cut", Between::ColumnsCut, 2, 20, u"1962"},
        {"TAB written", Between::TabWritten, 1, 2, u"vorne hinten"},
        {"no code page char", Between::NoCodePageChar, 1, 2, u"Lok ? 1"},
        {"surrogate", Between::SurrogateWritten, 1, 2, u"Lok ? 1"},
        {"NUL", Between::NulWritten, 1, 2, u"Lok  1"},
    };
    // Every case runs twice: once straight after writing and once after the list has loaded and
    // laid out its own file.
    for (const auto& c : cases) {
        for (const bool readFirst : {false, true}) {
            QTest::addRow("%s, %s", c.name, readFirst ? "read back" : "written")
                << int(c.between) << readFirst << c.row << c.column
                << QString::fromUtf16(c.expected);
        }
    }
}

// A list keeps what reading its file would give; whatever happened to the list
// or the file since, reading the file again must give the same list as a
// reading that starts from scratch.
void TestListFile::readingAgainGivesTheFile()
{
    QFETCH(int, between);
    QFETCH(bool, readFirst);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, expected);

    // Rows 1 to 3 get a record number, a kind in column 1 and a year 1961 to 1963 in column 20.
    ItemList list = ItemList::empty(Layout::Vehicle);
    const QStringList kinds = {QStringLiteral("Dampflok"), QStringLiteral("E-Lok"),
                               QStringLiteral("Triebwagen")};
    for (int r = 1; r <= 3; ++r) {
        list.setCell(r, 0, FormatRecordNumber(r));
        list.setCell(r, 1, kinds[r - 1]);
        list.setCell(r, 20, QString::number(1960 + r));
    }
    // ü and € both exist in Windows-1252, so this text comes back unchanged in the "nothing" case.
    list.setCell(1, 2, QStringLiteral("Bügelfalte €"));
    const QString path = m_dir.filePath(QStringLiteral("again.csv"));

    // Sets row 1, column 2 and saves at once, so these cases change the file rather than only the
    // list.
    const auto writeWith = [&](const QString& text) {
        list.setCell(1, 2, text);
        QVERIFY(SaveListFile(list, path).ok());
    };
    QVERIFY(SaveListFile(list, path).ok());
    if (readFirst) {
        QVERIFY(LoadListFile(list, path).ok());
        ApplyColumnLayout(list);
    }

    switch (Between(between)) {
    case Between::Nothing:
        break;
    case Between::FileEditedOutside: {
        QByteArray bytes = readBytes(path);
        QVERIFY(bytes.contains("Dampflok"));
        // "Diesellok" is one byte longer than "Dampflok" and "961" one shorter than "1961", so the
        // file keeps its length while its contents change.
        writeBytes(path, bytes.replace("Dampflok", "Diesellok").replace("1961", "961"));
        break;
    }
    case Between::CellChanged:
        list.setCell(1, 1, QStringLiteral("Kesselwagen"));
        break;
    case Between::RowSet:
        // Only two cells are given; the check after rereading is that row 2 shows the file's
        // "E-Lok" again.
        list.setRow(2, {QStringLiteral("0002"), QStringLiteral("Schienenbus")});
        break;
    case Between::RowsCut:
        list.setRowCount(2);
        break;
    case Between::RowInserted:
        list.insertRow(1);
        break;
    case Between::RowRemoved:
        list.removeRow(1);
        break;
    case Between::ColumnsCut:
        // The file still has column 20, so rereading must bring back "1962" in row 2 although the
        // list was cut to 5 columns.
        list.setColumnCount(5);
        break;
    case Between::TabWritten:
        writeWith(QStringLiteral("vorne\thinten"));
        break;
    case Between::NoCodePageChar:
        writeWith(QStringLiteral("Lok \u03A9 1"));
        break;
    case Between::SurrogateWritten:
        // One character beyond U+FFFF is two UTF-16 code units, yet the expected text has a single
        // "?" for it.
        writeWith(QStringLiteral("Lok \U0001F682 1"));
        break;
    case Between::NulWritten:
        // The expected "Lok  1" has two blanks: the one already there and one for the NUL.
        writeWith(QStringLiteral("Lok ") + QChar(u'\0') + QStringLiteral("1"));
        break;
    }

    // Reference result: the file's current bytes fed straight to readListFileContent on a copy of
    // the changed list; LoadListFile on the list itself must match it exactly.
    ItemList fromScratch = list;
    readListFileContent(fromScratch, readBytes(path));
    ApplyColumnLayout(fromScratch);

    QVERIFY(LoadListFile(list, path).ok());
    ApplyColumnLayout(list);
    QCOMPARE(list.cell(row, column), expected);
    QCOMPARE(list.rowCount(), fromScratch.rowCount());
    QCOMPARE(list.columnCount(), fromScratch.columnCount());
    for (int r = 0; r < list.rowCount(); ++r) {
        QCOMPARE(list.row(r), fromScratch.row(r));
    }
}

void TestListFile::writingAgainGivesTheCells_data()
{
    QTest::addColumn<QString>("change");
    // The test body picks its change by comparing against these names, so a name here must match a
    // branch there.
    for (const char* change :
         {"nothing", "cell changed", "same text set again", "rows swapped",
          "row inserted, last removed", "row removed", "rows cut", "rows grown", "columns cut",
          "column grown", "TAB then plain text", "file edited outside and read"}) {
        QTest::newRow(change) << QString::fromLatin1(change);
    }
}

// A list written again after any change writes exactly what a list holding
// the same cells, never written before, writes.
void TestListFile::writingAgainGivesTheCells()
{
    QFETCH(QString, change);

    ItemList list = ItemList::empty(Layout::Vehicle);
    for (int r = 1; r <= 3; ++r) {
        list.setCell(r, 0, FormatRecordNumber(r));
        // Each row's column 2 holds ä and €, both encodable, so the first save is lossless.
        list.setCell(r, 2, QStringLiteral("Reihe %1 \u00e4\u20ac").arg(r));
    }
    const QString path = m_dir.filePath(QStringLiteral("twice.csv"));
    // The list is saved once before any change, so the final save is always a rewrite of an
    // existing file.
    QVERIFY(SaveListFile(list, path).ok());

    if (change == QLatin1String("cell changed")) {
        list.setCell(2, 2, QStringLiteral("Schienenbus"));
    } else if (change == QLatin1String("same text set again")) {
        // Setting a cell to the text it already holds must not alter what gets written.
        list.setCell(2, 2, list.cell(2, 2));
    } else if (change == QLatin1String("rows swapped")) {
        const QStringList first = list.row(1);
        list.setRow(1, list.row(3));
        list.setRow(3, first);
    } else if (change == QLatin1String("row inserted, last removed")) {
        // The row count stays: every row below the new one moved.
        list.insertRow(1);
        list.removeRow(list.rowCount() - 1);
    } else if (change == QLatin1String("row removed")) {
        list.removeRow(1);
    } else if (change == QLatin1String("rows cut")) {
        list.setRowCount(2);
    } else if (change == QLatin1String("rows grown")) {
        list.setRowCount(6);
    } else if (change == QLatin1String("columns cut")) {
        list.setColumnCount(3);
    } else if (change == QLatin1String("column grown")) {
        // Column 26 lies beyond the layout's 25, so setting it widens the list.
        list.setCell(1, 26, QStringLiteral("neu"));
    } else if (change == QLatin1String("TAB then plain text")) {
        list.setCell(1, 2, QStringLiteral("vorne\thinten"));
        // An intermediate save with a TAB cell, after which a different cell changes before the
        // final save.
        QVERIFY(SaveListFile(list, path).ok());
        list.setCell(1, 3, QStringLiteral("DB"));
    } else if (change == QLatin1String("file edited outside and read")) {
        QByteArray bytes = readBytes(path);
        writeBytes(path, bytes.replace("Reihe 2", "Baureihe 2"));
        QVERIFY(LoadListFile(list, path).ok());
    } else {
        // An unknown change name fails here instead of silently testing nothing.
        QCOMPARE(change, QStringLiteral("nothing"));
    }
    QVERIFY(SaveListFile(list, path).ok());

    // A list that has never been saved or loaded, holding the same cells; its listFileContent is
    // the byte-exact expectation.
    ItemList fresh(list.layout());
    for (int r = 0; r < list.rowCount(); ++r) {
        for (int c = 0; c < list.columnCount(); ++c) {
            fresh.setCell(r, c, list.cell(r, c));
        }
    }
    QCOMPARE(readBytes(path), listFileContent(fresh));
}

void TestListFile::cellEditsOnARowReadFromTheFile_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("texts"); // set in turn; the last one stays
    // Whether listFileContent reports that every cell could be written as it stands.
    QTest::addColumn<bool>("lossless");

    // Double quotes have no special meaning in this format; the cell must come back unchanged.
    const QString attach = QStringLiteral("\"DESC-1.txt\";\"Seite links.jpg\";\"\"");
    QTest::newRow("longer") << 2 << QStringList{QStringLiteral("Baureihe 103 mit Stromabnehmer")}
                            << true;
    QTest::newRow("shorter") << 2 << QStringList{QStringLiteral("E")} << true;
    QTest::newRow("emptied") << 2 << QStringList{QString()} << true;
    QTest::newRow("first cell") << 0 << QStringList{QStringLiteral("12")} << true;
    QTest::newRow("last cell") << 24 << QStringList{QStringLiteral("mfx")} << true;
    QTest::newRow("quotes") << 17 << QStringList{attach} << true;
    QTest::newRow("umlauts and euro")
        << 6 << QStringList{QStringLiteral("Kessling & Söhne €")} << true;
    QTest::newRow("question mark") << 2 << QStringList{QStringLiteral("?")} << true;
    // Ł and ź are not in Windows-1252 (ó is), so the written row differs from the cell.
    QTest::newRow("beyond the code page")
        << 2 << QStringList{QStringLiteral("Lok \u0141\u00f3d\u017a")} << false;
    // Only the last text set counts: after a lossy text, plain text makes the row lossless again.
    QTest::newRow("beyond the code page, then back")
        << 2 << QStringList{QStringLiteral("\u0141"), QStringLiteral("Lodz")} << true;
    QTest::newRow("TAB, then back")
        << 3 << QStringList{QStringLiteral("D\tB"), QStringLiteral("DB")} << true;
    // A NUL cannot be written as it stands, so this row is lossy too.
    QTest::newRow("NUL") << 3 << QStringList{QStringLiteral("D") + QChar(0) + u'B'} << false;
}

// A cell of a row that was read from the file changes alone: the other cells
// keep their text, and the row is written as it now reads.
void TestListFile::cellEditsOnARowReadFromTheFile()
{
    QFETCH(int, column);
    QFETCH(QStringList, texts);
    QFETCH(bool, lossless);

    // Cell c of data row r reads "<r><c> ä", e.g. row 2, column 3 is "23 ä", so any misplaced cell
    // shows up.
    QByteArray content = vehicleHeaderLine();
    QStringList before;
    for (int c = 0; c < kVehicleColumnCount; ++c) {
        before << QStringLiteral("Z%1 \u00e4").arg(c);
    }
    for (int r = 1; r <= 3; ++r) {
        for (const QString& text : before) {
            // encodeForTest writes ä as the single byte 0xE4, as Windows-1252 does.
            content += encodeForTest(QString(text).replace(u'Z', QString::number(r))) + '\t';
        }
        content += "\r\n";
    }
    const QString path = m_dir.filePath(QStringLiteral("edit.csv"));
    writeBytes(path, content);
    ItemList list = ItemList::empty(Layout::Vehicle);
    QVERIFY(LoadListFile(list, path).ok());
    // Rows 1 and 3 as read; edits to row 2 must leave them untouched.
    const QStringList row1 = list.row(1);
    const QStringList row3 = list.row(3);

    // Each text is set in turn on the same cell; only the last one must remain.
    for (const QString& text : texts) {
        list.setCell(2, column, text);
    }
    QStringList expected = list.row(1);
    expected.replace(0, row1.value(0)); // only row 2 changed
    QCOMPARE(list.row(1), row1);
    QCOMPARE(list.row(3), row3);
    QStringList row2 = before;
    for (QString& text : row2) {
        text.replace(u'Z', u'2');
    }
    row2[column] = texts.last();
    QCOMPARE(list.row(2), row2);
    QCOMPARE(list.cell(2, column), texts.last());
    // Emptiness follows the final text, also after an earlier non-empty one.
    QCOMPARE(list.cellIsEmpty(2, column), texts.last().isEmpty());

    // Starts true, so a lossy row is seen only if listFileContent itself set it to false.
    bool written = true;
    listFileContent(list, &written);
    QCOMPARE(written, lossless);
    QVERIFY(SaveListFile(list, path).ok());
    ItemList back = ItemList::empty(Layout::Vehicle);
    QVERIFY(LoadListFile(back, path).ok());
    QCOMPARE(back.row(1), row1);
    QCOMPARE(back.row(3), row3);
    // A lossy row is not compared after reloading, since its text was altered on writing; rows 1
    // and 3 are.
    if (lossless) {
        QCOMPARE(back.row(2), row2);
        QCOMPARE(readBytes(path), listFileContent(back));
    }
}

// Rows a shorter file does not reach keep what an earlier file gave them,
// also once nothing else holds that file's bytes; a copy of the list keeps
// its own cells whatever the list reads later.
void TestListFile::readingAnotherFileKeepsTheRowsItMisses()
{
    const QString longPath = m_dir.filePath(QStringLiteral("long.csv"));
    const QString shortPath = m_dir.filePath(QStringLiteral("short.csv"));
    QByteArray longContent = vehicleHeaderLine();
    // Four rows "r", "Lang r", then 24 more TABs, so each line has 25 TABs.
    for (int r = 1; r <= 4; ++r) {
        longContent += QByteArray::number(r) + "\tLang " + QByteArray::number(r) +
                       QByteArray(24, '\t') + "\r\n";
    }
    writeBytes(longPath, longContent);
    // The short file has one data row with two fields.
    writeBytes(shortPath, vehicleHeaderLine() + "9\tKurz\t\r\n");

    // Held through a pointer so the list itself can be destroyed at the end while a copy lives on.
    auto list = std::make_unique<ItemList>(ItemList::empty(Layout::Vehicle));
    QVERIFY(LoadListFile(*list, longPath).ok());
    {
        // Copied before the second load: the copy must keep the long file's rows whatever the list
        // reads afterwards.
        const ItemList copy = *list;
        QVERIFY(LoadListFile(*list, shortPath).ok());
        QCOMPARE(copy.cell(1, 1), QStringLiteral("Lang 1"));
        QCOMPARE(copy.cell(4, 1), QStringLiteral("Lang 4"));
    }
    // The long file's bytes are gone with the copy; overwrite the memory they
    // had before reading the rows.
    QByteArray noise(longContent.size(), 'x');
    // Header plus the four rows of the long file; the short file's single row does not shrink the
    // list.
    QCOMPARE(list->rowCount(), 5);
    // Row 1 takes the short file's two fields; its remaining cells are empty, as in the long file
    // too.
    QCOMPARE(list->row(1), QStringList({QStringLiteral("9"), QStringLiteral("Kurz")}) +
                               QList<QString>(kVehicleColumnCount - 2));
    for (int r = 2; r <= 4; ++r) {
        QCOMPARE(list->cell(r, 1), QStringLiteral("Lang %1").arg(r));
    }
    // The copy must outlive the original: after reset it still holds row 4 and writes header plus
    // four rows, 5 CR LF in all.
    const ItemList kept = *list;
    list.reset();
    QCOMPARE(kept.cell(4, 0), QStringLiteral("4"));
    QCOMPARE(listFileContent(kept).count("\r\n"), 5);
}

void TestListFile::unreadableFileBlocksWrites()
{
    // A directory stands in for a file that exists but cannot be read, also
    // when the tests run with the rights to read anything.
    const QString path = m_dir.filePath(QStringLiteral("LOCOMOTIVES.CSV"));
    // mkpath creates a directory at the path, so opening it as a file fails.
    QVERIFY(QDir().mkpath(path));

    ItemList list = ItemList::empty(Layout::Vehicle);
    const Status read = LoadListFile(list, path);
    QVERIFY(!read.ok());
    QVERIFY(read.message().contains(QStringLiteral("LOCOMOTIVES.CSV")));
    // The failed load leaves the empty list with its two rows.
    QCOMPARE(list.rowCount(), 2);

    const QString other = m_dir.filePath(QStringLiteral("other.csv"));
    // A list whose last read failed refuses to save elsewhere, names the unread file in its
    // message and creates nothing.
    const Status write = SaveListFile(list, other);
    QVERIFY(!write.ok());
    QVERIFY(write.message().contains(QStringLiteral("LOCOMOTIVES.CSV")));
    QVERIFY(!QFile::exists(other));

    // Once the list has been read, it can be written again.
    QVERIFY(QDir(path).removeRecursively());
    writeBytes(path, vehicleHeaderLine());
    QVERIFY(LoadListFile(list, path).ok());
    QVERIFY(SaveListFile(list, other).ok());
}

void TestListFile::damagedFileBlocksWrites_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("cutAtNul");
    QTest::addColumn<bool>("badHeader");
    QTest::addColumn<int>("overlongLines");
    const QByteArray header = vehicleHeaderLine();
    const QByteArray rows = "0001\tLok\t\r\n0002\tWagen\t\r\n";
    QTest::newRow("clean") << header + rows << false << false << 0;
    // A line wider than the layout is not counted as damage and does not block writing.
    QTest::newRow("27 fields, as an older version wrote") << header + QByteArray(27, '\t') + "\r\n"
                                                          << false << false << 0;
    // A NUL sets cutAtNul.
    QTest::newRow("NUL inside") << header + "0001\tL" + '\0' + "k\t\r\n0002\tWagen\t\r\n"
                                << true << false << 0;
    // A first line that is not a header sets badHeader.
    QTest::newRow("binary junk first")
        << QByteArray("\x7F\x45LF\x02\x01\t\x03\r\n") + rows << false << true << 0;
    // A single line of 100,000 fields counts as one overlong line; the list still keeps 25
    // columns.
    QTest::newRow("100,000 fields")
        << QByteArray("#") + QByteArray(100000, '\t') + "\r\n" + rows << false << false << 1;
}

void TestListFile::damagedFileBlocksWrites()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, cutAtNul);
    QFETCH(bool, badHeader);
    QFETCH(int, overlongLines);
    const QString path = m_dir.filePath(QStringLiteral("damaged.csv"));
    writeBytes(path, content);

    ItemList list = ItemList::empty(Layout::Vehicle);
    ListFileDamage damage;
    // Damage does not make the load fail; it is reported through damage and blocks later writes.
    QVERIFY(LoadListFile(list, path, &damage).ok());
    QCOMPARE(damage.cutAtNul, cutAtNul);
    QCOMPARE(damage.badHeader, badHeader);
    QCOMPARE(damage.overlongLines, overlongLines);
    // No line widens the list beyond its layout.
    QCOMPARE(list.columnCount(), 25);
    const bool damaged = cutAtNul || badHeader || overlongLines > 0;
    QCOMPARE(list.isWriteBlocked(), damaged);
    if (damaged) {
        QVERIFY(list.writeBlockReason().contains(QStringLiteral("damaged.csv")));
        // The blocked save must fail and leave the damaged file byte for byte as it was.
        QVERIFY(!SaveListFile(list, path).ok());
        QCOMPARE(readBytes(path), content);
        // Read again, the same file is found damaged again.
        QVERIFY(LoadListFile(list, path).ok());
        QVERIFY(list.isWriteBlocked());
    }
}

void TestListFile::failedWriteKeepsPreviousFile()
{
    const QString path = m_dir.filePath(QStringLiteral("keep.csv"));
    // An unrelated file whose contents both failing saves must leave alone.
    writeBytes(path, "previous\r\n");
    // The target's name is taken by a non-empty folder: the rename must fail.
    const QString blocked = m_dir.filePath(QStringLiteral("taken.csv"));
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inside")));
    QVERIFY(!SaveListFile(ItemList::empty(Layout::Vehicle), blocked).ok());
    // The second save fails because its directory does not exist.
    QVERIFY(!SaveListFile(ItemList::empty(Layout::Vehicle),
                          m_dir.filePath(QStringLiteral("missing/keep.csv")))
                 .ok());
    QCOMPARE(readBytes(path), QByteArray("previous\r\n"));
    // After failed saves, no file whose name continues past ".csv" may be left in the directory.
    const QStringList left = QDir(m_dir.path()).entryList({QStringLiteral("*.csv.*")}, QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

void TestListFile::nextNumber_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<qint64>("next");
    // Next is the highest number plus one: 10 + 1 = 11; "A" and the empty cell are skipped.
    QTest::newRow("gaps, letters, empty") << QStringList{"0003", "0010", "A", ""} << qint64(11);
    QTest::newRow("no numbers") << QStringList{"", "x"} << qint64(1);
    QTest::newRow("empty row only") << QStringList{""} << qint64(1);
    // No four-digit cap: 12345 gives 12346.
    QTest::newRow("more than four digits") << QStringList{"12345", "0002"} << qint64(12346);
    // "-7" and "0000" do not count, so the result is 1 as for a list without numbers.
    QTest::newRow("never zero or negative") << QStringList{"-7", "0000"} << qint64(1);
}

void TestListFile::nextNumber()
{
    QFETCH(QStringList, numbers);
    QFETCH(qint64, next);
    ItemList list = ItemList::empty(Layout::Vehicle);
    for (int i = 0; i < numbers.size(); ++i) {
        // Written from row 1, because row 0 is the header.
        list.setCell(i + 1, 0, numbers[i]);
    }
    list.setCell(0, 0, QStringLiteral("99")); // the header row never counts
    QCOMPARE(NextNumber(list), next);
}

void TestListFile::formatRecordNumber_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("text");
    // Numbers are zero-padded to four digits; longer ones, such as 12345, are kept whole.
    QTest::newRow("1") << qint64(1) << "0001";
    QTest::newRow("42") << qint64(42) << "0042";
    QTest::newRow("11") << qint64(11) << "0011";
    QTest::newRow("12345") << qint64(12345) << "12345";
}

void TestListFile::formatRecordNumber()
{
    QFETCH(qint64, number);
    QFETCH(QString, text);
    QCOMPARE(FormatRecordNumber(number), text);
}

void TestListFile::columnByHeader_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("column");
    // Matching ignores case and trailing blanks, and upper-cases umlauts too; a name without a
    // match gives -1.
    QTest::newRow("case ignored") << "ATTACH" << 17;
    QTest::newRow("trailing blanks of a caption") << "Baureihe      " << 2;
    QTest::newRow("one trailing blank") << "Preis " << 18;
    QTest::newRow("umlaut upper-cased") << QStringLiteral("LÄNGE") << 22;
    QTest::newRow("record number") << "#" << 0;
    QTest::newRow("no such column") << "Zustand" << -1;
}

void TestListFile::columnByHeader()
{
    QFETCH(QString, name);
    QFETCH(int, column);
    ItemList list = ItemList::empty(Layout::Vehicle);
    list.setCell(0, 2, QStringLiteral("Bau reihe")); // blanks in a header are ignored too
    QCOMPARE(ColumnByHeader(list, name), column);
}

// Provides main() with a QCoreApplication; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestListFile)
#include "tst_listfile.moc"
