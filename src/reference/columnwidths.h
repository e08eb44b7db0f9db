#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace vm {

// A grid's column widths as its window stores them: every width in pixels as a
// decimal number followed by ",", so the text ends with a comma (widths 30, 75
// and 60 give "30,75,60,").
QString writeColumnWidths(const QList<int>& widths);

// The widths after restoring text onto a grid whose columns have widths. The
// text is read as comma text; with fewer than (column count - 1) entries
// nothing changes. Otherwise each column takes the entry at its index when
// that entry exists and is a whole number of at least 0; other columns keep
// their width.
QList<int> readColumnWidths(QStringView text, const QList<int>& widths);

} // namespace vm
