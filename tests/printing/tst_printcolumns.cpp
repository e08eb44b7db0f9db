/*
 * Tests reading and writing the print column selection, a file named kPrintSettingsFile in a data
 * folder whose first line holds one comma-terminated flag per column. Loading turns the flags into
 * one bool per header and fills gaps with defaults. Saving rewrites the whole file from a list of
 * bools, and loading reads that list back unchanged.
 */
#include "printing/printcolumns.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "support/testfiles.h"

using namespace vm;
using namespace Qt::StringLiterals;
using vm::test::readBytes;
using vm::test::writeBytes;

namespace {

// The third of these five headers, "Attach", is the column that a missing or unreadable file
// leaves unticked.
const QStringList kHeaders = {u"#"_s, u"Art"_s, u"Attach"_s, u"Anzahl"_s, u"Preis"_s};

} // namespace

class TestPrintColumns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void load_data();
    void load();
    void missingFileGivesDefaults();
    void save();
    void unreadableFile();
};

void TestPrintColumns::load_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<bool>>("ticks");

    // Only entries ended by a comma count, and "1" ticks a column.
    QTest::newRow("one flag per column")
        << QByteArray("0,1,1,0,1,\r\n") << QList<bool>{false, true, true, false, true};
    // Columns past the stored flags are ticked, "Attach" too.
    QTest::newRow("fewer flags than columns")
        << QByteArray("0,0,\r\n") << QList<bool>{false, false, true, true, true};
    QTest::newRow("no final comma: the last entry is no flag")
        << QByteArray("0,0,0") << QList<bool>{false, false, true, true, true};
    // Flags beyond the header count are dropped.
    QTest::newRow("more flags than columns")
        << QByteArray("1,0,0,0,0,0,0,\r\n") << QList<bool>{true, false, false, false, false};
    QTest::newRow("only the first line counts")
        << QByteArray("0,1,\n1,1,1,1,1,\n") << QList<bool>{false, true, true, true, true};
    // As the expected values show, blanks or quotes around a 1 still tick the column, while "2",
    // "x" and empty entries do not.
    QTest::newRow("other texts count as unticked")
        << QByteArray("2, 1,x,\"1\",,") << QList<bool>{false, true, false, true, false};
    // An empty file ticks every column, unlike a missing file, which unticks "Attach".
    QTest::newRow("empty file") << QByteArray() << QList<bool>{true, true, true, true, true};
}

void TestPrintColumns::load()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<bool>, ticks);
    QTemporaryDir dir;
    writeBytes(QDir(dir.path()).filePath(kPrintSettingsFile), content);
    QList<bool> read;
    QVERIFY(LoadPrintColumnSelection(dir.path(), kHeaders, read).ok());
    QCOMPARE(read, ticks);
}

void TestPrintColumns::missingFileGivesDefaults()
{
    QTemporaryDir dir;
    QList<bool> ticks;
    QVERIFY(LoadPrintColumnSelection(dir.path(), kHeaders, ticks).ok());
    QCOMPARE(ticks, (QList<bool>{true, true, false, true, true}));
    // Loading the defaults creates no file.
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestPrintColumns::save()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(kPrintSettingsFile);
    writeBytes(path, "1,1,1,1,1,1,1,1,\r\nold\r\n");
    const QList<bool> ticks = {true, false, false, true, true};
    QVERIFY(SavePrintColumnSelection(dir.path(), ticks).ok());
    // The old content, extra flags and second line included, is replaced by one line: each flag as
    // "1" or "0" plus a comma, then CRLF.
    QCOMPARE(readBytes(path), QByteArray("1,0,0,1,1,\r\n"));

    QList<bool> read;
    QVERIFY(LoadPrintColumnSelection(dir.path(), kHeaders, read).ok());
    QCOMPARE(read, ticks);

    // 25 columns give 50 characters.
    QCOMPARE(writePrintColumnFlags(QList<bool>(25, false)).size(), 52);

    // A missing data folder is reported.
    QVERIFY(!SavePrintColumnSelection(dir.filePath(u"gone"_s), ticks).ok());
}

void TestPrintColumns::unreadableFile()
{
    QTemporaryDir dir;
    // A directory with the settings file's name cannot be read as a file, which makes loading
    // fail.
    QVERIFY(QDir(dir.path()).mkdir(kPrintSettingsFile));
    QList<bool> ticks;
    const Status status = LoadPrintColumnSelection(dir.path(), kHeaders, ticks);
    QVERIFY(!status.ok());
    QVERIFY(!status.message().isEmpty());
    // Even on failure, the ticks hold the same defaults as for a missing file.
    QCOMPARE(ticks, (QList<bool>{true, true, false, true, true}));
}

QTEST_GUILESS_MAIN(TestPrintColumns)
#include "tst_printcolumns.moc"
