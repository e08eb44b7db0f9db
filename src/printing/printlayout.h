#pragma once

#include "collection/itemlist.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vm {

// A list laid out for printing in a fixed-pitch font: the lines in order and
// which of them is the header line, printed bold.
struct PrintLayout {
    QStringList lines;
    int headerLine = -1;

    bool operator==(const PrintLayout&) const = default;
};

// The width in characters of a column printed from a grid column pixels wide:
// a sixth of the pixels, whole-number division; 0 for a negative width.
int printColumnWidth(int pixels);

// One cell as printed for a column of width characters: for a width of at
// least 1 at most the first (width - 1) characters, padded with blanks to
// width; for a width of 0 the whole text unpadded. A TAB, CR, LF or other
// control character prints as a blank, and a cut never splits a character
// made of two UTF-16 units.
QString printCell(const QString& text, int width);

// The title of a printout: the main window's caption, three blanks and the
// caption of the list's tab page.
QString printTitle(const QString& windowCaption, int listIndex);

// Lays out a list for printing: the title, an empty line, the header line
// (row 0, bold), an empty line, then one line per row of rowsInView in the
// given order (the record rows in view as shown; indices outside the record
// rows are skipped). A column is printed when its position is ticked in
// selection, unless its header upper-cased is "ATTACH", which is never
// printed; positions past the selection count as unticked. Each printed cell is
// followed by one blank; its width comes from columnWidths (pixels, by
// column; a missing width counts as 0).
PrintLayout PrintItemList(const ItemList& list, const QString& title, const QList<bool>& selection,
                          const QList<int>& columnWidths, const QList<int>& rowsInView);

// The footer line of a page: the title, three blanks and "Seite n von m".
QString printFooterLine(const QString& title, int page, int pageCount);

// One page of a printout: its lines are lines[firstLine] to
// lines[firstLine + lineCount - 1].
struct PrintPage {
    int firstLine = 0;
    int lineCount = 0;

    bool operator==(const PrintPage&) const = default;
};

// Splits lineCount lines into pages of at most linesPerPage lines (at least
// one line per page). There is always at least one page, so a printout of no
// lines is one empty page.
QList<PrintPage> splitIntoPages(int lineCount, int linesPerPage);

} // namespace vm
