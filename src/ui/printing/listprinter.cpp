/*
 * Prints lines of text that are already laid out onto landscape pages in a fixed-pitch font. The
 * lines are split into page-sized runs, the header line is drawn bold, and every page gets a
 * right-aligned footer.
 */
#include "ui/printing/listprinter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace vm {

QFont listPrintFont()
{
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::TypeWriter);
    const QFontInfo info(font);
    // A missing "Courier New" is replaced by some other font, perhaps proportional; the check
    // falls back to the system's fixed font so the columns still line up.
    if (!info.fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(8);
    }
    return font;
}

bool printListLayout(QPrinter& printer, const PrintLayout& layout, const QString& title)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(title);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const QFont font = listPrintFont();
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(font);
    const QFontMetrics metrics(font, &printer);
    const int lineHeight = metrics.lineSpacing();
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect page(0, 0, area.width(), area.height());
    // The footer takes two lines at the foot of every page.
    const int linesPerPage = qMax(1, page.height() / lineHeight - 2);
    const QList<PrintPage> pages = splitIntoPages(int(layout.lines.size()), linesPerPage);
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0) {
            printer.newPage();
        }
        // drawText puts the baseline at y, so the first line starts one ascent below the top.
        int y = metrics.ascent();
        for (int i = pages[p].firstLine; i < pages[p].firstLine + pages[p].lineCount; ++i) {
            painter.setFont(i == layout.headerLine ? bold : font);
            painter.drawText(0, y, layout.lines[i]);
            y += lineHeight;
        }
        painter.setFont(font);
        painter.drawText(QRect(0, page.bottom() - lineHeight, page.width(), lineHeight),
                         Qt::AlignRight | Qt::AlignBottom,
                         printFooterLine(title, p + 1, int(pages.size())));
    }
    // The result of end tells whether the job was finished.
    return painter.end();
}

} // namespace vm
