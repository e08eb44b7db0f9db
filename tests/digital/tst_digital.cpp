/*
 * Table-driven tests for the vm digital-decoder helpers: classifying the decoder text, the address
 * choices offered, correcting typed addresses, the five-position address display, turning CV
 * triples into addresses, the light symbols with their pictograms and automatic texts, merging
 * function names, and the settings key for each function. Each slot fetches one row of its _data
 * table, calls one or two vm functions and compares the results, so the tables spell out the
 * expected behaviour. No state is shared between slots. displayText turns an optional
 * AddressDisplay into a short string, so one QCOMPARE can check a whole display.
 */
#include "digital/decoder.h"
#include "digital/functions.h"

#include <QTest>

using namespace Qt::StringLiterals;
using vm::CellAddress;
using vm::DecoderClass;

// Registering both enums lets QTest::addColumn and QFETCH carry them as table columns.
Q_DECLARE_METATYPE(DecoderClass)
Q_DECLARE_METATYPE(CellAddress::Kind)

namespace {

// The address display as text: a digit for each lit position, "_" for a
// blank one; "hidden" or "unchanged" otherwise.
QString displayText(const std::optional<vm::AddressDisplay>& display)
{
    // An empty optional means the display is left as it was, which differs from a display that is
    // switched off.
    if (!display) {
        return u"unchanged"_s;
    }
    if (!display->visible) {
        return u"hidden"_s;
    }
    QString text;
    // Five positions, most significant first: the address 78 lights only the last two, giving
    // "___78".
    for (int i = 0; i < 5; ++i) {
        text += display->lit[i] ? QString::number(display->digits[i]) : u"_"_s;
    }
    return text;
}

} // namespace

class TestDigital : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decoderClass_data();
    void decoderClass();
    void addressChoicesForDelta();
    void addressChoicesForOtherDecoders_data();
    void addressChoicesForOtherDecoders();
    void typingAnAddress_data();
    void typingAnAddress();
    void addressInput_data();
    void addressInput();
    void addressDisplay_data();
    void addressDisplay();
    void convertCvAddress_data();
    void convertCvAddress();
    void addressFromCell_data();
    void addressFromCell();
    void lightSymbols_data();
    void lightSymbols();
    void lightOnAccessoryList();
    void automaticLightText_data();
    void automaticLightText();
    void switchedLightSymbol_data();
    void switchedLightSymbol();
    void addFunctionNames_data();
    void addFunctionNames();
    void functionSettingKey_data();
    void functionSettingKey();
};

void TestDigital::decoderClass_data()
{
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<bool>("accessoryList");
    QTest::addColumn<DecoderClass>("expected");
    QTest::addColumn<bool>("digitalFields");

    // Only the exact words Gleichstrom and Wechselstrom are analogue, after blanks are trimmed and
    // only in this case; any other spelling counts as another digital decoder.
    QTest::newRow("empty") << QString() << false << DecoderClass::None << false;
    QTest::newRow("blanks only") << u"   "_s << false << DecoderClass::None << false;
    QTest::newRow("direct current")
        << u"Gleichstrom"_s << false << DecoderClass::DirectCurrent << false;
    QTest::newRow("alternating current")
        << u"Wechselstrom"_s << false << DecoderClass::AlternatingCurrent << false;
    QTest::newRow("blanks around are dropped")
        << u" Wechselstrom "_s << false << DecoderClass::AlternatingCurrent << false;
    QTest::newRow("lower case is a digital decoder")
        << u"wechselstrom"_s << false << DecoderClass::OtherDigital << true;
    QTest::newRow("upper case is a digital decoder")
        << u"GLEICHSTROM"_s << false << DecoderClass::OtherDigital << true;
    // Delta is found anywhere in the text and in any case, and it takes precedence over the
    // general digital class.
    QTest::newRow("delta") << u"Delta"_s << false << DecoderClass::Delta << true;
    QTest::newRow("delta in any case inside a text")
        << u"Digital dElTa 4"_s << false << DecoderClass::Delta << true;
    QTest::newRow("other digital") << u"DCC"_s << false << DecoderClass::OtherDigital << true;
    // On the accessory list every decoder text, digital or not, gives None and no digital fields.
    QTest::newRow("accessory list digital") << u"DCC"_s << true << DecoderClass::None << false;
    QTest::newRow("accessory list delta") << u"Delta"_s << true << DecoderClass::None << false;
    QTest::newRow("accessory list alternating current")
        << u"Wechselstrom"_s << true << DecoderClass::None << false;
}

void TestDigital::decoderClass()
{
    QFETCH(QString, decoder);
    QFETCH(bool, accessoryList);
    QFETCH(DecoderClass, expected);
    QFETCH(bool, digitalFields);

    const DecoderClass actual = vm::decoderClass(decoder, accessoryList);
    QCOMPARE(actual, expected);
    // hasDigitalFields is checked on the class that decoderClass returned, so each row also ties
    // the class to whether the digital fields are shown.
    QCOMPARE(vm::hasDigitalFields(actual), digitalFields);
}

void TestDigital::addressChoicesForDelta()
{
    // Delta decoders offer a blank for "none" followed by a fixed set of fifteen two-digit
    // addresses.
    const QStringList expected{u" "_s,  u"02"_s, u"06"_s, u"08"_s, u"18"_s, u"20"_s,
                               u"24"_s, u"26"_s, u"54"_s, u"56"_s, u"60"_s, u"62"_s,
                               u"72"_s, u"74"_s, u"78"_s, u"80"_s};
    QCOMPARE(vm::addressChoices(u"Delta"_s), expected);
    // The Delta match works inside a longer text and in lower case, just as it does in
    // decoderClass.
    QCOMPARE(vm::addressChoices(u"mein delta-Decoder"_s), expected);
}

void TestDigital::addressChoicesForOtherDecoders_data()
{
    QTest::addColumn<QString>("decoder");

    QTest::newRow("digital") << u"DCC"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("alternating current") << u"Wechselstrom"_s;
}

void TestDigital::addressChoicesForOtherDecoders()
{
    QFETCH(QString, decoder);

    const QStringList choices = vm::addressChoices(decoder);
    // Other decoders get a blank followed by 1 to 255, which makes 256 entries; numbers below 10
    // carry a leading zero, larger ones do not.
    QCOMPARE(choices.size(), 256);
    QCOMPARE(choices.at(0), u" "_s);
    QCOMPARE(choices.at(1), u"01"_s);
    QCOMPARE(choices.at(9), u"09"_s);
    QCOMPARE(choices.at(10), u"10"_s);
    QCOMPARE(choices.at(99), u"99"_s);
    QCOMPARE(choices.at(100), u"100"_s);
    QCOMPARE(choices.last(), u"255"_s);
}

void TestDigital::typingAnAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("beeps");

    // 10239 is the highest address accepted without a beep. Larger values beep but stay in the
    // box; the addressInput table shows they are refused only when stored.
    QTest::newRow("highest address") << u"10239"_s << u"10239"_s << 0;
    QTest::newRow("one above the highest: kept") << u"10240"_s << u"10240"_s << 1;
    QTest::newRow("five nines: kept") << u"99999"_s << u"99999"_s << 1;
    QTest::newRow("zero into empty box") << u"0"_s << QString() << 1;
    // Beeps add up over the keystrokes. In "x12" the x alone accounts for both beeps, since the
    // digits typed after it are valid.
    QTest::newRow("letter after digit") << u"1x"_s << u"1"_s << 1;
    QTest::newRow("letter then digits") << u"x12"_s << u"12"_s << 2;
    QTest::newRow("minus sign") << u"-"_s << QString() << 2;
    // A leading zero is dropped with one beep, so typing "05" ends as "5".
    QTest::newRow("leading zero is refused") << u"05"_s << u"5"_s << 1;
}

// Each typed character is added to the box text and the box then shows the
// corrected text, as in the editor.
void TestDigital::typingAnAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, beeps);

    // The loop starts from an empty box and feeds each corrected text back in, so a refusal at one
    // keystroke changes what the next keystroke sees.
    QString text;
    int totalBeeps = 0;
    for (QChar c : typed) {
        const vm::AddressInput input = vm::checkAddressInput(text + c);
        text = input.text;
        totalBeeps += input.beeps;
    }
    QCOMPARE(text, expected);
    QCOMPARE(totalBeeps, beeps);
}

void TestDigital::addressInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<bool>("updateState");

    QTest::newRow("valid") << u"78"_s << u"78"_s << 0 << true;
    // Leading blanks and a plus sign pass unchanged and still update the state; a trailing blank
    // is cut with one beep and no update.
    QTest::newRow("leading blanks and sign") << u" +42"_s << u" +42"_s << 0 << true;
    QTest::newRow("box emptied") << QString() << QString() << 2 << false;
    QTest::newRow("blank picked") << u" "_s << QString() << 2 << false;
    QTest::newRow("trailing blank") << u"42 "_s << u"42"_s << 1 << false;
    QTest::newRow("too high: kept, refused on store") << u"10240"_s << u"10240"_s << 1 << true;
    QTest::newRow("too high after a letter") << u"10240x"_s << u"10240"_s << 2 << false;
    // Zero and negative numbers empty the box with a single beep but still update the state. An
    // emptied box or a picked blank, by contrast, beeps twice and does not.
    QTest::newRow("zero") << u"0"_s << QString() << 1 << true;
    QTest::newRow("negative") << u"-5"_s << QString() << 1 << true;
    // A number too large for int is dropped entirely, unlike 10240, which is kept.
    QTest::newRow("pasted number beyond int") << u"99999999999"_s << QString() << 2 << false;
}

void TestDigital::addressInput()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(int, beeps);
    QFETCH(bool, updateState);

    const vm::AddressInput input = vm::checkAddressInput(text);
    QCOMPARE(input.text, expected);
    QCOMPARE(input.beeps, beeps);
    QCOMPARE(input.updateState, updateState);
}

void TestDigital::addressDisplay_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accessoryList");
    QTest::addColumn<QString>("expected");

    // The number is right-aligned in five positions with at least two of them lit, so 1 and 01
    // both show "01" and zero shows "00".
    QTest::newRow("1") << u"1"_s << false << u"___01"_s;
    QTest::newRow("01") << u"01"_s << false << u"___01"_s;
    QTest::newRow("7") << u"7"_s << false << u"___07"_s;
    QTest::newRow("78") << u"78"_s << false << u"___78"_s;
    QTest::newRow("100") << u"100"_s << false << u"__100"_s;
    QTest::newRow("255") << u"255"_s << false << u"__255"_s;
    QTest::newRow("999") << u"999"_s << false << u"__999"_s;
    QTest::newRow("1000") << u"1000"_s << false << u"_1000"_s;
    QTest::newRow("9999") << u"9999"_s << false << u"_9999"_s;
    QTest::newRow("10000") << u"10000"_s << false << u"10000"_s;
    QTest::newRow("10239") << u"10239"_s << false << u"10239"_s;
    QTest::newRow("zero") << u"0"_s << false << u"___00"_s;
    // With more than five digits only the last five are shown: 123456 gives 23456.
    QTest::newRow("above five digits") << u"123456"_s << false << u"23456"_s;
    QTest::newRow("blanks around") << u" 78 "_s << false << u"___78"_s;
    // Empty, blank, negative or accessory-list input switches the display off. Text that is not a
    // whole number leaves the display unchanged instead.
    QTest::newRow("empty") << QString() << false << u"hidden"_s;
    QTest::newRow("blanks only") << u"  "_s << false << u"hidden"_s;
    QTest::newRow("accessory list") << u"78"_s << true << u"hidden"_s;
    QTest::newRow("accessory list, no number") << u"abc"_s << true << u"hidden"_s;
    QTest::newRow("negative") << u"-5"_s << false << u"hidden"_s;
    QTest::newRow("no number") << u"abc"_s << false << u"unchanged"_s;
    QTest::newRow("digits and letter") << u"12a"_s << false << u"unchanged"_s;
    QTest::newRow("CV values") << u"1-195-232"_s << false << u"unchanged"_s;
}

void TestDigital::addressDisplay()
{
    QFETCH(QString, address);
    QFETCH(bool, accessoryList);
    QFETCH(QString, expected);

    QCOMPARE(displayText(vm::addressDisplay(address, accessoryList)), expected);
}

void TestDigital::convertCvAddress_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<CellAddress::Kind>("kind");
    QTest::addColumn<QString>("address");

    using Kind = CellAddress::Kind;
    // A three-part cell is read as CV values: the first part is ignored and the address is (second
    // − 192) × 256 + third. For example 1-195-232 gives 3 × 256 + 232 = 1000, and 9-231-255 gives
    // 39 × 256 + 255 = 10239.
    QTest::newRow("3-192-3") << u"3-192-3"_s << Kind::Converted << u"3"_s;
    QTest::newRow("1-195-232") << u"1-195-232"_s << Kind::Converted << u"1000"_s;
    QTest::newRow("first part ignored") << u"2-195-232"_s << Kind::Converted << u"1000"_s;
    QTest::newRow("0-200-16") << u"0-200-16"_s << Kind::Converted << u"2064"_s;
    QTest::newRow("5-193-0") << u"5-193-0"_s << Kind::Converted << u"256"_s;
    QTest::newRow("9-231-255") << u"9-231-255"_s << Kind::Converted << u"10239"_s;
    // Commas and blanks separate the parts just as minus signs do.
    QTest::newRow("commas") << u"1,195,232"_s << Kind::Converted << u"1000"_s;
    QTest::newRow("blanks") << u"1 195 232"_s << Kind::Converted << u"1000"_s;
    // A result of zero or below, a part that is not a number, or a part that overflows int fails
    // with an empty address; 3-100-5 gives −92 × 256 + 5.
    QTest::newRow("address zero") << u"3-192-0"_s << Kind::Failed << QString();
    QTest::newRow("negative address") << u"3-100-5"_s << Kind::Failed << QString();
    QTest::newRow("no number") << u"3-x-5"_s << Kind::Failed << QString();
    QTest::newRow("CV18 no number") << u"3-195-y"_s << Kind::Failed << QString();
    QTest::newRow("CV17 beyond int") << u"3-99999999999-5"_s << Kind::Failed << QString();
    // Any other part count is Plain and keeps only the first part; an empty or blank cell passes
    // through unchanged.
    QTest::newRow("one part") << u"78"_s << Kind::Plain << u"78"_s;
    QTest::newRow("two parts") << u"12-34"_s << Kind::Plain << u"12"_s;
    QTest::newRow("four parts") << u"1-192-3-4"_s << Kind::Plain << u"1"_s;
    QTest::newRow("empty") << QString() << Kind::Plain << QString();
    QTest::newRow("blanks only kept") << u"  "_s << Kind::Plain << u"  "_s;
}

void TestDigital::convertCvAddress()
{
    QFETCH(QString, cell);
    QFETCH(CellAddress::Kind, kind);
    QFETCH(QString, address);

    const CellAddress result = vm::convertCvAddress(cell);
    QCOMPARE(result.kind, kind);
    QCOMPARE(result.address, address);
}

void TestDigital::addressFromCell_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<CellAddress::Kind>("kind");
    QTest::addColumn<QString>("address");

    using Kind = CellAddress::Kind;
    // Outside the three-part CV form the address is the leading number, after leading blanks are
    // dropped, cut at the first blank, comma or minus.
    QTest::newRow("plain") << u"78"_s << Kind::Plain << u"78"_s;
    QTest::newRow("up to blank") << u"78 Lok"_s << Kind::Plain << u"78"_s;
    QTest::newRow("up to comma") << u"78,5"_s << Kind::Plain << u"78"_s;
    QTest::newRow("up to minus") << u"12-34"_s << Kind::Plain << u"12"_s;
    QTest::newRow("leading blanks") << u"  78"_s << Kind::Plain << u"78"_s;
    QTest::newRow("four parts") << u"1-192-3-4"_s << Kind::Plain << u"1"_s;
    QTest::newRow("empty") << QString() << Kind::Plain << QString();
    // A cell holding nothing but a single blank is kept as it is rather than trimmed to empty.
    QTest::newRow("single blank kept") << u" "_s << Kind::Plain << u" "_s;
    QTest::newRow("CV values") << u"1-195-232"_s << Kind::Converted << u"1000"_s;
    QTest::newRow("bad CV values") << u"3-192-0"_s << Kind::Failed << QString();
}

void TestDigital::addressFromCell()
{
    QFETCH(QString, cell);
    QFETCH(CellAddress::Kind, kind);
    QFETCH(QString, address);

    const CellAddress result = vm::addressFromCell(cell);
    QCOMPARE(result.kind, kind);
    QCOMPARE(result.address, address);
}

void TestDigital::lightSymbols_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("pictogram");
    QTest::addColumn<bool>("switchable");
    QTest::addColumn<QString>("automaticText");

    // Each known symbol has a fixed pictogram index from 0 to 9. Only the forms with a capital F
    // are switchable, and their automatic text is a blank, "Licht", a blank and the symbol, which
    // isAutomaticLightText must recognise again.
    QTest::newRow("none") << QString() << -1 << false << QString();
    QTest::newRow(">") << u">"_s << 0 << false << u">"_s;
    QTest::newRow("<") << u"<"_s << 1 << false << u"<"_s;
    QTest::newRow("<>") << u"<>"_s << 2 << false << u"<>"_s;
    QTest::newRow("<w>") << u"<w>"_s << 3 << false << u"<w>"_s;
    QTest::newRow("F>") << u"F>"_s << 4 << true << u" Licht >"_s;
    QTest::newRow("F<") << u"F<"_s << 5 << true << u" Licht <"_s;
    QTest::newRow("F<>") << u"F<>"_s << 6 << true << u" Licht <>"_s;
    QTest::newRow("F<w>") << u"F<w>"_s << 7 << true << u" Licht <w>"_s;
    QTest::newRow("[--]") << u"[--]"_s << 8 << false << u"[--]"_s;
    QTest::newRow("F[--]") << u"F[--]"_s << 9 << true << u" Licht [--]"_s;
    // Unknown symbols and a lower-case f have no pictogram and serve as their own automatic text.
    QTest::newRow("unknown symbol") << u"?"_s << -1 << false << u"?"_s;
    QTest::newRow("small f is fixed") << u"f>"_s << -1 << false << u"f>"_s;
}

void TestDigital::lightSymbols()
{
    QFETCH(QString, symbol);
    QFETCH(int, pictogram);
    QFETCH(bool, switchable);
    QFETCH(QString, automaticText);

    QCOMPARE(vm::lightPictogram(symbol, false), pictogram);
    QCOMPARE(vm::isSwitchableLight(symbol), switchable);
    QCOMPARE(vm::automaticLightText(symbol), automaticText);
    if (switchable) {
        QVERIFY(vm::isAutomaticLightText(vm::automaticLightText(symbol)));
    }
}

void TestDigital::lightOnAccessoryList()
{
    // On the accessory list no symbol gets a pictogram. The list holds 11 symbols: the ten with
    // pictograms plus the empty one, which switchedLightSymbol also returns.
    for (const QString& symbol : vm::lightSymbols()) {
        QCOMPARE(vm::lightPictogram(symbol, true), -1);
    }
    QCOMPARE(vm::lightSymbols().size(), 11);
}

void TestDigital::automaticLightText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("automatic");

    // An automatic text needs " Licht " with a blank on both sides and in this exact case,
    // anywhere in the value; the word at the very start or end does not count.
    QTest::newRow("automatic") << u" Licht >"_s << true;
    QTest::newRow("inside a text") << u"Fern Licht an"_s << true;
    QTest::newRow("word alone") << u"Licht"_s << false;
    QTest::newRow("no blank in front") << u"Licht >"_s << false;
    QTest::newRow("no blank after") << u" Licht"_s << false;
    QTest::newRow("other case") << u" licht >"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestDigital::automaticLightText()
{
    QFETCH(QString, value);
    QFETCH(bool, automatic);
    QCOMPARE(vm::isAutomaticLightText(value), automatic);
}

void TestDigital::switchedLightSymbol_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("f0");
    QTest::addColumn<QString>("expected");

    // When F0 is exactly "Licht", a plain symbol becomes its F form. Any other F0, including
    // another case, extra blanks or an empty one, leaves the symbol as it is.
    QTest::newRow(">") << u">"_s << u"Licht"_s << u"F>"_s;
    QTest::newRow("<") << u"<"_s << u"Licht"_s << u"F<"_s;
    QTest::newRow("<>") << u"<>"_s << u"Licht"_s << u"F<>"_s;
    QTest::newRow("<w>") << u"<w>"_s << u"Licht"_s << u"F<w>"_s;
    QTest::newRow("[--]") << u"[--]"_s << u"Licht"_s << u"F[--]"_s;
    QTest::newRow("already switchable") << u"F<>"_s << u"Licht"_s << u"F<>"_s;
    QTest::newRow("no light") << QString() << u"Licht"_s << QString();
    QTest::newRow("other case") << u">"_s << u"licht"_s << u">"_s;
    QTest::newRow("blank around") << u">"_s << u" Licht"_s << u">"_s;
    QTest::newRow("other function") << u">"_s << u"Horn"_s << u">"_s;
    QTest::newRow("empty F0") << u">"_s << QString() << u">"_s;
}

void TestDigital::switchedLightSymbol()
{
    QFETCH(QString, symbol);
    QFETCH(QString, f0);
    QFETCH(QString, expected);

    const QString switched = vm::switchedLightSymbol(symbol, f0);
    QCOMPARE(switched, expected);
    // Every result must itself be one of lightSymbols, the empty symbol included.
    QVERIFY(vm::lightSymbols().contains(switched));
}

void TestDigital::addFunctionNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("expected");

    // Values are merged into the names. Empty values, automatic light texts and names already
    // present in any case are skipped, and the result is sorted ignoring case.
    QTest::newRow("adds and sorts ignoring case")
        << QStringList{u"Horn"_s, u"Sound"_s} << QStringList{u"bremse"_s, u"Pfeife"_s}
        << QStringList{u"bremse"_s, u"Horn"_s, u"Pfeife"_s, u"Sound"_s};
    QTest::newRow("known name in other case")
        << QStringList{u"Sound"_s} << QStringList{u"sound"_s} << QStringList{u"Sound"_s};
    QTest::newRow("same name twice among the values")
        << QStringList() << QStringList{u"Pfeife"_s, u"PFEIFE"_s} << QStringList{u"Pfeife"_s};
    // "Licht" alone has no blank on either side, so it is not an automatic text and is kept.
    QTest::newRow("automatic light and empty values skipped")
        << QStringList{u"Horn"_s} << QStringList{u" Licht <w>"_s, QString(), u"Licht"_s}
        << QStringList{u"Horn"_s, u"Licht"_s};
    QTest::newRow("list sorted without new values")
        << QStringList{u"b"_s, u"C"_s, u"a"_s} << QStringList()
        << QStringList{u"a"_s, u"b"_s, u"C"_s};
    // Names that differ only in case keep their input order, so the sort must be stable: "horn"
    // stays ahead of "HORN".
    QTest::newRow("names equal but for case keep their order")
        << QStringList{u"horn"_s, u"Bell"_s, u"HORN"_s} << QStringList{u"Abfahrt"_s}
        << QStringList{u"Abfahrt"_s, u"Bell"_s, u"horn"_s, u"HORN"_s};
}

void TestDigital::addFunctionNames()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    QFETCH(QStringList, expected);

    QCOMPARE(vm::addFunctionNames(names, values), expected);
}

void TestDigital::functionSettingKey_data()
{
    QTest::addColumn<int>("functionKey");
    QTest::addColumn<QString>("key");

    // F0 and F5 to F20 map to "Function" plus the number; F1 to F4 and anything outside 0 to 20
    // give an empty key.
    QTest::newRow("F0") << 0 << u"Function0"_s;
    QTest::newRow("F1 has its own section") << 1 << QString();
    QTest::newRow("F4 has its own section") << 4 << QString();
    QTest::newRow("F5") << 5 << u"Function5"_s;
    QTest::newRow("F20") << 20 << u"Function20"_s;
    QTest::newRow("F21 does not exist") << 21 << QString();
    QTest::newRow("negative") << -1 << QString();
}

void TestDigital::functionSettingKey()
{
    QFETCH(int, functionKey);
    QFETCH(QString, key);
    QCOMPARE(vm::functionSettingKey(functionKey), key);
}

QTEST_GUILESS_MAIN(TestDigital)
#include "tst_digital.moc"
