/*
 * Reads the count and money cells of an item list and sums them for the totals line. computeTotals
 * finds its columns by header and skips the header row, rows flagged in hiddenRows and rows with
 * an empty "#". It multiplies each readable amount by the row's count and keeps the running sums
 * within ±2^62 before clamping them to 32 bits at the end. rowsHiddenByArtFilter produces the
 * flags that computeTotals takes. Amounts stay whole numbers of hundredths until totalsText
 * divides them by 100 for display.
 */
#include "collection/totals.h"

#include "collection/amounts.h"
#include "collection/listfile.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace vm {

namespace {

// Both limits are held as qint64 so that std::clamp compares values of a single type in 64 bits.
constexpr qint64 kMin32 = std::numeric_limits<qint32>::min();
constexpr qint64 kMax32 = std::numeric_limits<qint32>::max();
// Bound for running sums: far beyond the 32-bit range, far from 64-bit overflow.
constexpr qint64 kSumBound = qint64(1) << 62;

qint32 clamp32(qint64 value)
{
    return qint32(std::clamp(value, kMin32, kMax32));
}

qint64 clampSum(qint64 value)
{
    return std::clamp(value, -kSumBound, kSumBound);
}

// trimmed() with a fast path: most cells start and end with a printable
// ASCII character and need no Unicode space test at all.
QStringView trimView(QStringView text)
{
    auto plain = [](QChar c) {
        // Only code units strictly between space and DEL count as plain; a control, blank or
        // non-ASCII character at either end goes through the full trimmed().
        return c.unicode() > 0x20 && c.unicode() < 0x7F;
    };
    if (text.isEmpty() || (plain(text.front()) && plain(text.back()))) {
        return text;
    }
    return text.trimmed();
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Appends a decimal digit, saturating well above the 32-bit range.
void addDigit(qint64& value, QChar digit)
{
    // The cap is kMax32 * 1000, about 2.1e12. The product value * 10 is therefore at most about
    // 2.1e13, far from 64-bit overflow, and it still lies above every 32-bit result, so the later
    // clamps decide the final value.
    value = std::min(value * 10 + (digit.unicode() - u'0'), kMax32 * 1000);
}

} // namespace

qint64 readTotalsCount(const QString& cell)
{
    const QStringView text = trimView(cell);
    if (text.isEmpty()) {
        return 1;
    }
    qint64 n = 0;
    for (QChar c : text) {
        // Any non-digit, including a sign, makes the count 1, so "-3" and "2x" each count once.
        if (!isAsciiDigit(c)) {
            return 1;
        }
        addDigit(n, c);
    }
    // For example, "12" gives 12, and "3000000000" saturates and gives 2147483647.
    return std::min(n, kMax32);
}

qint64 clampTotalsSum(qint64 value)
{
    return clampSum(value);
}

qint32 clampTotal(qint64 value)
{
    return clamp32(value);
}

std::optional<qint32> readTotalsAmount(const QString& cell)
{
    // Views only: the totals read three cells of every row, so no copies.
    QStringView text = trimView(cell);
    if (text.isEmpty()) {
        // An empty cell is read as the amount 0, not as unreadable.
        return 0;
    }
    bool negative = false;
    if (text.startsWith(u'-')) {
        negative = true;
        text = text.sliced(1);
    }

    // The later of the two separators marks the decimals. In "1.234,5" it is the comma: whole is
    // "1.234", which gives 1234, and decimals is "5", which gives 50, so the result is 123450.
    const qsizetype last = std::max(text.lastIndexOf(u','), text.lastIndexOf(u'.'));
    const QStringView whole = last < 0 ? text : text.left(last);
    // A trailing separator leaves the decimals empty, so "12." gives 1200.
    const QStringView decimals = last < 0 ? QStringView() : text.sliced(last + 1);

    bool haveDigit = false;
    qint64 units = 0;
    for (QChar c : whole) {
        if (isAsciiDigit(c)) {
            addDigit(units, c);
            haveDigit = true;
        } else if (c != u',' && c != u'.') {
            return std::nullopt;
        }
    }
    qint64 hundredths = 0;
    for (qsizetype i = 0; i < decimals.size(); ++i) {
        const QChar c = decimals.at(i);
        if (!isAsciiDigit(c)) {
            return std::nullopt;
        }
        haveDigit = true;
        // Only the first two decimals add to the value; any further ones must still be digits.
        if (i == 0) {
            hundredths += 10 * (c.unicode() - u'0');
        } else if (i == 1) {
            hundredths += c.unicode() - u'0';
        }
    }
    // A cell such as "-" or "," has no digit and is rejected.
    if (!haveDigit) {
        return std::nullopt;
    }
    // Because units is capped near 2.1e12, value stays below about 2.1e14 before clamp32.
    const qint64 value = units * 100 + hundredths;
    return clamp32(negative ? -value : value);
}

ListTotals computeTotals(const ItemList& list, const QList<bool>& hiddenRows)
{
    const int numberColumn = ColumnByHeader(list, QStringLiteral("#"));
    const int countColumn = ColumnByHeader(list, QStringLiteral("Anzahl"));
    const int catalogueColumn = ColumnByHeader(list, QStringLiteral("Katalogwert"));
    const int priceColumn = ColumnByHeader(list, QStringLiteral("Preis"));

    qint64 count = 0;
    qint64 catalogue = 0;
    qint64 price = 0;
    // Row 0 is the header row.
    for (int row = 1; row < list.rowCount(); ++row) {
        if (row < hiddenRows.size() && hiddenRows.at(row)) {
            continue;
        }
        // Without a "#" column no row counts, so all three totals are 0.
        if (numberColumn < 0 || trimView(list.cell(row, numberColumn)).isEmpty()) {
            continue;
        }
        const qint64 n = countColumn < 0 ? 1 : readTotalsCount(list.cell(row, countColumn));
        count = clampSum(count + n);
        if (catalogueColumn >= 0) {
            if (const auto amount = readTotalsAmount(list.cell(row, catalogueColumn))) {
                // n is at most 2^31-1 and the amount lies within ±2^31, so their product is within
                // ±2^62. Added to a sum already bounded by ±2^62, the result stays inside the
                // qint64 range.
                catalogue = clampSum(catalogue + n * *amount);
            }
        }
        if (priceColumn >= 0) {
            if (const auto amount = readTotalsAmount(list.cell(row, priceColumn))) {
                price = clampSum(price + n * *amount);
            }
        }
    }
    return ListTotals{clamp32(count), clamp32(catalogue), clamp32(price)};
}

QString totalsText(const ListTotals& totals, const QLocale& locale)
{
    // The hundredths become currency units here; for example, 123450 is passed on as 1234.5.
    return QStringLiteral(" Anzahl Artikel: ") + QString::number(totals.count) +
           QStringLiteral("   Katalogwert: ") + currencyText(totals.catalogue / 100.0, locale) +
           QStringLiteral("    Preis: ") + currencyText(totals.price / 100.0, locale);
}

QList<bool> rowsHiddenByArtFilter(const ItemList& list, const QStringList& untickedArts)
{
    // Index 0, the header row, always stays false.
    QList<bool> hidden(list.rowCount(), false);
    const int artColumn = ColumnByHeader(list, QStringLiteral("Art"));
    if (artColumn < 0 || untickedArts.isEmpty()) {
        return hidden;
    }
    const QSet<QString> unticked(untickedArts.begin(), untickedArts.end());
    for (int row = 1; row < list.rowCount(); ++row) {
        // The raw, untrimmed cell is compared with the unticked entries, letter case included.
        hidden[row] = unticked.contains(list.cell(row, artColumn));
    }
    return hidden;
}

bool anyHidden(const QList<bool>& hiddenRows)
{
    // An empty list gives false.
    return std::any_of(hiddenRows.begin(), hiddenRows.end(), [](bool h) { return h; });
}

} // namespace vm
