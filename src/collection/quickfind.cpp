#include "collection/quickfind.h"

namespace vm {

namespace {

// Separates the cells of a row in the prepared text, so a search never
// matches across two cells.
constexpr QChar kCellSeparator = u'\x1f';

// The base letter of a Latin letter with a diacritic, or the letter itself.
QChar baseLetter(QChar c)
{
    if (c.unicode() < 0x80) {
        return c;
    }
    const QString decomposed = c.decomposition();
    if (c.decompositionTag() == QChar::Canonical && !decomposed.isEmpty()) {
        return decomposed.front();
    }
    return c;
}

} // namespace

QString foldForFind(QStringView text)
{
    QString folded;
    folded.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'ß' || c == u'ẞ') {
            folded.append(QStringLiteral("ss"));
            continue;
        }
        const QChar base = baseLetter(c).toLower();
        // "ae", "oe", "ue" stand for an umlaut: keep only the vowel.
        if (base == u'e' && !folded.isEmpty()) {
            const QChar before = folded.back();
            if (before == u'a' || before == u'o' || before == u'u') {
                continue;
            }
        }
        folded.append(base);
    }
    return folded;
}

void QuickFind::clear()
{
    m_rows.clear();
    m_columns.clear();
    m_list = nullptr;
}

void QuickFind::prepare(const ItemList& list, const QList<int>& columns)
{
    m_rows.clear();
    m_rows.reserve(list.rowCount());
    m_rows.append(QString());
    for (int r = 1; r < list.rowCount(); ++r) {
        QString row;
        for (const int column : columns) {
            if (column >= 0 && column < list.columnCount() && !list.cellIsEmpty(r, column)) {
                row.append(foldForFind(list.cell(r, column)));
            }
            row.append(kCellSeparator);
        }
        m_rows.append(row);
    }
    m_columns = columns;
    m_list = &list;
}

QList<bool> QuickFind::rowsWithout(const ItemList& list, const QList<int>& columns,
                                   const QString& text)
{
    QList<bool> hidden(list.rowCount(), false);
    const QString needle = foldForFind(text.trimmed());
    if (needle.isEmpty()) {
        return hidden;
    }
    if (m_list != &list || m_columns != columns || m_rows.size() != list.rowCount()) {
        prepare(list, columns);
    }
    for (int r = 1; r < list.rowCount(); ++r) {
        hidden[r] = !m_rows[r].contains(needle);
    }
    return hidden;
}

} // namespace vm
