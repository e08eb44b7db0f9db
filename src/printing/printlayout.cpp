/*
 * Turns an item list into fixed-pitch text lines for printing. PrintItemList picks the ticked
 * columns, skipping any whose header is ATTACH. It sizes each column from its grid pixel width
 * with printColumnWidth and renders cells with printCell. splitIntoPages and printFooterLine then
 * cut the lines into pages and label each one.
 */
#include "printing/printlayout.h"

#include "collection/collection.h"

#include <algorithm>

namespace vm {

int printColumnWidth(int pixels)
{
    // For example, 75 pixels give 12 characters and 5 pixels give 0.
    return pixels > 0 ? pixels / 6 : 0;
}

QString printCell(const QString& text, int width)
{
    QString cell = text;
    for (QChar& c : cell) {
        // Every code unit below 32 becomes a blank, so TAB, CR and LF cannot break the fixed-pitch
        // line.
        if (c.unicode() < 32) {
            c = u' ';
        }
    }
    if (width < 1) {
        return cell;
    }
    // One position is always left free, so a width of 12 keeps at most 11 characters and pads to
    // 12. A width of 1 gives a single blank.
    qsizetype keep = std::min<qsizetype>(cell.size(), width - 1);
    // If the cut would end on the first half of a surrogate pair, that half is dropped as well;
    // the padding then fills the freed position.
    if (keep > 0 && keep < cell.size() && cell[keep - 1].isHighSurrogate()) {
        --keep;
    }
    cell.truncate(keep);
    return cell.leftJustified(width, u' ');
}

QString printTitle(const QString& windowCaption, int listIndex)
{
    // The tab caption comes from listInfo as UTF-16 and is appended after three blanks.
    return windowCaption + QStringLiteral("   ") + QString::fromUtf16(listInfo(listIndex).caption);
}

PrintLayout PrintItemList(const ItemList& list, const QString& title, const QList<bool>& selection,
                          const QList<int>& columnWidths, const QList<int>& rowsInView)
{
    // The columns to print and their widths in characters.
    QList<int> columns;
    QList<int> widths;
    for (int column = 0; column < list.columnCount(); ++column) {
        // The header in row 0 decides this, upper-cased, so the column is skipped even when
        // selection ticks it.
        if (list.cell(0, column).toUpper() == u"ATTACH") {
            continue;
        }
        if (!selection.value(column, false)) {
            continue;
        }
        columns.append(column);
        // The pixel width is looked up by grid column, not by printed position. A column with no
        // width gets 0, which printCell treats as unpadded.
        widths.append(printColumnWidth(columnWidths.value(column, 0)));
    }

    auto lineOf = [&](int row) {
        QString line;
        for (qsizetype k = 0; k < columns.size(); ++k) {
            line += printCell(list.cell(row, columns[k]), widths[k]);
            line += u' ';
        }
        return line;
    };

    PrintLayout layout;
    layout.lines << title << QString();
    // Always 2, since the title and an empty line come before the header.
    layout.headerLine = int(layout.lines.size());
    layout.lines << lineOf(0) << QString();
    for (const int row : rowsInView) {
        // Row 0 is the header and is already printed, so only record rows from 1 are accepted.
        // Rows may repeat or come in any order.
        if (row >= 1 && row < list.rowCount()) {
            layout.lines << lineOf(row);
        }
    }
    return layout;
}

QString printFooterLine(const QString& title, int page, int pageCount)
{
    // For example, page 2 of 5 gives the title followed by "   Seite 2 von 5".
    return title + QStringLiteral("   Seite %1 von %2").arg(page).arg(pageCount);
}

QList<PrintPage> splitIntoPages(int lineCount, int linesPerPage)
{
    // A count of 0 or less is treated as one line per page.
    const int perPage = std::max(1, linesPerPage);
    QList<PrintPage> pages;
    for (int first = 0; first < lineCount; first += perPage) {
        // For example, 25 lines at 10 per page give {0,10}, {10,10} and {20,5}.
        pages.append(PrintPage{first, std::min(perPage, lineCount - first)});
    }
    if (pages.isEmpty()) {
        pages.append(PrintPage{0, 0});
    }
    return pages;
}

} // namespace vm
