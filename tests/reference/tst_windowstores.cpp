/*
 * Checks the window stores and the column width text helpers. Most tests fill a FormSnapshot
 * through the property converters and save it with one store. They then restore it into a snapshot
 * of the current window and convert the restored properties back for comparison. The language and
 * settings tests also work directly on an IniFile in memory. The last two tests pin the exact text
 * format of column widths and how bad or short text falls back to given defaults.
 */
#include "reference/columnwidths.h"
#include "reference/windowstores.h"

#include <QTemporaryDir>
#include <QTest>

#include "support/testfiles.h"

using namespace vm;
using namespace Qt::StringLiterals;
using vm::test::readBytes;

namespace {

// Shared placement and screen size, so the saved file and the current window match unless a test
// changes them.
FormSnapshot mainWindow()
{
    FormSnapshot form;
    form.placement.left = 10;
    form.placement.top = 20;
    form.placement.right = 1010;
    form.placement.bottom = 720;
    form.screenWidth = 1280;
    form.screenHeight = 1024;
    return form;
}

} // namespace

class TestWindowStores : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columnWidthKeyTexts();
    void mainWindowRoundTrip();
    void languageFile();
    void settingsOptions();
    void writeColumnWidthsText();
    void readColumnWidthsText_data();
    void readColumnWidthsText();
};

void TestWindowStores::columnWidthKeyTexts()
{
    // One expected key length per table entry; a table with more entries than this list would
    // index past its end.
    const QList<qsizetype> lengths = {11, 11, 14, 13};
    QStringList names;
    for (int i = 0; i < kColumnWidthValueCount; ++i) {
        const QString key = kColumnWidthValues[i].keyText;
        QCOMPARE(key.size(), lengths[i]);
        for (const QChar c : key) {
            QVERIFY2((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'), qPrintable(key));
        }
        names.append(kColumnWidthValues[i].name);
    }
    // Removing duplicates and then comparing the count with the table size proves every name in
    // the table is distinct.
    names.removeDuplicates();
    QCOMPARE(names.size(), kColumnWidthValueCount);
}

void TestWindowStores::mainWindowRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"VELMAROTTE.INI"_s);
    MainWindowLayout layout;
    layout.activeListPage = u"SheetSALES"_s;
    layout.imagePanelHeight = 240;
    layout.splitterVisible = false;
    layout.listPanelWidth = 0;
    layout.listPanelTag = 415;
    layout.listHiddenChecked = true;
    layout.shortSelVisible = true;
    layout.decoderPanelVisible = false;
    layout.activeEditorPage = u"ShSpare"_s;
    // The empty third entry checks that a list with no widths survives the round trip like the
    // others.
    const QStringList widths = {u"30,75,"_s, u"1,2,"_s, QString(), u"0,0,0,"_s};

    FormSnapshot form = mainWindow();
    form.activeControl = u"GridSALES"_s;
    form.properties = mainWindowProperties(layout);
    form.values = columnWidthValues(widths);
    QVERIFY(mainWindowStore().saveToFile(path, form).ok());
    const QByteArray bytes = readBytes(path);
    QVERIFY(bytes.contains("\r\nPgCtrlITEMS_ActivePage=SheetSALES\r\nPanelImage_Height=240\r\n"
                           "Splitter1_Visible=False\r\nPanelITEMS_Width=0\r\nPanelITEMS_Tag=415\r\n"
                           "Listeausblenden_Checked=True\r\nCBShortSel_Visible=True\r\n"
                           "PanelDecoder_Visible=False\r\nPgCtrlModel_ActivePage=ShSpare\r\n"));
    // The width text is not written into the file as given, yet the restore below still yields the
    // same values.
    QVERIFY(!bytes.contains("30,75,"));

    // On another screen at another density: layout and widths, no placement.
    FormSnapshot current = mainWindow();
    // A different density and screen width make the stored placement not apply, while layout and
    // widths still come back.
    current.pixelsPerInch = 120;
    current.screenWidth = 800;
    // The current snapshot holds only default properties and values, so whatever matches the saved
    // form came from the file.
    current.properties = mainWindowProperties(MainWindowLayout());
    current.values = columnWidthValues();
    FormRestore restored;
    QVERIFY(mainWindowStore().restoreFromFile(path, current, restored).ok());
    QVERIFY(!restored.placementApplies);
    QCOMPARE(restored.activeControl, u"GridSALES"_s);
    QCOMPARE(mainWindowLayout(restored.properties), layout);
    QCOMPARE(restored.values, columnWidthValues(widths));

    // The composition window keeps the same values with empty texts.
    QVERIFY(collectionWindowStore().saveToFile(path, form).ok());
    FormRestore collection;
    QVERIFY(collectionWindowStore().restoreFromFile(path, current, collection).ok());
    QCOMPARE(collection.values, columnWidthValues(widths));
}

void TestWindowStores::languageFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"VELMAROTTE.GER"_s);
    // Caption and hint pairs for three menus; the empty texts are still written, as "Datei1_Hint="
    // and "Speichern1_Hint=" in the expected bytes.
    const MenuCaptions captions{u"&Datei"_s,  QString(),       u"&Drucken"_s,
                                u"Drucken"_s, u"&Speichern"_s, QString()};
    FormSnapshot form = mainWindow();
    form.properties = languageProperties(captions);
    QVERIFY(languageStore().saveToFile(path, form).ok());
    QCOMPARE(readBytes(path),
             QByteArray("[LANGUAGE]\r\nFormVersion=0\r\nDatei1_Caption=&Datei\r\n"
                        "Datei1_Hint=\r\nDrucken1_Caption=&Drucken\r\n"
                        "Drucken1_Hint=Drucken\r\nSpeichern1_Caption=&Speichern\r\n"
                        "Speichern1_Hint=\r\n"));

    // An edited caption comes back at the next start.
    IniFile ini(path);
    QVERIFY(ini.load().ok());
    // The change is made only in the loaded IniFile and never saved, and restore reads from that
    // object, not from the file.
    ini.setValue(kLanguageSection, kFileMenuCaptionKey, u"&File"_s);
    FormSnapshot current = mainWindow();
    current.properties = languageProperties(captions);
    const FormRestore restored = languageStore().restore(ini, current);
    MenuCaptions expected = captions;
    expected.fileCaption = u"&File"_s;
    QCOMPARE(menuCaptions(restored.properties), expected);
}

void TestWindowStores::settingsOptions()
{
    // No stored options: everything off or empty.
    FormSnapshot current;
    current.properties = settingsProperties(SettingsOptions());
    // An IniFile built without a path and never loaded, so restore finds no keys and keeps the
    // defaults.
    IniFile ini;
    QCOMPARE(vm::settingsOptions(settingsDialogStore().restore(ini, current).properties),
             SettingsOptions());

    SettingsOptions options;
    options.defaultDecoder = u"Digital DCC"_s;
    options.defaultScale = u"H0"_s;
    options.overwrite = true;
    options.noSpareList = true;
    options.autoUpdate = true;
    FormSnapshot form;
    form.properties = settingsProperties(options);
    settingsDialogStore().save(ini, form);
    QCOMPARE(ini.value(kSettingsSection, kAutoUpdateKey), u"True"_s);
    // Options left unset are still written, as "False".
    QCOMPARE(ini.value(kSettingsSection, kSearchNetKey), u"False"_s);
    QCOMPARE(vm::settingsOptions(settingsDialogStore().restore(ini, current).properties), options);
}

void TestWindowStores::writeColumnWidthsText()
{
    QCOMPARE(writeColumnWidths({30, 75, 60}), u"30,75,60,"_s);
    QCOMPARE(writeColumnWidths({0}), u"0,"_s);
    QCOMPARE(writeColumnWidths({}), QString());
}

void TestWindowStores::readColumnWidthsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("widths");

    // Every row starts from widths 10, 20, 30, 40.
    QTest::newRow("as written") << u"30,75,60,0,"_s << QList<int>{30, 75, 60, 0};
    // Three entries for four columns are enough even without a final comma; the last width keeps
    // its default.
    QTest::newRow("column count - 1 entries") << u"1,2,3"_s << QList<int>{1, 2, 3, 40};
    // Two entries without a final comma are too few, so the whole text is ignored.
    QTest::newRow("too short") << u"1,2"_s << QList<int>{10, 20, 30, 40};
    // With a final comma the same two entries apply, and the rest keep their defaults.
    QTest::newRow("too short with final comma") << u"1,2,"_s << QList<int>{1, 2, 30, 40};
    QTest::newRow("empty") << QString() << QList<int>{10, 20, 30, 40};
    // A bad entry keeps only its own default; the entries around it still apply.
    QTest::newRow("not a number") << u"1,x,3,4,"_s << QList<int>{1, 20, 3, 4};
    QTest::newRow("empty entry") << u"1,,3,4"_s << QList<int>{1, 20, 3, 4};
    QTest::newRow("negative") << u"1,-5,3,4,"_s << QList<int>{1, 20, 3, 4};
    // Entries beyond the column count are dropped.
    QTest::newRow("more entries than columns") << u"1,2,3,4,5,6,"_s << QList<int>{1, 2, 3, 4};
}

void TestWindowStores::readColumnWidthsText()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, widths);
    // The defaults 10, 20, 30, 40 are what every data row starts from.
    QCOMPARE(readColumnWidths(text, {10, 20, 30, 40}), widths);
}

QTEST_GUILESS_MAIN(TestWindowStores)
#include "tst_windowstores.moc"
