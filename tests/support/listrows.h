#pragma once

#include "collection/itemlist.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace vm::test {

// One record row of a list, given by header and text; other cells are empty.
inline QStringList rowOf(Layout layout, const QMap<QString, QString>& cells)
{
    QStringList row;
    for (const QString& header : layoutHeaders(layout)) {
        row.append(cells.value(header.trimmed()));
    }
    return row;
}

// One record row of the locomotive list.
inline QStringList lokRow(const QMap<QString, QString>& cells)
{
    return rowOf(Layout::Vehicle, cells);
}

} // namespace vm::test
