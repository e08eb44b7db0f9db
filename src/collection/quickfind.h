#pragma once

#include "collection/itemlist.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vm {

// A text as the quick search compares it: lower case, accents and umlauts
// reduced to their base letter, "ß" as "ss", and the spellings "ae", "oe",
// "ue" as "a", "o", "u". So "marklin", "Maerklin" and "MÄRKLIN" all read
// "marklin", and a text found in one spelling is found in the others.
QString foldForFind(QStringView text);

// The quick search over one list: which rows hold a text in any of the given
// columns. The folded text of every row is made once and kept until the list
// changes (clear()), so each keystroke is one scan of prepared texts.
class QuickFind {
public:
    // Drops the prepared texts; the next search prepares them again.
    void clear();
    // Rows of list (index as in the list; row 0 is the header and never
    // hidden) that do not contain text in any of columns. An empty text
    // hides nothing.
    QList<bool> rowsWithout(const ItemList& list, const QList<int>& columns, const QString& text);
    bool isPrepared() const { return !m_rows.isEmpty(); }

private:
    void prepare(const ItemList& list, const QList<int>& columns);

    QList<int> m_columns;
    const ItemList* m_list = nullptr;
    QStringList m_rows; // folded cells of each row, joined by a separator
};

} // namespace vm
