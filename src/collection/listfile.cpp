#include "collection/listfile.h"

#include "common/atomicfile.h"
#include "common/win1252.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

namespace vm {

QString ListFileDamage::describe() const
{
    QStringList lines;
    if (cutAtNul) {
        lines << QStringLiteral("Die Datei enthält ein Nullzeichen; was danach steht, konnte "
                                "nicht gelesen werden.");
    }
    if (badHeader) {
        lines << QStringLiteral("Die erste Zeile ist keine Kopfzeile (ihre erste Spalte ist "
                                "nicht \"#\").");
    }
    if (overlongLines > 0) {
        lines << QStringLiteral("%1 Zeile(n) haben weit mehr Spalten als eine Liste haben kann "
                                "(zuerst Zeile %2); die überzähligen Felder wurden nicht gelesen.")
                     .arg(overlongLines)
                     .arg(firstOverlongLine + 1);
    }
    return lines.join(u'\n');
}

namespace {

// The TABs among size bytes, eight bytes at a time.
qsizetype countTabs(const char* bytes, qsizetype size)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 low7 = 0x7F7F7F7F7F7F7F7FULL;
    qsizetype tabs = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, 8);
        // A byte of x is 0 exactly where the byte was a TAB; its high bit
        // in the mask is then set, and only then.
        const quint64 x = word ^ (ones * '\t');
        const quint64 zero = ~(((x & low7) + low7) | x | low7);
        // One per TAB in each byte, summed into the top byte.
        tabs += qsizetype(((zero >> 7) * ones) >> 56);
    }
    for (; i < size; ++i) {
        tabs += bytes[i] == '\t';
    }
    return tabs;
}

} // namespace

ListFileDamage readListFileContent(ItemList& list, const QByteArray& content)
{
    ListFileDamage damage;
    const char* const data = content.constData();
    qsizetype end = content.size();
    // A NUL ends the content.
    if (const void* nul = std::memchr(data, '\0', size_t(end))) {
        damage.cutAtNul = true;
        end = static_cast<const char*>(nul) - data;
    }
    // Lines end at CR, LF or CR LF; a last line without a line end counts.
    // The next CR and the next LF are looked for only once passed, so that a
    // file with only one kind of line end is not searched again per line.
    QList<ItemList::FileLine> lines;
    const auto next = [data, end](char c, qsizetype from) {
        const void* found = std::memchr(data + from, c, size_t(end - from));
        return found ? static_cast<const char*>(found) - data : end;
    };
    qsizetype nextCr = -1;
    qsizetype nextLf = -1;
    qsizetype start = 0;
    while (start < end) {
        if (nextCr < start) {
            nextCr = next('\r', start);
        }
        if (nextLf < start) {
            nextLf = next('\n', start);
        }
        qsizetype stop = std::min(nextCr, nextLf);
        const qsizetype size = stop - start;
        // A TAB at the very end ends the last field without starting another;
        // an empty line has no field.
        const qsizetype tabs = countTabs(data + start, size);
        const qsizetype fields = tabs + (size > 0 && data[stop - 1] != '\t' ? 1 : 0);
        if (fields > kMaxListFields) {
            if (damage.overlongLines++ == 0) {
                damage.firstOverlongLine = int(lines.size());
            }
        }
        lines.append(ItemList::FileLine{start, size, int(std::min<qsizetype>(fields, INT_MAX))});
        if (stop + 1 < end && data[stop] == '\r' && data[stop + 1] == '\n') {
            ++stop;
        }
        start = stop + 1;
    }
    // Fields beyond the layout are dropped by the layout anyway; keeping no
    // more than that bounds the memory a hostile line can take.
    const int keptColumns = std::max(list.columnCount(), layoutColumnCount(list.layout()));
    list.readFileLines(content, lines, keptColumns);
    damage.badHeader = !lines.isEmpty() && list.cell(0, 0) != u"#";
    // Reading the same bytes again sets the same cells to the same texts; a
    // damaged file is examined again on every read.
    if (damage.any()) {
        list.setSameAsFileBytes(QByteArray());
    } else {
        list.setSameAsFileBytes(content);
    }
    return damage;
}

Status LoadListFile(ItemList& list, const QString& path, ListFileDamage* damage)
{
    QByteArray content;
    const Status status = readWholeFile(path, content);
    if (!status) {
        list.blockWrites(
            QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden. Damit ihr Inhalt "
                           "nicht verloren geht, wird diese Liste nicht gespeichert, bis die "
                           "Datei wieder gelesen werden kann. Bitte das Programm beenden und "
                           "die Datei prüfen.")
                .arg(QDir::toNativeSeparators(path)));
        return status;
    }
    // The file as the list was last read from or written to it, and the list
    // unchanged since: reading would change nothing.
    ListFileDamage found;
    if (content.isEmpty() || content != list.sameAsFileBytes()) {
        found = readListFileContent(list, content);
    }
    if (damage) {
        *damage = found;
    }
    if (found.any()) {
        list.blockWrites(QStringLiteral("Die Datei \"%1\" ist beschädigt:\n%2\nDamit keine "
                                        "Datensätze verloren gehen, wird diese Liste nicht "
                                        "gespeichert, bis die Datei repariert ist.")
                             .arg(QDir::toNativeSeparators(path), found.describe()));
        return Status::success();
    }
    list.allowWrites();
    return Status::success();
}

namespace {

// Appends a row whose cells the file line cannot carry as they are: a TAB,
// CR, LF or NUL is written as a blank, a character the code page lacks as "?".
void appendLossyLine(QByteArray& out, const QStringList& cells)
{
    for (const QString& text : cells) {
        const qsizetype start = out.size();
        appendWindows1252(out, text);
        // The format has no escape for these: a TAB, CR or LF inside a cell
        // would break the rows, a NUL would end the file for every reader.
        for (qsizetype i = start; i < out.size(); ++i) {
            char& c = out[i];
            if (c == '\t' || c == '\r' || c == '\n' || c == '\0') {
                c = ' ';
            }
        }
        out.append('\t');
    }
    out.append("\r\n", 2);
}

// The list file's bytes; lossless is cleared when reading them would not give
// the list back. Rows are held as their file lines, so most of the work is
// copying them.
QByteArray encodeList(const ItemList& list, bool& lossless)
{
    qsizetype size = 0;
    for (int r = 0; r < list.rowCount(); ++r) {
        const QByteArrayView line = list.fileLine(r);
        size += (line.isEmpty() ? list.columnCount() * 16 : line.size()) + 2;
    }
    QByteArray bytes;
    bytes.reserve(size);
    for (int r = 0; r < list.rowCount(); ++r) {
        const QByteArrayView line = list.fileLine(r);
        if (line.isEmpty() && list.columnCount() > 0) {
            // Only a row with a cell its line cannot carry has none.
            appendLossyLine(bytes, list.row(r));
            lossless = false;
            continue;
        }
        bytes.append(line.data(), line.size());
        bytes.append("\r\n", 2);
    }
    return bytes;
}

} // namespace

QByteArray listFileContent(const ItemList& list, bool* lossless)
{
    bool ok = true;
    QByteArray bytes = encodeList(list, ok);
    if (lossless) {
        *lossless = ok;
    }
    return bytes;
}

Status SaveListFile(const ItemList& list, const QString& path)
{
    if (list.isWriteBlocked()) {
        return Status::failure(list.writeBlockReason());
    }
    bool lossless = true;
    const QByteArray bytes = encodeList(list, lossless);
    const Status status = writeFileAtomically(path, bytes);
    if (status && lossless) {
        list.setSameAsFileBytes(bytes);
    }
    return status;
}

void ApplyColumnLayout(ItemList& list)
{
    if (list.rowCount() == 0) {
        list.appendRow();
    }
    const Layout layout = list.layout();
    const int columns = layoutColumnCount(layout);
    list.setColumnCount(columns);
    const QStringList& headers = layoutHeaders(layout);
    const int firstFixed = layout == Layout::Accessory ? 14 : 18;
    for (int c = firstFixed; c < columns; ++c) {
        list.setCell(0, c, headers[c]);
    }
}

int ColumnByHeader(const ItemList& list, const QString& name)
{
    QString wanted = name;
    wanted.remove(u' ');
    wanted = wanted.toUpper();
    for (int c = 0; c < list.columnCount(); ++c) {
        QString header = list.cell(0, c);
        if (c > 0) {
            header.remove(u' ');
        }
        if (header.toUpper() == wanted) {
            return c;
        }
    }
    return -1;
}

qint64 NextNumber(const ItemList& list)
{
    qint64 highest = 0;
    for (int r = 1; r < list.rowCount(); ++r) {
        bool ok = false;
        const qint64 n = list.cell(r, 0).trimmed().toLongLong(&ok);
        if (ok && n > highest && n < std::numeric_limits<qint64>::max()) {
            highest = n;
        }
    }
    return highest + 1;
}

int rowWithNumber(const ItemList& list, const QString& number)
{
    if (number.isEmpty()) {
        return -1;
    }
    for (int row = 1; row < list.rowCount(); ++row) {
        if (list.cell(row, 0) == number) {
            return row;
        }
    }
    return -1;
}

QString FormatRecordNumber(qint64 number)
{
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

} // namespace vm
