/*
 * Tests for Record: copying a record to and from a list row, reading and writing its settings
 * file, and storeRecord. storeRecord reads the list file into the given list, picks the row and
 * the number, writes the DESC- description and CFG- settings files named by a time stamp, and
 * saves the list. The tests check numbering, reuse of file names, and stamp clashes. They also
 * check that a failure leaves the list in memory, the files on disk and the record as they were,
 * so a retry writes once. Each store test works in its own QTemporaryDir.
 */
#include "collection/listfile.h"
#include "collection/record.h"
#include "common/atomicfile.h"
#include "common/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vm;

Q_DECLARE_METATYPE(vm::Layout)

namespace {

// Every field differs from an empty record, so the round trip compares real data; vehicle-only
// fields are set only for Layout::Vehicle.
Record sampleRecord(Layout layout)
{
    Record r;
    r.number = "0003";
    r.art = "E-Lok";
    r.series = "BR 103";
    r.epoch = "IV";
    r.scale = "H0";
    r.producer = "Hersteller A";
    r.articleNumber = "12 345";
    if (layout == Layout::Vehicle) {
        r.railCompany = "DB";
        r.decoder = "mfx";
        r.address = "03";
        r.light = "F0";
        r.digitalFormat = "DCC";
        r.functions[1] = "Horn";
        r.functions[4] = "Rangiergang";
    }
    r.condition = "2 gut";
    r.ovp = true;
    r.price = "129,00";
    r.catalogueValue = "150,00";
    r.length = "23,5";
    r.quantity = "1";
    r.date = "01.02.2024";
    r.year = "1975";
    r.descriptionFile = "DESC-20240101-101010.txt";
    r.pictures = {"a_20240101-101010.jpg", "Bild 2.jpg"};
    r.sparePartPath = R"(C:\Teile\x.pdf)";
    return r;
}

// Each test uses its own hour, so the stamps in DESC- and CFG- names are known; at(10, 0, 0) gives
// a stamp ending in 100000.
QDateTime at(int h, int m, int s)
{
    return QDateTime(QDate(2024, 3, 1), QTime(h, m, s));
}

QByteArray fileBytes(const QString& path)
{
    QByteArray content;
    readWholeFile(path, content);
    return content;
}

// A list file with records numbered as given (empty cells otherwise).
void writeList(const QString& path, Layout layout, const QStringList& numbers)
{
    ItemList list = ItemList::empty(layout);
    for (int i = 0; i < numbers.size(); ++i) {
        list.setCell(i + 1, 0, numbers[i]);
        list.setCell(i + 1, 1, QStringLiteral("Art %1").arg(i + 1));
    }
    // A failed save counts as a test failure but only returns from this helper.
    QVERIFY(SaveListFile(list, path));
}

} // namespace

class TestRecord : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowRoundTrip_data();
    void rowRoundTrip();
    void rowReadsRawCells();
    void dateOnlyWhenAsked();

    void settingsKeepOtherKeys();
    void settingsReading();

    void storeFirstRecord_data();
    void storeFirstRecord();
    void storeAppendsAfterHighest();
    void secondStoreKeepsDescription();
    void storeMissingNumberAppends();
    void storeNonNumberRefuses();
    void storeSameSecondGetsDistinctNames();
    void storeRefusesUnsafeDescriptionName();
    void failedStoreLeavesTheListAsItWas_data();
    void failedStoreLeavesTheListAsItWas();
    void failedStoreChangesNoFile_data();
    void failedStoreChangesNoFile();
    void firstItemThatIsNoDescriptionIsKept_data();
    void firstItemThatIsNoDescriptionIsKept();
    void emptyLastLineIsNoRecord();
    void damagedListIsNotStored();
};

void TestRecord::rowRoundTrip_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::newRow("vehicle") << Layout::Vehicle;
    QTest::newRow("accessory") << Layout::Accessory;
}

// The record written to row 1 must read back equal. OVP true is written as X, the series goes to
// Bezeichnung for accessories and to Baureihe for vehicles, and function n goes to column Fn.
void TestRecord::rowRoundTrip()
{
    QFETCH(Layout, layout);
    ItemList list = ItemList::empty(layout);
    const Record record = sampleRecord(layout);
    recordToRow(record, list, 1, true);
    QCOMPARE(list.cell(0, 0), "#"); // header untouched
    QCOMPARE(recordFromRow(list, 1), record);
    QCOMPARE(list.cell(1, ColumnByHeader(list, "OVP")), "X");
    if (layout == Layout::Accessory) {
        QCOMPARE(list.cell(1, ColumnByHeader(list, "Bezeichnung")), "BR 103");
        // The hidden "Bahnver." column of accessories is never written.
        Record withCompany = record;
        withCompany.railCompany = "DB";
        recordToRow(withCompany, list, 1, true);
        QCOMPARE(list.cell(1, ColumnByHeader(list, "Bahnver.")), QString());
    } else {
        QCOMPARE(list.cell(1, ColumnByHeader(list, "Baureihe")), "BR 103");
        QCOMPARE(list.cell(1, ColumnByHeader(list, "F4")), "Rangiergang");
    }
}

// Cells are taken as they are: only an exact X ticks OVP, blanks inside a cell are kept, and a row
// alone leaves sound false.
void TestRecord::rowReadsRawCells()
{
    ItemList list = ItemList::empty(Layout::Vehicle);
    list.setCell(1, ColumnByHeader(list, "OVP"), "x");
    list.setCell(1, ColumnByHeader(list, "Zust."), " 3 ");
    const Record r = recordFromRow(list, 1);
    QVERIFY(!r.ovp); // only exactly "X" ticks OVP
    QCOMPARE(r.condition, " 3 ");
    QVERIFY(r.functions[0].isEmpty());
    QVERIFY(!r.sound);
}

void TestRecord::dateOnlyWhenAsked()
{
    ItemList list = ItemList::empty(Layout::Vehicle);
    const int dateColumn = ColumnByHeader(list, "Datum");
    list.setCell(1, dateColumn, "old");
    Record r = sampleRecord(Layout::Vehicle);
    // With the last argument false the date column keeps its old value; with true it takes the
    // record's date.
    recordToRow(r, list, 1, false);
    QCOMPARE(list.cell(1, dateColumn), "old");
    recordToRow(r, list, 1, true);
    QCOMPARE(list.cell(1, dateColumn), "01.02.2024");
}

// Only the record's own keys are rewritten: Extra and the whole Andere section stay. Each function
// key is written up to at least Function20, empty when the record has no text for it, and flags
// are written as 0 or 1. The first Function0 value is not written, so the file keeps its own; the
// plain value written later reads back.
void TestRecord::settingsKeepOtherKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("CFG-1.txt");
    QVERIFY(writeFileAtomically(path, "[Digital]\r\nFunction0=Licht vorn\r\nFunction5=alt\r\n"
                                      "Extra=bleibt\r\n[Andere]\r\nK=V\r\n"));
    Record r;
    r.functions[0] = "F0 Licht <>";
    r.functions[6] = "Pfeife";
    r.hla = true;
    r.inSet = true;
    QVERIFY(writeRecordSettings(path, r));

    IniFile ini(path);
    QVERIFY(ini.load());
    QCOMPARE(ini.value("Digital", "Function0"), "Licht vorn"); // not written
    QCOMPARE(ini.value("Digital", "Function5"), QString());    // written empty
    QVERIFY(ini.contains("Digital", "Function20"));
    QCOMPARE(ini.value("Digital", "Function6"), "Pfeife");
    QCOMPARE(ini.value("Digital", "Extra"), "bleibt");
    QCOMPARE(ini.value("Andere", "K"), "V");
    QCOMPARE(ini.value("Sound", "Sound"), "0");
    QCOMPARE(ini.value("HLA", "HLA"), "1");
    QCOMPARE(ini.value("Light", "LED"), "0");
    QCOMPARE(ini.value("Misc", "SET"), "1");

    r.functions[0] = "Spitzenlicht";
    QVERIFY(writeRecordSettings(path, r));
    Record back;
    QVERIFY(readRecordSettings(path, back));
    QCOMPARE(back.functions[0], "Spitzenlicht");
    QCOMPARE(back.functions[6], "Pfeife");
    QVERIFY(back.hla && back.inSet && !back.sound && !back.led);
}

// A missing file counts as success and resets the record's settings fields. A flag reads true for
// any non-zero number, even with blanks around it (-1, " 2 "), and false for text such as ja.
void TestRecord::settingsReading()
{
    QTemporaryDir dir;
    Record r;
    r.sound = true;
    r.functions[7] = "x";
    QVERIFY(readRecordSettings(dir.filePath("missing.txt"), r));
    QVERIFY(!r.sound);
    QVERIFY(r.functions[7].isEmpty());

    const QString path = dir.filePath("CFG-2.txt");
    QVERIFY(writeFileAtomically(path, "[Sound]\r\nSound=-1\r\n[HLA]\r\nHLA=ja\r\n"
                                      "[Light]\r\nLED=0\r\n[Misc]\r\nSET= 2 \r\n"));
    QVERIFY(readRecordSettings(path, r));
    QVERIFY(r.sound);
    QVERIFY(!r.hla);
    QVERIFY(!r.led);
    QVERIFY(r.inSet);
}

void TestRecord::storeFirstRecord_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("listFileExists");
    QTest::newRow("vehicle, no file") << Layout::Vehicle << false;
    QTest::newRow("vehicle, empty file") << Layout::Vehicle << true;
    QTest::newRow("accessory") << Layout::Accessory << true;
}

// With no number the record is new even though isNew is false. It gets 0001 in row 1 and a DESC-
// file with the stamp of the given time holding the description bytes; the CFG- file with that
// stamp is written for vehicles only.
void TestRecord::storeFirstRecord()
{
    QFETCH(Layout, layout);
    QFETCH(bool, listFileExists);
    QTemporaryDir dir;
    const QString listPath = dir.filePath("LIST.txt");
    if (listFileExists) {
        writeList(listPath, layout, {});
    }
    ItemList list = ItemList::empty(layout);
    Record r = sampleRecord(layout);
    r.number.clear();
    r.descriptionFile.clear();
    r.functions[5] = "Glocke";
    // After the record come isNew, whether the date was changed, the description bytes and the
    // time used for file names.
    const StoreResult result =
        storeRecord(list, listPath, dir.path(), r, false, true, "{\\rtf1 Text}", at(10, 0, 0));
    QVERIFY2(result.status, qPrintable(result.status.message()));
    QVERIFY(result.wasNew);
    QCOMPARE(result.targetRow, 1);
    QCOMPARE(r.number, "0001");
    QCOMPARE(r.descriptionFile, "DESC-20240301-100000.txt");
    QCOMPARE(fileBytes(dir.filePath(r.descriptionFile)), "{\\rtf1 Text}");
    QCOMPARE(QFileInfo::exists(dir.filePath("CFG-20240301-100000.txt")), layout == Layout::Vehicle);

    ItemList reread(layout);
    QVERIFY(LoadListFile(reread, listPath));
    ApplyColumnLayout(reread);
    QCOMPARE(reread.rowCount(), 2);
    QCOMPARE(reread.cell(1, 0), "0001");
    QCOMPARE(reread.cell(0, 0), "#");
    QCOMPARE(recordFromRow(reread, 1).descriptionFile, r.descriptionFile);
}

// The list file is read into list first, so the new record gets 0008, one above the highest number
// 0007, and is appended at row 4 with the three rows before it in file order.
void TestRecord::storeAppendsAfterHighest()
{
    QTemporaryDir dir;
    const QString listPath = dir.filePath("LIST.txt");
    writeList(listPath, Layout::Vehicle, {"0003", "0007", "0002"});
    ItemList list = ItemList::empty(Layout::Vehicle);
    Record r = sampleRecord(Layout::Vehicle);
    r.number.clear();
    r.descriptionFile.clear();
    const StoreResult result =
        storeRecord(list, listPath, dir.path(), r, true, false, {}, at(11, 0, 0));
    QVERIFY2(result.status, qPrintable(result.status.message()));
    QCOMPARE(result.targetRow, 4);
    QCOMPARE(r.number, "0008");
    QCOMPARE(list.cell(4, 0), "0008");
    QCOMPARE(list.cell(2, 0), "0007");
    QCOMPARE(list.cell(2, 1), "Art 2");
}

// Storing the same record again must overwrite its description file rather than add a new file or
// a new row.
void TestRecord::secondStoreKeepsDescription()
{
    QTemporaryDir dir;
    const QString listPath = dir.filePath("LIST.txt");
    ItemList list = ItemList::empty(Layout::Vehicle);
    Record r = sampleRecord(Layout::Vehicle);
    r.number.clear();
    r.descriptionFile.clear();
    QVERIFY(storeRecord(list, listPath, dir.path(), r, true, false, "eins", at(12, 0, 0)).status);
    const QString name = r.descriptionFile;

    r.art = "Dampflok";
    r.date = "02.03.2024";
    const StoreResult second =
        storeRecord(list, listPath, dir.path(), r, false, false, "zwei", at(12, 5, 0));
    QVERIFY2(second.status, qPrintable(second.status.message()));
    QVERIFY(!second.wasNew);
    QCOMPARE(second.targetRow, 1);
    QCOMPARE(r.descriptionFile, name);
    QCOMPARE(fileBytes(dir.filePath(name)), "zwei");
    QCOMPARE(QDir(dir.path()).entryList({"DESC-*"}, QDir::Files).size(), 1);

    ItemList reread(Layout::Vehicle);
    QVERIFY(LoadListFile(reread, listPath));
    QCOMPARE(reread.rowCount(), 2);
    QCOMPARE(reread.cell(1, ColumnByHeader(reread, "Art")), "Dampflok");
    // Datum is only written when the date was changed in the editor.
    QCOMPARE(reread.cell(1, ColumnByHeader(reread, "Datum")), QString());

    // A description the editor could not read is left as it is on disk.
    r.art = "Tenderlok";
    // The last argument false means the editor could not read the description, so the file keeps
    // its bytes while the row is still updated.
    QVERIFY(
        storeRecord(list, listPath, dir.path(), r, false, false, {}, at(12, 9, 0), false).status);
    QCOMPARE(fileBytes(dir.filePath(name)), "zwei");
    QCOMPARE(list.cell(1, ColumnByHeader(list, "Art")), "Tenderlok");
}

// A number that is not in the list file does not fail: the record keeps 0005, is appended after
// the two existing rows, and the notice names the number.
void TestRecord::storeMissingNumberAppends()
{
    QTemporaryDir dir;
    const QString listPath = dir.filePath("LIST.txt");
    writeList(listPath, Layout::Vehicle, {"0001", "0002"});
    ItemList list = ItemList::empty(Layout::Vehicle);
    Record r = sampleRecord(Layout::Vehicle);
    r.number = "0005";
    const StoreResult result =
        storeRecord(list, listPath, dir.path(), r, false, false, "x", at(13, 0, 0));
    QVERIFY2(result.status, qPrintable(result.status.message()));
    QCOMPARE(result.targetRow, 3);
    QVERIFY(result.notice.contains("0005"));

    ItemList reread(Layout::Vehicle);
    QVERIFY(LoadListFile(reread, listPath));
    QCOMPARE(reread.row(0), layoutHeaders(Layout::Vehicle));
    QCOMPARE(reread.rowCount(), 4);
    QCOMPARE(reread.cell(1, 1), "Art 1");
    QCOMPARE(reread.cell(2, 1), "Art 2");
    QCOMPARE(reread.cell(3, 0), "0005");
}

// One row whose number is not a number makes storeRecord refuse before it writes anything; a
// record number such as x1 is refused the same way.
void TestRecord::storeNonNumberRefuses()
{
    QTemporaryDir dir;
    const QString listPath = dir.filePath("LIST.txt");
    writeList(listPath, Layout::Vehicle, {"0001", "zwei", "0003"});
    const QByteArray before = fileBytes(listPath);
    ItemList list = ItemList::empty(Layout::Vehicle);
    Record r = sampleRecord(Layout::Vehicle);
    r.number = "0001";
    r.descriptionFile.clear();
    const StoreResult result =
        storeRecord(list, listPath, dir.path(), r, false, false, "x", at(14, 0, 0));
    QVERIFY(!result.status);
    QVERIFY(result.status.message().startsWith("\"zwei\" ist keine gültige Datensatznummer."));
    QCOMPARE(fileBytes(listPath), before);
    QCOMPARE(QDir(dir.path()).entryList({"DESC-*", "CFG-*"}, QDir::Files), QStringList());

    r.number = "x1";
    QVERIFY(!storeRecord(list, listPath, dir.path(), r, false, false, "x", at(14, 0, 0)).status);
    QCOMPARE(fileBytes(listPath), before);
}

// A stamp is used only when both its DESC- and its CFG- name are free. The first store skips the
// taken stamp and moves one second on, and the second store, made at the same time, moves one
// second more.
void TestRecord::storeSameSecondGetsDistinctNames()
{
    QTemporaryDir dir;
    const QString listPath = dir.filePath("LIST.txt");
    // Another record's settings file already uses the first time stamp.
    QVERIFY(writeFileAtomically(dir.filePath("CFG-20240301-150000.txt"), "[Digital]\r\n"));
    ItemList list = ItemList::empty(Layout::Vehicle);
    QStringList names;
    for (int i = 0; i < 2; ++i) {
        Record r = sampleRecord(Layout::Vehicle);
        r.number.clear();
        r.descriptionFile.clear();
        QVERIFY(storeRecord(list, listPath, dir.path(), r, true, false, QByteArray::number(i),
                            at(15, 0, 0))
                    .status);
        names << r.descriptionFile;
    }
    QCOMPARE(names, QStringList({"DESC-20240301-150001.txt", "DESC-20240301-150002.txt"}));
    QCOMPARE(fileBytes(dir.filePath(names[0])), "0");
    QCOMPARE(fileBytes(dir.filePath("CFG-20240301-150000.txt")), "[Digital]\r\n");
}

// A description name leading out of the data folder is refused, and nothing is written, not even
// the list file.
void TestRecord::storeRefusesUnsafeDescriptionName()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("DATA"));
    const QString data = dir.filePath("DATA");
    const QString listPath = data + "/LIST.txt";
    ItemList list = ItemList::empty(Layout::Vehicle);
    Record r = sampleRecord(Layout::Vehicle);
    r.descriptionFile = "../DESC-evil.txt";
    QVERIFY(!storeRecord(list, listPath, data, r, true, false, "x", at(16, 0, 0)).status);
    QVERIFY(!QFileInfo::exists(dir.filePath("DESC-evil.txt")));
    QVERIFY(!QFileInfo::exists(listPath));
}

void TestRecord::failedStoreLeavesTheListAsItWas_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("settingsFail"); // else the list file cannot be written
    QTest::newRow("new record, list file") << true << false;
    QTest::newRow("existing record, list file") << false << false;
    QTest::newRow("new record, record settings") << true << true;
}

// After a failure the list in memory must equal its earlier state, so the retry adds the record
// only once.
void TestRecord::failedStoreLeavesTheListAsItWas()
{
    QFETCH(bool, isNew);
    QFETCH(bool, settingsFail);
    QTemporaryDir dir;
    // The list file lies in a folder that is missing until the retry, or its
    // record settings file cannot be read (a folder of that name).
    const QString folder = dir.filePath(settingsFail ? "." : "later");
    const QString listPath = folder + "/LIST.txt";
    // A folder with the name of the settings file for the sample record's description makes that
    // settings file unreadable.
    if (settingsFail) {
        writeList(listPath, Layout::Vehicle, {"0001"});
        QVERIFY(QDir(dir.path()).mkdir("CFG-20240101-101010.txt"));
    }
    ItemList list = ItemList::empty(Layout::Vehicle);
    list.setCell(1, 0, "0001");
    list.setCell(1, 1, "Art 1");
    const ItemList before = list;

    Record r = sampleRecord(Layout::Vehicle);
    r.number = isNew ? "0002" : "0001";
    QVERIFY(!storeRecord(list, listPath, dir.path(), r, isNew, false, "x", at(17, 0, 0)).status);
    QCOMPARE(list.rowCount(), before.rowCount());
    for (int row = 0; row < list.rowCount(); ++row) {
        QCOMPARE(list.row(row), before.row(row));
    }

    // Storing again once the cause is gone writes the record once.
    if (settingsFail) {
        QVERIFY(QDir(dir.path()).rmdir("CFG-20240101-101010.txt"));
    } else {
        QVERIFY(QDir(dir.path()).mkdir("later"));
    }
    const StoreResult retry =
        storeRecord(list, listPath, dir.path(), r, isNew, false, "x", at(17, 0, 1));
    QVERIFY2(retry.status, qPrintable(retry.status.message()));
    ItemList reread(Layout::Vehicle);
    QVERIFY(LoadListFile(reread, listPath));
    // The header and 0001, plus the new record when isNew is true.
    QCOMPARE(reread.rowCount(), isNew ? 3 : 2);
    QCOMPARE(reread.cell(1, 0), "0001");
    QCOMPARE(reread.cell(reread.rowCount() - 1, 0), r.number);
    QCOMPARE(reread.cell(reread.rowCount() - 1, ColumnByHeader(reread, "Baureihe")), "BR 103");
}

void TestRecord::failedStoreChangesNoFile_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::newRow("existing record") << false;
    QTest::newRow("new record") << true;
}

void TestRecord::failedStoreChangesNoFile()
{
    // The description and record settings are ready to be written, but the
    // list file cannot be: its folder does not exist.
    QFETCH(bool, isNew);
    QTemporaryDir dir;
    const QDir data(dir.path());
    const QString description = "DESC-20240101-101010.txt";
    const QString settings = "CFG-20240101-101010.txt";
    QVERIFY(writeFileAtomically(data.filePath(description), "alt"));
    QVERIFY(writeFileAtomically(data.filePath(settings), "[Digital]\r\nFunction5=Pfiff\r\n"));
    const QStringList filesBefore = data.entryList(QDir::Files);

    ItemList list = ItemList::empty(Layout::Vehicle);
    list.setCell(1, 0, "0003");
    Record r = sampleRecord(Layout::Vehicle);
    r.functions[5] = "Glocke";
    if (isNew) {
        r.number = "0004";
        r.descriptionFile.clear();
    }
    const StoreResult result = storeRecord(list, dir.filePath("missing/LIST.txt"), dir.path(), r,
                                           isNew, false, "neu", at(18, 0, 0));
    QVERIFY(!result.status);
    // No file may be added, removed or changed: the old description keeps its bytes and the
    // settings file keeps Function5, although the record has new text for both.
    QCOMPARE(data.entryList(QDir::Files), filesBefore);
    QCOMPARE(fileBytes(data.filePath(description)), "alt");
    QCOMPARE(fileBytes(data.filePath(settings)), "[Digital]\r\nFunction5=Pfiff\r\n");
    // The record keeps what it had, so a second attempt starts afresh.
    QCOMPARE(r.descriptionFile, isNew ? QString() : description);
}

void TestRecord::firstItemThatIsNoDescriptionIsKept_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("picture") << "BR 01_20200101-101010.jpg" << QByteArray("\xFF\xD8\xFF\xE0JFIF");
    QTest::newRow("list file") << "WAGGONS.CSV" << QByteArray("#\tArt\t\r\n0001\tWagen\t\r\n");
    QTest::newRow("reference table") << "PRODUCER.CSV" << QByteArray("Hersteller A\r\n");
    // These two rows check the content, since their names alone do not mark them as
    // non-descriptions.
    QTest::newRow("picture content") << "notiz.txt" << QByteArray("\x89PNG\r\n\x1A\n");
    QTest::newRow("binary content") << "daten.bin" << QByteArray("ab\0cd", 5);
}

// A description name that points at a file which is not a description is moved to the front of the
// pictures with its bytes untouched, and a new stamped DESC- file takes the text; the reread row
// shows the same.
void TestRecord::firstItemThatIsNoDescriptionIsKept()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(writeFileAtomically(dir.filePath(name), content));
    const QString listPath = dir.filePath("LOCOMOTIVES.CSV");
    writeList(listPath, Layout::Vehicle, {"0001"});
    ItemList list = ItemList::empty(Layout::Vehicle);
    Record r = sampleRecord(Layout::Vehicle);
    r.number = "0001";
    r.descriptionFile = name;
    r.pictures = {"zweites.jpg"};
    const StoreResult result =
        storeRecord(list, listPath, dir.path(), r, false, false, "Text", at(19, 0, 0));
    QVERIFY2(result.status, qPrintable(result.status.message()));
    QCOMPARE(fileBytes(dir.filePath(name)), content);
    QCOMPARE(r.descriptionFile, "DESC-20240301-190000.txt");
    QCOMPARE(fileBytes(dir.filePath(r.descriptionFile)), "Text");
    QCOMPARE(r.pictures, QStringList({name, "zweites.jpg"}));

    ItemList reread(Layout::Vehicle);
    QVERIFY(LoadListFile(reread, listPath));
    const Record stored = recordFromRow(reread, 1);
    QCOMPARE(stored.descriptionFile, r.descriptionFile);
    QCOMPARE(stored.pictures, r.pictures);
}

// A trailing line break loads as an empty fourth row. An existing record is still found in row 1,
// and a new record takes the empty row 3 rather than adding a fifth row.
void TestRecord::emptyLastLineIsNoRecord()
{
    QTemporaryDir dir;
    const QString listPath = dir.filePath("LIST.txt");
    writeList(listPath, Layout::Vehicle, {"0001", "0002"});
    {
        QFile file(listPath);
        QVERIFY(file.open(QIODevice::Append));
        file.write("\r\n");
    }
    ItemList list = ItemList::empty(Layout::Vehicle);
    QVERIFY(LoadListFile(list, listPath));
    QCOMPARE(list.rowCount(), 4);

    Record r = recordFromRow(list, 1);
    r.series = "BR 50";
    StoreResult result = storeRecord(list, listPath, dir.path(), r, false, false, "", at(20, 0, 0));
    QVERIFY2(result.status, qPrintable(result.status.message()));
    QCOMPARE(result.targetRow, 1);
    QVERIFY(!result.wasNew);
    QCOMPARE(r.number, "0001");

    // A new record takes the empty row.
    Record added = sampleRecord(Layout::Vehicle);
    added.number = "0003";
    added.descriptionFile.clear();
    result = storeRecord(list, listPath, dir.path(), added, true, false, "", at(20, 0, 1));
    QVERIFY2(result.status, qPrintable(result.status.message()));
    QCOMPARE(result.targetRow, 3);

    ItemList reread(Layout::Vehicle);
    QVERIFY(LoadListFile(reread, listPath));
    QCOMPARE(reread.rowCount(), 4);
    QStringList numbers;
    for (int row = 1; row < reread.rowCount(); ++row) {
        numbers << reread.cell(row, 0);
    }
    QCOMPARE(numbers, QStringList({"0001", "0002", "0003"}));
    QCOMPARE(reread.cell(1, 2), "BR 50");
}

// The first character of 0002 is set to a zero byte. storeRecord must refuse with a message about
// damage, keep the file's bytes and write no description file.
void TestRecord::damagedListIsNotStored()
{
    QTemporaryDir dir;
    const QString listPath = dir.filePath("LIST.txt");
    writeList(listPath, Layout::Vehicle, {"0001", "0002", "0003"});
    QByteArray bytes = fileBytes(listPath);
    bytes[bytes.indexOf("0002")] = '\0';
    QVERIFY(writeFileAtomically(listPath, bytes));

    ItemList list = ItemList::empty(Layout::Vehicle);
    Record r = sampleRecord(Layout::Vehicle);
    r.number = "0001";
    const StoreResult result =
        storeRecord(list, listPath, dir.path(), r, false, false, "x", at(21, 0, 0));
    QVERIFY(!result.status);
    QVERIFY2(result.status.message().contains("beschädigt"), qPrintable(result.status.message()));
    QCOMPARE(fileBytes(listPath), bytes);
    QVERIFY(!QFileInfo::exists(dir.filePath(r.descriptionFile)));
}

QTEST_GUILESS_MAIN(TestRecord)
#include "tst_record.moc"
