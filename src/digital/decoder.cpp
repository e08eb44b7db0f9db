/*
 * Classifies decoder texts and handles decoder addresses: choices for the address box, correction
 * of typed addresses, the five-digit display, and cells that store an address as CV values.
 * readWholeNumber is the one number parser behind the address functions. addressFromCell passes
 * three-part cells on to convertCvAddress. Both of these turn "-" into a comma before splitting
 * with readCommaText, so either separator counts.
 */
#include "digital/decoder.h"

#include "common/commatext.h"

#include <limits>

namespace vm {

namespace {

// The fifteen addresses addressChoices offers for a Delta decoder, in this order.
constexpr std::array<int, 15> kDeltaAddresses = {2,  6,  8,  18, 20, 24, 26, 54,
                                                 56, 60, 62, 72, 74, 78, 80};

bool isDelta(const QString& decoder)
{
    // Matches anywhere in the text in any letter case, so "xDelta5" counts as Delta.
    return decoder.toUpper().contains(u"DELTA");
}

QString withoutLastCharacter(const QString& text)
{
    return text.isEmpty() ? text : text.chopped(1);
}

} // namespace

DecoderClass decoderClass(const QString& decoder, bool accessoryList)
{
    const QString text = decoder.trimmed();
    if (accessoryList || text.isEmpty()) {
        return DecoderClass::None;
    }
    if (text == u"Gleichstrom") {
        return DecoderClass::DirectCurrent;
    }
    if (text == u"Wechselstrom") {
        return DecoderClass::AlternatingCurrent;
    }
    return isDelta(text) ? DecoderClass::Delta : DecoderClass::OtherDigital;
}

bool hasDigitalFields(DecoderClass decoderClass)
{
    return decoderClass == DecoderClass::Delta || decoderClass == DecoderClass::OtherDigital;
}

std::optional<int> readWholeNumber(QStringView text)
{
    qsizetype i = 0;
    // Only the blank character is skipped, not tabs.
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Empty text, blanks only or a lone sign end here without digits.
    if (i == text.size()) {
        return std::nullopt;
    }
    // Accumulate as a negative number so that the lowest int fits as well.
    constexpr qint64 lowest = std::numeric_limits<int>::min();
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        // For "2147483648" the value reaches -2147483648, which still fits; negating it below then
        // exceeds the int maximum and gives no value.
        value = value * 10 - (c - u'0');
        if (value < lowest) {
            return std::nullopt;
        }
    }
    if (!negative) {
        value = -value;
        if (value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<int>(value);
}

QStringList addressChoices(const QString& decoder)
{
    QStringList choices{QStringLiteral(" ")};
    if (isDelta(decoder)) {
        for (int address : kDeltaAddresses) {
            // Pads to at least two digits: 2 gives "02", while 255 stays "255".
            choices.append(QStringLiteral("%1").arg(address, 2, 10, QLatin1Char('0')));
        }
    } else {
        for (int address = 1; address <= 255; ++address) {
            choices.append(QStringLiteral("%1").arg(address, 2, 10, QLatin1Char('0')));
        }
    }
    return choices;
}

AddressInput checkAddressInput(const QString& text)
{
    AddressInput result{text, 0, false};
    int address = -1;
    if (const std::optional<int> number = readWholeNumber(result.text)) {
        address = *number;
        result.updateState = true;
    } else {
        // For "12a" the text becomes "12" with one beep, and updateState stays false. For "a" it
        // becomes empty, address is -1, and the box beeps twice.
        ++result.beeps;
        result.text = withoutLastCharacter(result.text);
        address = readWholeNumber(result.text).value_or(-1);
    }
    if (address > kMaxDecoderAddress) {
        // Cutting a digit would make it another, valid address: the text stays
        // as typed and the store refuses it.
        ++result.beeps;
    }
    // "0" parses, so updateState is true, yet it still beeps and the box is emptied.
    if (address <= 0) {
        ++result.beeps;
        result.text.clear();
    }
    return result;
}

std::optional<AddressDisplay> addressDisplay(const QString& address, bool accessoryList)
{
    const QString text = address.trimmed();
    if (text.isEmpty() || accessoryList) {
        return AddressDisplay{};
    }
    const std::optional<int> number = readWholeNumber(text);
    if (!number) {
        return std::nullopt;
    }
    const int a = *number;
    // A negative number is no address; showing its digits would give values
    // a digit cannot show.
    if (a < 0) {
        return AddressDisplay{};
    }
    AddressDisplay display;
    display.visible = true;
    // For 1234 the digits are 0,1,2,3,4 and only the first is unlit. Numbers above 99999 show just
    // their last five digits.
    display.digits = {(a % 100000) / 10000, (a % 10000) / 1000, (a % 1000) / 100, (a % 100) / 10,
                      a % 10};
    display.lit = {a > 9999, a > 999, a > 99, true, true};
    return display;
}

CellAddress convertCvAddress(const QString& cell)
{
    QString text = cell;
    text.replace(u'-', u',');
    const QStringList parts = readCommaText(text);
    // Replacing "-" lets "3-193-10" and "3,193,10" split alike.
    if (parts.isEmpty()) {
        return {CellAddress::Kind::Plain, cell};
    }
    // A two-part cell such as "5,7" gives "5".
    if (parts.size() != 3) {
        return {CellAddress::Kind::Plain, parts.first()};
    }
    const std::optional<int> cv17 = readWholeNumber(parts[1]);
    const std::optional<int> cv18 = readWholeNumber(parts[2]);
    // Computed in 64 bits: large CV values must not wrap around into a
    // seemingly valid address.
    qint64 a = 0;
    if (cv17 && cv18) {
        // The first part is ignored. For "3-193-10" this gives (193 - 192) * 256 + 10 = 266. CV17
        // 192 with CV18 0 gives 0, which is Failed.
        a = (qint64(*cv17) - 192) * 256 + *cv18;
    }
    if (a >= 1) {
        return {CellAddress::Kind::Converted, QString::number(a)};
    }
    return {CellAddress::Kind::Failed, QString()};
}

CellAddress addressFromCell(const QString& cell)
{
    QString text = cell;
    text.replace(u'-', u',');
    const qsizetype parts = readCommaText(text).size();
    if (parts == 3) {
        // The original cell is passed, since convertCvAddress does its own replacing.
        return convertCvAddress(cell);
    }
    if (parts == 0) {
        // Blanks only: a single blank is how "no address" is stored (it is the
        // address box's first choice), so the cell is kept as it is.
        return {CellAddress::Kind::Plain, cell};
    }
    qsizetype start = 0;
    while (start < cell.size() && cell[start] == u' ') {
        ++start;
    }
    qsizetype end = start;
    // For " 123,4" this gives "123".
    while (end < cell.size() && cell[end] != u' ' && cell[end] != u',' && cell[end] != u'-') {
        ++end;
    }
    return {CellAddress::Kind::Plain, cell.sliced(start, end - start)};
}

} // namespace vm
