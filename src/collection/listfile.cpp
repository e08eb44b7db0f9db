#include "collection/listfile.h"

#include "common/atomicfile.h"
#include "common/textlines.h"
#include "common/win1252.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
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

ListFileDamage readListFileContent(ItemList& list, const QByteArray& content)
{
    ListFileDamage damage;
    damage.cutAtNul = content.contains('\0');
    const QString text = decodeWindows1252(content);
    const QList<QStringView> lines = splitLineViews(text);
    // Fields beyond the layout are dropped by the layout anyway; keeping no
    // more than that bounds the memory a hostile line can take.
    const int keptColumns = std::max(list.columnCount(), layoutColumnCount(list.layout()));
    for (int j = 0; j < lines.size(); ++j) {
        if (j >= list.rowCount()) {
            list.appendRow();
        }
        const QStringView line = lines[j];
        qsizetype start = 0;
        int column = 0;
        // A TAB at the very end ends the last field without starting another;
        // an empty line has no field.
        while (start < line.size()) {
            qsizetype tab = line.indexOf(u'\t', start);
            if (tab < 0) {
                tab = line.size();
            }
            if (column >= keptColumns) {
                const qsizetype fields =
                    line.sliced(start).count(u'\t') + column + (line.endsWith(u'\t') ? 0 : 1);
                if (fields > kMaxListFields) {
                    if (damage.overlongLines++ == 0) {
                        damage.firstOverlongLine = j;
                    }
                }
                break;
            }
            // A list read again mostly finds its cells unchanged: those keep
            // their text instead of being copied anew.
            const QStringView field = line.sliced(start, tab - start);
            if (column >= list.columnCount() || QStringView(list.cell(j, column)) != field) {
                list.setCell(j, column, field.toString());
            }
            ++column;
            start = tab + 1;
        }
    }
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

// The list file's bytes; lossless is cleared when reading them would not give
// the list back (a cell with a TAB, CR, LF or NUL, or a character the code page
// lacks).
QByteArray encodeList(const ItemList& list, bool& lossless)
{
    // One pass over the cells into a buffer that grows when needed: a cell
    // takes at most one byte per UTF-16 unit, plus its TAB; a line its CR LF.
    QByteArray bytes(qsizetype(list.rowCount()) * (qsizetype(list.columnCount()) * 8 + 2),
                     Qt::Uninitialized);
    qsizetype used = 0;
    const auto reserve = [&bytes, &used](qsizetype more) {
        if (bytes.size() - used < more) {
            bytes.resize(std::max(bytes.size() * 2, used + more));
        }
        return bytes.data() + used;
    };
    for (int r = 0; r < list.rowCount(); ++r) {
        const QByteArray written = list.writtenLine(r);
        if (!written.isEmpty()) {
            std::memcpy(reserve(written.size()), written.constData(), size_t(written.size()));
            used += written.size();
            continue;
        }
        const qsizetype lineStart = used;
        bool lineLossless = true;
        // The cells' texts lie apart in memory: ask for all of a row's at
        // once rather than waiting for each in turn.
#if defined(__GNUC__) || defined(__clang__)
        for (const QString& text : list.row(r)) {
            __builtin_prefetch(text.constData());
        }
#endif
        for (const QString& text : list.row(r)) {
            const qsizetype size = text.size();
            char* const out = reserve(size + 1);
            const char16_t* const src = reinterpret_cast<const char16_t*>(text.constData());
            // Printable ASCII but "?" is its own byte and reads back as it is.
            qsizetype n = 0;
            while (n < size && src[n] >= 0x20 && src[n] < 0x7F && src[n] != u'?') {
                out[n] = char(src[n]);
                ++n;
            }
            if (n < size) {
                const qsizetype plain = n;
                n += encodeWindows1252Into(out + plain, QStringView(text).sliced(plain));
                if (n != size) {
                    lineLossless = false; // a surrogate pair became one "?"
                }
                // The format has no escape for these: a TAB, CR or LF inside a
                // cell would break the rows, so it is written as a blank.
                for (qsizetype i = plain; i < n; ++i) {
                    const char c = out[i];
                    if (c == '\t' || c == '\r' || c == '\n') {
                        out[i] = ' ';
                        lineLossless = false;
                    } else if (c == '\0' || (c == '?' && src[i] != u'?')) {
                        // A NUL ends the text when read; "?" stands for a
                        // character the code page lacks.
                        lineLossless = false;
                    }
                }
            }
            out[n] = '\t';
            used += n + 1;
        }
        char* const out = reserve(2);
        out[0] = '\r';
        out[1] = '\n';
        used += 2;
        // A line that lost something is encoded anew each time, so the loss
        // is noticed on every write.
        if (lineLossless) {
            list.setWrittenLine(r, QByteArray(bytes.constData() + lineStart, used - lineStart));
        } else {
            lossless = false;
        }
    }
    bytes.truncate(used);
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
