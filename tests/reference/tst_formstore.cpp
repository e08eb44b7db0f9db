/*
 * Tests FormStore, which saves a form's window placement, show state, active control, typed
 * properties and scrambled values into one section of an IniFile, and restores them against a
 * current FormSnapshot. It also tests the free helpers scrambleValue/unscrambleValue,
 * fitOntoScreen and defaultWindowSize. Most tests build a snapshot from window() and either
 * compare the exact CRLF text written or inspect the FormRestore returned. In a FormRestore,
 * values that are not found or not accepted come back as the current ones. The flags accepted and
 * placementApplies, and the optional state, tell the caller what to apply. FormStoreSchedule is
 * checked on its own for when saves are due.
 */
#include "reference/formstore.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "support/testfiles.h"

using namespace vm;
using namespace Qt::StringLiterals;
using vm::test::readBytes;
using vm::test::writeBytes;

Q_DECLARE_METATYPE(vm::PropertyValue)
Q_DECLARE_METATYPE(vm::WindowState)

namespace {

// Puts a CRLF after every line, the last one included, so expected texts can be compared directly
// with what IniFile produces. An empty list gives an empty string.
QString crlf(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        text += line + u"\r\n"_s;
    }
    return text;
}

// Choice list for component properties. Reads match a name in it case-insensitively and take the
// list's spelling.
const QStringList kPages = {u"SheetLOK"_s, u"SheetWANTED"_s};

// Store for section W that also keeps placement and active control. fixedBorder is left at its
// default; fixedBorderKeepsSize sets it.
FormStore windowStore()
{
    return FormStore{.section = u"W"_s, .keepsPlacement = true, .keepsActiveControl = true};
}

// A window on a 1024 x 768 screen at 96 pixels per inch, 800 x 600 at 10, 20.
FormSnapshot window()
{
    // right and bottom are left + 800 and top + 600. When a restore rejects the stored placement,
    // the rectangle {10, 20, 810, 620} comes back unchanged.
    FormSnapshot form;
    form.placement = WindowPlacement{.flags = 2,
                                     .showCmd = 1,
                                     .minX = -1,
                                     .minY = -1,
                                     .maxX = -8,
                                     .maxY = -8,
                                     .left = 10,
                                     .top = 20,
                                     .right = 810,
                                     .bottom = 620};
    form.pixelsPerInch = 96;
    form.screenWidth = 1024;
    form.screenHeight = 768;
    return form;
}

// A section holding the window's placement keys with the given NormPos lines.
IniFile placementSection(const QStringList& extra)
{
    IniFile ini;
    // FormVersion=0 is a version that restore accepts, and ShowCmd=1 maps to the Normal state.
    ini.setText(crlf(QStringList{u"[W]"_s, u"FormVersion=0"_s, u"ShowCmd=1"_s} + extra));
    return ini;
}

} // namespace

// Each private slot is a test run by QTEST_GUILESS_MAIN. Each x_data slot supplies the rows for
// the slot of the same name without the suffix.
class TestFormStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keysInOrder();
    void storeWithoutPlacement();
    void placement_data();
    void placement();
    void fixedBorderKeepsSize();
    void showState_data();
    void showState();
    void olderVersionRestoresNothing();
    void propertyRead_data();
    void propertyRead();
    void emptyValuesAndQuotes_data();
    void emptyValuesAndQuotes();
    void scramble_data();
    void scramble();
    void unscrambleMalformed_data();
    void unscrambleMalformed();
    void storedValues();
    void files();
    void schedule();
    void fitOntoScreen_data();
    void fitOntoScreen();
    void defaultWindowSize_data();
    void defaultWindowSize();
};

void TestFormStore::keysInOrder()
{
    FormSnapshot form = window();
    form.placement.showCmd = 3;
    form.activeControl = u"GridLOK"_s;
    form.properties = {
        {u"PgCtrlITEMS_ActivePage"_s, PropertyValue::component(u"SheetWANTED"_s, kPages)},
        {u"PgCtrlModel_ActivePage"_s, PropertyValue::component(QString(), kPages)},
        {u"PanelImage_Height"_s, PropertyValue::integer(-5)},
        {u"Splitter1_Visible"_s, PropertyValue::boolean(false)},
        {u"Mode_Style"_s, PropertyValue::enumeration(u"fsNormal"_s, {u"fsNormal"_s})},
        {u"Datei1_Caption"_s, PropertyValue::text(u"  &Datei "_s)},
    };
    form.values = {{u"WidthsLOK"_s, u"30,"_s, u"Lok"_s}, {u"Plain"_s, u"a b"_s, QString()}};

    // The existing section is kept as it is, and the new section W is appended after it.
    IniFile ini;
    ini.setText(u"[OTHER]\r\nx=1\r\n"_s);
    windowStore().save(ini, form);
    // Expected order: version, flags, show command and pixel density. Then MinMaxPos and NormPos
    // each appear twice, first under a key naming the 1024x768 screen and then plain. Then come
    // Visible, ActiveControl, the properties in list order, and finally the values. Booleans are
    // written as True/False, an empty component as (null), and text trimmed. WidthsLOK is
    // scrambled with key Lok, so its bytes are those of the key-repeats row in scramble_data.
    // Plain has no key and is stored as it is.
    QCOMPARE(ini.text(), crlf({
                             u"[OTHER]"_s,
                             u"x=1"_s,
                             u"[W]"_s,
                             u"FormVersion=0"_s,
                             u"Flags=2"_s,
                             u"ShowCmd=3"_s,
                             u"PixelsPerInch=96"_s,
                             u"MinMaxPos(1024x768)=-1,-1,-8,-8"_s,
                             u"MinMaxPos=-1,-1,-8,-8"_s,
                             u"NormPos(1024x768)=10,20,810,620"_s,
                             u"NormPos=10,20,810,620"_s,
                             u"Visible=0"_s,
                             u"ActiveControl=GridLOK"_s,
                             u"PgCtrlITEMS_ActivePage=SheetWANTED"_s,
                             u"PgCtrlModel_ActivePage=(null)"_s,
                             u"PanelImage_Height=-5"_s,
                             u"Splitter1_Visible=False"_s,
                             u"Mode_Style=fsNormal"_s,
                             u"Datei1_Caption=&Datei"_s,
                             u"WidthsLOK=7f5f47"_s,
                             u"Plain=a b"_s,
                         }));

    // A second save updates in place; with no focused control the stored
    // control stays, and the window now being destroyed writes Visible=1.
    form.activeControl.clear();
    form.visible = true;
    form.screenWidth = 800;
    form.screenHeight = 600;
    windowStore().save(ini, form);
    const QStringList keys = ini.keys(u"W"_s);
    // There are 20 keys: the 18 from the first save, updated in place, plus one new screen key
    // each for MinMaxPos and NormPos at 800x600. These are appended after Plain, the last existing
    // key.
    QCOMPARE(keys.size(), 20);
    QCOMPARE(keys.at(17), u"Plain"_s);
    QCOMPARE(keys.at(18), u"MinMaxPos(800x600)"_s);
    QCOMPARE(keys.at(19), u"NormPos(800x600)"_s);
    QCOMPARE(ini.value(u"W"_s, u"Visible"_s), u"1"_s);
    QCOMPARE(ini.value(u"W"_s, u"ActiveControl"_s), u"GridLOK"_s);
}

void TestFormStore::storeWithoutPlacement()
{
    FormSnapshot form = window();
    form.activeControl = u"GridLOK"_s;
    form.properties = {{u"Datei1_Hint"_s, PropertyValue::text(QString())}};
    IniFile ini;
    // With keepsPlacement false, only FormVersion and the properties are written: no placement
    // keys, and no ActiveControl although the snapshot names one. Empty text is still written as
    // an empty value.
    FormStore{.section = u"LANGUAGE"_s, .keepsPlacement = false}.save(ini, form);
    QCOMPARE(ini.text(), crlf({u"[LANGUAGE]"_s, u"FormVersion=0"_s, u"Datei1_Hint="_s}));

    const FormRestore restored =
        FormStore{.section = u"LANGUAGE"_s, .keepsPlacement = false}.restore(ini, form);
    // The section is accepted, but this store reports no placement, no show state and no active
    // control.
    QVERIFY(restored.accepted);
    QVERIFY(!restored.placementApplies);
    QVERIFY(!restored.state.has_value());
    QVERIFY(restored.activeControl.isEmpty());
}

void TestFormStore::placement_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("applies");
    // Rows are appended to placementSection. rect is the expected result; where the stored
    // rectangle is absent or rejected, it is window()'s own rectangle.
    QTest::addColumn<QList<int>>("rect"); // left, top, right, bottom

    // The key for the current 1024x768 screen wins over the plain key.
    QTest::newRow("screen key before plain key")
        << QStringList{u"NormPos(1024x768)=1,2,301,202"_s, u"NormPos=5,6,7,8"_s} << true
        << QList<int>{1, 2, 301, 202};
    QTest::newRow("other screen: plain key")
        << QStringList{u"NormPos(800x600)=1,2,301,202"_s, u"NormPos=50,60,450,360"_s} << true
        << QList<int>{50, 60, 450, 360};
    // An empty screen key counts as absent, so the plain key is used.
    QTest::newRow("empty screen key: plain key")
        << QStringList{u"NormPos(1024x768)="_s, u"NormPos=50,60,450,360"_s} << true
        << QList<int>{50, 60, 450, 360};
    // A key for another screen is never used on its own, so nothing applies.
    QTest::newRow("other screen only: none found")
        << QStringList{u"NormPos(800x600)=1,2,301,202"_s} << false << QList<int>{10, 20, 810, 620};
    QTest::newRow("same pixel density")
        << QStringList{u"PixelsPerInch=96"_s, u"NormPos=50,60,450,360"_s} << true
        << QList<int>{50, 60, 450, 360};
    // A PixelsPerInch other than the snapshot's 96 rejects the stored placement. An equal value
    // does not.
    QTest::newRow("other pixel density")
        << QStringList{u"PixelsPerInch=120"_s, u"NormPos=50,60,450,360"_s} << false
        << QList<int>{10, 20, 810, 620};
    // A stored rectangle needs left < right; equal or reversed values reject it.
    QTest::newRow("left equal to right")
        << QStringList{u"NormPos=50,60,50,360"_s} << false << QList<int>{10, 20, 810, 620};
    QTest::newRow("left beyond right")
        << QStringList{u"NormPos=450,60,50,360"_s} << false << QList<int>{10, 20, 810, 620};
    // MinMaxPos alone is enough for the placement to apply; the normal rectangle stays as it was.
    QTest::newRow("only the min/max positions")
        << QStringList{u"MinMaxPos=0,0,-4,-4"_s} << true << QList<int>{10, 20, 810, 620};
    // Parts are positional. 50 replaces left, x leaves top at 20, 900 replaces right, and the
    // missing fourth part leaves bottom at 620.
    QTest::newRow("non-number parts keep the current value")
        << QStringList{u"NormPos=50,x,900"_s} << true << QList<int>{50, 20, 900, 620};
}

void TestFormStore::placement()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, applies);
    QFETCH(QList<int>, rect);

    const FormRestore restored = windowStore().restore(placementSection(lines), window());
    QVERIFY(restored.accepted);
    QCOMPARE(restored.placementApplies, applies);
    const WindowPlacement& p = restored.placement;
    QCOMPARE((QList<int>{p.left, p.top, p.right, p.bottom}), rect);
}

void TestFormStore::fixedBorderKeepsSize()
{
    FormStore store = windowStore();
    store.fixedBorder = true;
    // fixedBorder takes the stored position but keeps the current size. Left/top 100, 50 plus
    // window()'s 800 x 600 gives right 900 and bottom 650. The stored 120, 60 corner is ignored,
    // and MinMaxPos is taken as stored.
    FormRestore restored = store.restore(
        placementSection({u"NormPos=100,50,120,60"_s, u"MinMaxPos=1,2,3,4"_s}), window());
    QVERIFY(restored.placementApplies);
    const WindowPlacement& p = restored.placement;
    QCOMPARE((QList<int>{p.left, p.top, p.right, p.bottom}), (QList<int>{100, 50, 900, 650}));
    QCOMPARE((QList<int>{p.minX, p.minY, p.maxX, p.maxY}), (QList<int>{1, 2, 3, 4}));

    // The stored rectangle still has to be one: left before right.
    restored = store.restore(placementSection({u"NormPos=100,50,100,60"_s}), window());
    QVERIFY(!restored.placementApplies);
}

void TestFormStore::showState_data()
{
    // Show commands 2, 6 and 7 minimize, 3 maximizes, and 0, 1 and 5 give Normal. A value that is
    // not a number keeps the current state; the test sets that to maximized through showCmd 3.
    QTest::addColumn<QString>("showCmd");
    QTest::addColumn<WindowState>("state");
    QTest::newRow("1") << u"1"_s << WindowState::Normal;
    QTest::newRow("2") << u"2"_s << WindowState::Minimized;
    QTest::newRow("3") << u"3"_s << WindowState::Maximized;
    QTest::newRow("5") << u"5"_s << WindowState::Normal;
    QTest::newRow("6") << u"6"_s << WindowState::Minimized;
    QTest::newRow("7") << u"7"_s << WindowState::Minimized;
    QTest::newRow("0") << u"0"_s << WindowState::Normal;
    QTest::newRow("not a number: current state") << u"x"_s << WindowState::Maximized;
}

void TestFormStore::showState()
{
    QFETCH(QString, showCmd);
    QFETCH(WindowState, state);
    FormSnapshot current = window();
    current.placement.showCmd = 3;
    IniFile ini;
    // The state is taken even where the placement is not.
    ini.setText(crlf({u"[W]"_s, u"ShowCmd="_s + showCmd, u"PixelsPerInch=144"_s}));
    const FormRestore restored = windowStore().restore(ini, current);
    // The placement is rejected because 144 differs from the snapshot's 96 pixels per inch.
    QVERIFY(!restored.placementApplies);
    QCOMPARE(restored.state, std::optional<WindowState>(state));
}

void TestFormStore::olderVersionRestoresNothing()
{
    FormSnapshot current = window();
    current.properties = {{u"P_Height"_s, PropertyValue::integer(7)}};
    IniFile ini;
    ini.setText(crlf({u"[W]"_s, u"FormVersion=-1"_s, u"ShowCmd=3"_s, u"NormPos=1,2,300,400"_s,
                      u"ActiveControl=GridLOK"_s, u"P_Height=99"_s}));
    // FormVersion=-1 rejects the whole section: no placement, state or active control. The
    // property keeps its current 7 instead of the stored 99.
    const FormRestore restored = windowStore().restore(ini, current);
    QVERIFY(!restored.accepted);
    QVERIFY(!restored.placementApplies);
    QVERIFY(!restored.state.has_value());
    QVERIFY(restored.activeControl.isEmpty());
    QCOMPARE(restored.properties, current.properties);

    // With version 0, the very same section is accepted and its control and property are taken.
    ini.setValue(u"W"_s, u"FormVersion"_s, u"0"_s);
    const FormRestore accepted = windowStore().restore(ini, current);
    QVERIFY(accepted.accepted);
    QCOMPARE(accepted.activeControl, u"GridLOK"_s);
    QCOMPARE(accepted.properties.at(0).value, PropertyValue::integer(99));
}

void TestFormStore::propertyRead_data()
{
    QTest::addColumn<PropertyValue>("current");
    // An empty line means the key P is not written at all, which differs from an empty value.
    QTest::addColumn<QString>("line"); // the stored entry, none when empty
    QTest::addColumn<PropertyValue>("expected");

    const QStringList modes = {u"Normal"_s, u"Compact"_s};
    // A non-number or empty integer reads as 0. Only a missing key keeps the current value.
    QTest::newRow("integer") << PropertyValue::integer(5) << u"P=-120"_s
                             << PropertyValue::integer(-120);
    QTest::newRow("integer, not a number")
        << PropertyValue::integer(5) << u"P=12px"_s << PropertyValue::integer(0);
    QTest::newRow("integer, empty")
        << PropertyValue::integer(5) << u"P="_s << PropertyValue::integer(0);
    QTest::newRow("integer, missing key")
        << PropertyValue::integer(5) << QString() << PropertyValue::integer(5);
    // Booleans accept only the names True and False, in any case. Anything else, such as 1, leaves
    // the value unchanged.
    QTest::newRow("bool True") << PropertyValue::boolean(false) << u"P=True"_s
                               << PropertyValue::boolean(true);
    QTest::newRow("bool false, any case")
        << PropertyValue::boolean(true) << u"P=false"_s << PropertyValue::boolean(false);
    QTest::newRow("bool, no name: unchanged")
        << PropertyValue::boolean(true) << u"P=1"_s << PropertyValue::boolean(true);
    // Enumerations and components match a name from their list case-insensitively and take the
    // list's spelling. An unknown name leaves the value unchanged, and (null) clears a component.
    QTest::newRow("enumeration by name")
        << PropertyValue::enumeration(u"Normal"_s, modes) << u"P=compact"_s
        << PropertyValue::enumeration(u"Compact"_s, modes);
    QTest::newRow("enumeration, unknown: unchanged")
        << PropertyValue::enumeration(u"Compact"_s, modes) << u"P=Wide"_s
        << PropertyValue::enumeration(u"Compact"_s, modes);
    // Text is trimmed of blanks and tabs on reading, so "  &File\t" becomes "&File".
    QTest::newRow("text trimmed") << PropertyValue::text(u"x"_s) << u"P=  &File\t"_s
                                  << PropertyValue::text(u"&File"_s);
    QTest::newRow("text, empty") << PropertyValue::text(u"x"_s) << u"P="_s
                                 << PropertyValue::text(QString());
    QTest::newRow("component by name")
        << PropertyValue::component(u"SheetLOK"_s, kPages) << u"P=sheetwanted"_s
        << PropertyValue::component(u"SheetWANTED"_s, kPages);
    QTest::newRow("component (null)") << PropertyValue::component(u"SheetLOK"_s, kPages)
                                      << u"P=(null)"_s << PropertyValue::component({}, kPages);
    QTest::newRow("component, unknown: unchanged")
        << PropertyValue::component(u"SheetLOK"_s, kPages) << u"P=SheetGone"_s
        << PropertyValue::component(u"SheetLOK"_s, kPages);
}

void TestFormStore::propertyRead()
{
    QFETCH(PropertyValue, current);
    QFETCH(QString, line);
    QFETCH(PropertyValue, expected);

    FormSnapshot form = window();
    // The property before and after reads on; one failure stops nothing.
    form.properties = {{u"A"_s, PropertyValue::integer(1)},
                       {u"P"_s, current},
                       {u"B"_s, PropertyValue::integer(1)}};
    // There is no FormVersion key here, yet the properties are still restored, so a missing
    // version is not a rejection.
    QStringList lines = {u"[W]"_s, u"A=2"_s};
    if (!line.isEmpty()) {
        lines.append(line);
    }
    lines.append(u"B=3"_s);
    IniFile ini;
    ini.setText(crlf(lines));
    const FormRestore restored = windowStore().restore(ini, form);
    // The keys and their order come from the snapshot; only the values come from the section.
    QCOMPARE(restored.properties.size(), 3);
    QCOMPARE(restored.properties.at(0).value, PropertyValue::integer(2));
    QCOMPARE(restored.properties.at(1).key, u"P"_s);
    QCOMPARE(restored.properties.at(1).value, expected);
    QCOMPARE(restored.properties.at(2).value, PropertyValue::integer(3));
}

void TestFormStore::emptyValuesAndQuotes_data()
{
    QTest::addColumn<PropertyValue>("value");
    QTest::addColumn<QString>("line"); // as written; empty when not written

    QTest::newRow("empty text is written") << PropertyValue::text(QString()) << u"P="_s;
    // An empty enumeration writes no key at all, unlike empty text.
    QTest::newRow("empty enumeration is not")
        << PropertyValue::enumeration(QString(), {QString()}) << QString();
    // Text that, once trimmed, starts and ends with the same quote character is wrapped in an
    // extra pair of double quotes; a lone quote counts as both ends. Mixed or inner quotes are
    // written as they are. The round trip below shows each form reads back as the trimmed text.
    QTest::newRow("double quotes")
        << PropertyValue::text(u"\"Meine Loks\""_s) << u"P=\"\"Meine Loks\"\""_s;
    QTest::newRow("single quotes") << PropertyValue::text(u"'H0'"_s) << u"P=\"'H0'\""_s;
    QTest::newRow("quote alone") << PropertyValue::text(u"\""_s) << u"P=\"\"\""_s;
    QTest::newRow("empty quotes") << PropertyValue::text(u"\"\""_s) << u"P=\"\"\"\""_s;
    QTest::newRow("mixed quotes stay") << PropertyValue::text(u"\"a'"_s) << u"P=\"a'"_s;
    QTest::newRow("inner quotes stay") << PropertyValue::text(u"a \"b\" c"_s) << u"P=a \"b\" c"_s;
    QTest::newRow("quoted after trimming") << PropertyValue::text(u" 'x' "_s) << u"P=\"'x'\""_s;
}

void TestFormStore::emptyValuesAndQuotes()
{
    QFETCH(PropertyValue, value);
    QFETCH(QString, line);

    FormSnapshot form = window();
    form.properties = {{u"P"_s, value}};
    // keepsPlacement is false, so the expected text holds only the version and the one property.
    const FormStore store{.section = u"W"_s, .keepsPlacement = false};
    IniFile ini;
    store.save(ini, form);
    QStringList expected = {u"[W]"_s, u"FormVersion=0"_s};
    if (!line.isEmpty()) {
        expected.append(line);
    }
    QCOMPARE(ini.text(), crlf(expected));

    // What was written reads back as the value written (text trimmed).
    if (!line.isEmpty()) {
        FormSnapshot other = form;
        // Restoring over a different current text shows that the value really comes from the
        // section.
        other.properties = {{u"P"_s, PropertyValue::text(u"other"_s)}};
        const FormRestore restored = store.restore(ini, other);
        QCOMPARE(restored.properties.at(0).value.name(), value.name().trimmed());
    }
}

void TestFormStore::scramble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("scrambled");

    // '3' ^ 'L' = 0x7f, '0' ^ 'o' = 0x5f, ',' ^ 'k' = 0x47, then the key starts over.
    QTest::newRow("key repeats") << u"30,75,"_s << u"Lok"_s << u"7f5f477b5a47"_s;
    // A key longer than the text uses only its first bytes: '0' ^ 'L' = 0x7c and ',' ^ 'o' = 0x43.
    QTest::newRow("longer key") << u"0,"_s << u"Lokschuppen"_s << u"7c43"_s;
    // Equal bytes XOR to 0, written as the two digits 00.
    QTest::newRow("same byte gives 00") << u"aL"_s << u"aL"_s << u"0000"_s;
    // A non-ASCII character is scrambled as one byte: 0xe4 ^ 'A' (0x41) = 0xa5.
    QTest::newRow("umlaut as its code page byte") << u"\u00e4"_s << u"A"_s << u"a5"_s;
    QTest::newRow("empty text") << QString() << u"Lok"_s << QString();
    // An empty key leaves the text as it is, not hex-encoded.
    QTest::newRow("no key") << u"30,"_s << QString() << u"30,"_s;
}

void TestFormStore::scramble()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, scrambled);
    // Scrambling writes lower-case hex, and unscrambling accepts upper-case digits as well.
    QCOMPARE(scrambleValue(text, key), scrambled);
    QCOMPARE(unscrambleValue(scrambled, key), text);
    QCOMPARE(unscrambleValue(scrambled.toUpper(), key), text);
}

void TestFormStore::unscrambleMalformed_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");

    // Key "Lok": 0x7f ^ 'L' = '3', 0x5f ^ 'o' = '0'.
    QTest::newRow("odd length drops the last character") << u"7f5f4"_s << u"30"_s;
    // A single character is not a full pair, so nothing is decoded.
    QTest::newRow("single character") << u"7"_s << QString();
    // "zz" counts as 0x20 before the key: 0x20 ^ 'o' = 'O'.
    QTest::newRow("zz pair") << u"7fzz"_s << u"3O"_s;
    // '5z' is not a valid hex pair either, so it also counts as 0x20.
    QTest::newRow("half hex pair") << u"7f5z"_s << u"3O"_s;
    // Two blanks also count as 0x20: 0x20 ^ 'L' = 'l', then 0x7f ^ 'o' = 0x10.
    QTest::newRow("blank pair") << u"  7f"_s << u"l\u0010"_s;
}

void TestFormStore::unscrambleMalformed()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QCOMPARE(unscrambleValue(value, u"Lok"_s), text);
}

void TestFormStore::storedValues()
{
    FormSnapshot form = window();
    // Each StoredValue is a name, a text and a key. An empty key stores the text unscrambled.
    form.values = {{u"Widths"_s, u"30,75,60,"_s, u"Lokschuppen"_s},
                   {u"Quoted"_s, u"'x'"_s, QString()},
                   {u"Missing"_s, u"keep"_s, u"Lok"_s}};
    IniFile ini;
    windowStore().save(ini, form);
    QCOMPARE(ini.value(u"W"_s, u"Widths"_s), scrambleValue(u"30,75,60,"_s, u"Lokschuppen"_s));
    // Removing Missing from the section shows that an absent key keeps the current text.
    ini.removeKey(u"W"_s, u"Missing"_s);

    FormSnapshot current = form;
    // Every current text is replaced first, so the restored texts must come from the section.
    for (StoredValue& value : current.values) {
        value.text = u"old"_s;
    }
    const FormRestore restored = windowStore().restore(ini, current);
    QCOMPARE(restored.values.at(0).text, u"30,75,60,"_s);
    QCOMPARE(restored.values.at(1).text, u"'x'"_s);
    QCOMPARE(restored.values.at(2).text, u"old"_s);
}

void TestFormStore::files()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"VELMAROTTE.INI"_s);
    // The unrelated section written first must survive the save byte for byte, with section W
    // appended after it.
    writeBytes(path, "[SPARE_LINKS]\r\nMaerklin=http://x/*\r\n");
    FormSnapshot form = window();
    form.properties = {{u"P_Visible"_s, PropertyValue::boolean(true)}};
    QVERIFY(windowStore().saveToFile(path, form).ok());
    QVERIFY(readBytes(path).startsWith("[SPARE_LINKS]\r\nMaerklin=http://x/*\r\n[W]\r\n"));

    FormSnapshot current = form;
    current.properties = {{u"P_Visible"_s, PropertyValue::boolean(false)}};
    FormRestore restored;
    // restoreFromFile fills its out parameter and returns its own status.
    QVERIFY(windowStore().restoreFromFile(path, current, restored).ok());
    QVERIFY(restored.placementApplies);
    QCOMPARE(restored.properties.at(0).value, PropertyValue::boolean(true));

    // No file: the current state, and nothing written.
    const QString missing = dir.filePath(u"NEW.INI"_s);
    // A missing file is not an error. The restore is accepted with the snapshot's values, and the
    // file is not created.
    QVERIFY(windowStore().restoreFromFile(missing, current, restored).ok());
    QVERIFY(restored.accepted);
    QVERIFY(!restored.placementApplies);
    QCOMPARE(restored.properties, current.properties);
    QVERIFY(!QFile::exists(missing));

    // A settings file that cannot be read is not written over.
    const QString unreadable = dir.filePath(u"DIR.INI"_s);
    // A folder with the file's name makes reading fail. Saving is then refused instead of writing,
    // and restoring fails with the properties left at the current values.
    QVERIFY(QDir(dir.path()).mkdir(u"DIR.INI"_s));
    QVERIFY(!windowStore().saveToFile(unreadable, form).ok());
    QVERIFY(!windowStore().restoreFromFile(unreadable, current, restored).ok());
    QCOMPARE(restored.properties, current.properties);
    QVERIFY(QFileInfo(unreadable).isDir());
}

void TestFormStore::schedule()
{
    // Before any restore, no save is due. restored() makes a destroy save. saved(), called on
    // close, makes a close save and stops a destroy from saving until the next restored().
    FormStoreSchedule s;
    QVERIFY(!s.savesOnClose());
    QVERIFY(!s.savesOnDestroy());
    s.restored();
    QVERIFY(s.savesOnDestroy());
    s.saved(); // closed
    QVERIFY(s.savesOnClose());
    QVERIFY(!s.savesOnDestroy());
    s.restored(); // shown again
    QVERIFY(s.savesOnDestroy());
}

void TestFormStore::fitOntoScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");

    // A 1024 x 768 screen with a task bar of 40 pixels at the bottom.
    const QRect screen(0, 0, 1024, 728);
    QTest::newRow("inside stays") << QRect(100, 50, 400, 300) << screen << QRect(100, 50, 400, 300);
    QTest::newRow("filling the area exactly stays") << screen << screen << screen;
    // A frame that sticks out is moved back inside at the same size: 900 + 400 exceeds 1024, so
    // left becomes 1024 - 400 = 624.
    QTest::newRow("over the right edge")
        << QRect(900, 50, 400, 300) << screen << QRect(624, 50, 400, 300);
    // 700 + 300 exceeds 728, so top becomes 728 - 300 = 428.
    QTest::newRow("below the task bar")
        << QRect(100, 700, 400, 300) << screen << QRect(100, 428, 400, 300);
    // Positions left of or above the area are clamped to its edge.
    QTest::newRow("left of and above the screen")
        << QRect(-350, -20, 400, 300) << screen << QRect(0, 0, 400, 300);
    QTest::newRow("on a screen that is gone, right of this one")
        << QRect(1300, 200, 400, 300) << screen << QRect(624, 200, 400, 300);
    // A frame larger than the area in both directions is shrunk to the area and placed at its
    // origin.
    QTest::newRow("stored on a larger screen: shrunk and moved")
        << QRect(200, 100, 1280, 1000) << screen << QRect(0, 0, 1024, 728);
    // Only the width is too large: it becomes 1024 with left at 0, and the vertical position
    // stays.
    QTest::newRow("wider only: shrunk across, kept down")
        << QRect(-30, 100, 1400, 300) << screen << QRect(0, 100, 1024, 300);
    // Clamping uses the area's own origin, here 1024, 40.
    QTest::newRow("area not at the origin")
        << QRect(0, 0, 400, 300) << QRect(1024, 40, 1280, 984) << QRect(1024, 40, 400, 300);
    // An empty area leaves the frame exactly as given.
    QTest::newRow("no area: unchanged")
        << QRect(-500, -500, 400, 300) << QRect() << QRect(-500, -500, 400, 300);
}

void TestFormStore::fitOntoScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    QCOMPARE(vm::fitOntoScreen(frame, available), fitted);
}

void TestFormStore::defaultWindowSize_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");

    const QSize wanted(1280, 800);
    // A side keeps its wanted length if it fits with kScreenMargin on both ends; otherwise it
    // becomes the available length less 2 * kScreenMargin. Here neither 1024 nor 728 leaves room
    // for 1280 or 800.
    QTest::newRow("1024 x 768 with a task bar")
        << wanted << QRect(0, 0, 1024, 728)
        << QSize(1024 - 2 * kScreenMargin, 728 - 2 * kScreenMargin);
    QTest::newRow("large screen: the wanted size") << wanted << QRect(0, 0, 1920, 1040) << wanted;
    QTest::newRow("just room enough")
        << wanted << QRect(0, 0, 1280 + 2 * kScreenMargin, 800 + 2 * kScreenMargin) << wanted;
    // Each side is decided on its own: the width shrinks, the height stays 800.
    QTest::newRow("only too narrow")
        << wanted << QRect(0, 0, 1280, 1200) << QSize(1280 - 2 * kScreenMargin, 800);
    // A tiny area gives the area's own size.
    QTest::newRow("tiny area: the area") << wanted << QRect(0, 0, 100, 80) << QSize(100, 80);
    QTest::newRow("no area: the wanted size") << wanted << QRect() << wanted;
}

void TestFormStore::defaultWindowSize()
{
    QFETCH(QSize, wanted);
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QCOMPARE(vm::defaultWindowSize(wanted, available), size);
}

// Runs the tests with a core application object only, without a GUI.
QTEST_GUILESS_MAIN(TestFormStore)
#include "tst_formstore.moc"
