/*
 * Tests the reference tables of producers, railway companies, decoders and function names: their
 * built-in lists, the one-entry-per-line file format, and how ReferenceTables loads, merges,
 * extends and stores them in a folder. Each test works in its own QTemporaryDir.
 * LoadReferenceTables returns a list of error messages, empty on success, while adds and stores
 * return a Status. The last tests check that a table file that could not be read, or was read only
 * in part, is refused as a write target until a reload succeeds, so its contents are kept.
 */
#include "reference/referencetables.h"
#include "reference/vocabularies.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/testfiles.h"

using namespace vm;
using vm::test::readBytes;
using vm::test::writeBytes;

class TestReferenceTables : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builtInListsAreInSortedOrder_data();
    void builtInListsAreInSortedOrder();
    void artVocabularies();
    void fileFormat_data();
    void fileFormat();
    void firstStartWritesOnlyProducers();
    void filesMergeOrReplace();
    void addToReferenceTable();
    void functionNamesAreStoredSorted();
    void unreadableFileIsNotWrittenOver_data();
    void unreadableFileIsNotWrittenOver();
    void damagedFileIsNotWrittenOver();
};

void TestReferenceTables::builtInListsAreInSortedOrder_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("count");
    // Each built-in list with its expected number of entries.
    QTest::newRow("producers") << builtInProducers() << 36;
    QTest::newRow("railway companies") << builtInRailCompanies() << 26;
    QTest::newRow("decoders") << builtInDecoders() << 9;
    QTest::newRow("function names") << defaultFunctionNames() << 41;
}

void TestReferenceTables::builtInListsAreInSortedOrder()
{
    QFETCH(QStringList, items);
    QFETCH(int, count);
    QCOMPARE(items.size(), count);
    // The stored order is the order the sorted boxes keep, umlauts included.
    QStringList sorted = items;
    // Reversing first gives sortChoices work to do. Getting the original back shows the built-in
    // list is already in the order sortChoices keeps.
    std::reverse(sorted.begin(), sorted.end());
    sortChoices(sorted);
    QCOMPARE(sorted, items);
}

void TestReferenceTables::artVocabularies()
{
    QCOMPARE(artVocabulary(0),
             QStringList({"Dampf", "Diesel", "Elektro", "Sonstige Lok", "Triebwagen"}));
    QCOMPARE(artVocabulary(1), QStringList({QStringLiteral("Güter"), "Personen", "Schlafwagen",
                                            "Speisewagen", "Spezial"}));
    QCOMPARE(artVocabulary(2).first(), QStringLiteral("Elekrisches Zubehör"));
    QCOMPARE(artVocabulary(3).size(), 18);
    // Index 4 gives the same vocabulary as index 3.
    QCOMPARE(artVocabulary(4), artVocabulary(3));
}

void TestReferenceTables::fileFormat_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    // Lines may end in CRLF, LF or a lone CR, and the last line may have no ending. An empty line
    // becomes an empty entry, and the byte 0xd6 reads as Ö.
    QTest::newRow("CR LF, empty first line") << QByteArray("\r\nDB\r\n") << QStringList{"", "DB"};
    QTest::newRow("LF, last line without end") << QByteArray("a, b\nc") << QStringList{"a, b", "c"};
    QTest::newRow("CR and umlaut") << QByteArray("\xd6"
                                                 "BB\r")
                                   << QStringList{QStringLiteral("ÖBB")};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestReferenceTables::fileFormat()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("T.CSV"));
    writeBytes(path, bytes);
    QStringList read;
    QVERIFY(readReferenceFile(path, read).ok());
    QCOMPARE(read, entries);

    // Writing ends every entry with CRLF, so the LF and CR inputs come back with CRLF endings, and
    // an empty list writes an empty file.
    QVERIFY(writeReferenceFile(path, entries).ok());
    QByteArray expected;
    for (const QString& e : entries) {
        expected += e.toLatin1() + "\r\n";
    }
    if (entries == QStringList{QStringLiteral("ÖBB")}) {
        expected = "\xd6"
                   "BB\r\n";
    }
    QCOMPARE(readBytes(path), expected);
}

void TestReferenceTables::firstStartWritesOnlyProducers()
{
    QTemporaryDir dir;
    ReferenceTables tables(dir.path());
    // In a fresh folder, loading succeeds and writes only PRODUCER.CSV, with the 36 built-in
    // entries. The 41 function names exist in memory only.
    QVERIFY(tables.LoadReferenceTables().isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"PRODUCER.CSV"});
    QCOMPARE(readBytes(tables.filePath(ReferenceTables::kProducerFile)).count("\r\n"), 36);
    QCOMPARE(tables.functionNames.size(), 41);

    // Opening the settings dialog writes the other three files.
    QVERIFY(tables.EnsureReferenceFiles().isEmpty());
    // The written files start with an empty entry, the first item of the built-in lists.
    QVERIFY(readBytes(tables.filePath(ReferenceTables::kRailCoFile)).startsWith("\r\nBR\r\n"));
    QVERIFY(readBytes(tables.filePath(ReferenceTables::kDecoderFile))
                .startsWith("\r\nDelta M\xe4\r\n"));
    const QByteArray functions = readBytes(tables.filePath(ReferenceTables::kFunctionFile));
    QVERIFY(functions.startsWith("\r\nAnfahrb. AUS\r\n"));
    QCOMPARE(functions.count("\r\n"), 41);
}

void TestReferenceTables::filesMergeOrReplace()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("PRODUCER.CSV")),
               "M\xe4rklin\r\nm\xe4rklin\r\nZeuke\r\nELECTOTRAIN\r\n");
    writeBytes(dir.filePath(QStringLiteral("RAILCO.CSV")), "DB\r\n");
    writeBytes(dir.filePath(QStringLiteral("DIGFUNCTIONS.CSV")), "Zzz\r\nAaa\r\n");
    ReferenceTables tables(dir.path());
    // Producers are merged with the built-ins: 36 plus two new entries, with case-insensitive
    // repeats dropped. Railway companies and function names are replaced by the file's entries in
    // file order. Without a decoder file, the built-ins stay.
    QVERIFY(tables.LoadReferenceTables().isEmpty());
    QCOMPARE(tables.producers.size(), 38); // 36 + "Zeuke" + "Electotren"
    QVERIFY(tables.producers.contains(QStringLiteral("Zeuke")));
    QVERIFY(tables.producers.contains(QStringLiteral("Electotren")));
    QCOMPARE(indexOfIgnoringCase(tables.producers, QStringLiteral("Electotrain")), -1);
    QCOMPARE(tables.railCompanies, QStringList{"DB"});
    QCOMPARE(tables.decoders, builtInDecoders());
    QCOMPARE(tables.functionNames, QStringList({"Zzz", "Aaa"})); // file order
}

void TestReferenceTables::addToReferenceTable()
{
    QTemporaryDir dir;
    ReferenceTables tables(dir.path());
    QString text = QStringLiteral("  Zeuke ");
    bool added = false;
    // The text is trimmed in place and appended to both the list and the end of the file, and
    // added reports that it was new.
    QVERIFY(
        tables.AddToReferenceTable(tables.producers, text, ReferenceTables::kProducerFile, &added)
            .ok());
    QVERIFY(added);
    QCOMPARE(text, QStringLiteral("Zeuke"));
    QCOMPARE(tables.producers.last(), QStringLiteral("Zeuke"));
    QVERIFY(
        readBytes(tables.filePath(ReferenceTables::kProducerFile)).endsWith("Wiking\r\nZeuke\r\n"));

    text = QStringLiteral("roco");
    // An entry already present in another case is not added again, so the count stays at 37.
    QVERIFY(
        tables.AddToReferenceTable(tables.producers, text, ReferenceTables::kProducerFile, &added)
            .ok());
    QVERIFY(!added);
    QCOMPARE(tables.producers.size(), 37);
}

void TestReferenceTables::functionNamesAreStoredSorted()
{
    QTemporaryDir dir;
    ReferenceTables tables(dir.path());
    tables.LoadReferenceTables();
    // Of these names, only one is new to the 41 defaults, giving 42. The list is kept sorted, with
    // it at index 1 after the leading empty entry, and the file matches memory.
    QVERIFY(tables.storeFunctionNames({"Licht", "sound", "Abblendlicht", " Licht <w>", ""}).ok());
    QCOMPARE(tables.functionNames.size(), 42);
    QCOMPARE(tables.functionNames.value(1), QStringLiteral("Abblendlicht"));
    QStringList onDisk;
    QVERIFY(readReferenceFile(tables.filePath(ReferenceTables::kFunctionFile), onDisk).ok());
    QCOMPARE(onDisk, tables.functionNames);
}

void TestReferenceTables::unreadableFileIsNotWrittenOver_data()
{
    // The file of the table and the table (none: the function names).
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("table");
    QTest::newRow("producers") << "PRODUCER.CSV" << 0;
    QTest::newRow("railway companies") << "RAILCO.CSV" << 1;
    QTest::newRow("decoders") << "DECODER.CSV" << 2;
    QTest::newRow("function names") << "DIGFUNCTIONS.CSV" << -1;
}

void TestReferenceTables::unreadableFileIsNotWrittenOver()
{
    QFETCH(QString, file);
    QFETCH(int, table);
    QTemporaryDir dir;
    // A table file that cannot be read at start-up (here: a folder of that
    // name) and can be written later: what it holds must not be replaced by
    // the built-in entries.
    QVERIFY(QDir(dir.path()).mkpath(file));
    ReferenceTables tables(dir.path());
    // Loading reports one error for the unreadable table. The folder is then replaced by a real
    // file that the tables have not read.
    QCOMPARE(tables.LoadReferenceTables().size(), 1);
    QVERIFY(QDir(dir.filePath(file)).removeRecursively());
    writeBytes(dir.filePath(file), "Alt\r\n");

    // Maps the table column to its list and file. A table of -1 goes through storeFunctionNames
    // instead.
    const std::pair<QStringList*, const char16_t*> tableFiles[] = {
        {&tables.producers, ReferenceTables::kProducerFile},
        {&tables.railCompanies, ReferenceTables::kRailCoFile},
        {&tables.decoders, ReferenceTables::kDecoderFile},
    };
    const auto add = [&](const QString& name) {
        if (table < 0) {
            return tables.storeFunctionNames({name});
        }
        QString text = name;
        return tables.AddToReferenceTable(*tableFiles[table].first, text, tableFiles[table].second);
    };
    // The add is refused with a message naming the file, and the file keeps its bytes.
    const Status refused = add(QStringLiteral("Neuer Eintrag"));
    QVERIFY(!refused);
    QVERIFY2(refused.message().contains(file), qPrintable(refused.message()));
    QCOMPARE(readBytes(dir.filePath(file)), QByteArray("Alt\r\n"));
    // Nothing new: no complaint.
    QVERIFY(add(QStringLiteral("Neuer Eintrag")).ok());
    QCOMPARE(readBytes(dir.filePath(file)), QByteArray("Alt\r\n"));

    // Once the file has been read, it is written as before.
    QVERIFY(tables.ReloadReferenceTables().isEmpty());
    QVERIFY(add(QStringLiteral("Noch einer")).ok());
    QStringList onDisk;
    QVERIFY(readReferenceFile(dir.filePath(file), onDisk).ok());
    QVERIFY(onDisk.contains(QStringLiteral("Alt")));
    QVERIFY(onDisk.contains(QStringLiteral("Noch einer")));
}

void TestReferenceTables::damagedFileIsNotWrittenOver()
{
    // A NUL ends what can be read: the entries after it must not be lost by
    // writing the table over the file.
    QTemporaryDir dir;
    // The length argument keeps all 21 bytes, including the embedded NUL.
    const QByteArray damaged("Alt\r\n\0Nach der Null\r\n", 21);
    writeBytes(dir.filePath(QStringLiteral("PRODUCER.CSV")), damaged);
    ReferenceTables tables(dir.path());
    const QStringList errors = tables.LoadReferenceTables();
    QCOMPARE(errors.size(), 1);
    // Loading reports one error, saying the file is damaged. After that, adding to the table is
    // refused and the bytes on disk stay the same.
    QVERIFY2(errors.first().contains(QStringLiteral("beschädigt")), qPrintable(errors.first()));
    QString text = QStringLiteral("Neuer Hersteller");
    QVERIFY(!tables.AddToReferenceTable(tables.producers, text, ReferenceTables::kProducerFile));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("PRODUCER.CSV"))), damaged);
}

QTEST_GUILESS_MAIN(TestReferenceTables)
#include "tst_referencetables.moc"
