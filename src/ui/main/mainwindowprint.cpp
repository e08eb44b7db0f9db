// Printing the list shown: the printer dialog or a preview, then the list
// laid out with the chosen columns, rows in view in the order shown.

#include "platform/prompts.h"
#include "printing/printcolumns.h"
#include "printing/printlayout.h"
#include "ui/collection/itemgrid.h"
#include "ui/main/mainwindow.h"
#include "ui/printing/listprinter.h"
#include "ui/reference/settingswindow.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vm {

// Gathers what printing needs from the active list: the list itself, one width per list column as
// its grid shows it now, the print column selection and the rows in view. The printout therefore
// follows the columns and the filter on screen.
PrintLayout TFrmMain::shownListLayout(const QString& title) const
{
    const int index = activeList();
    const ItemList& list = m_collection.list(index);
    const ItemGrid* grid = m_grids[index];
    const QList<bool> selection = printColumnSelection();
    // A hidden column has the width 0.
    QList<int> widths;
    for (int column = 0; column < list.columnCount(); ++column) {
        widths.append(grid->listColumnWidth(column));
    }
    return PrintItemList(list, title, selection, widths, rowsInView(index));
}

bool TFrmMain::choosePrinter(QPrinter& printer)
{
    if (m_printerChooser) {
        return m_printerChooser(printer);
    }
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    return dialog.exec() == QDialog::Accepted;
}

// Renders the active list either into a preview or onto a chosen printer. When a printer chooser
// is installed, a preview request skips the preview dialog and goes straight to that chooser and
// to printing.
void TFrmMain::printShownList(bool preview)
{
    const QString title = printTitle(windowTitle(), activeList());
    const PrintLayout layout = shownListLayout(title);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(title);
    if (preview && !m_printerChooser) {
        QPrintPreviewDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("PrintPreview"));
        dialog.setWindowTitle(QStringLiteral("Druckvorschau – %1").arg(title));
        // The lambda holds layout and title by reference. That works because exec below blocks
        // until the dialog closes, and the preview may ask for its pages more than once.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [&layout, &title](QPrinter* target) { printListLayout(*target, layout, title); });
        dialog.resize(1000, 700);
        dialog.exec();
        return;
    }
    if (!choosePrinter(printer)) {
        return; // cancelled: nothing is printed
    }
    // A false result here means the output itself failed. A cancelled printer choice has already
    // returned above, so it never reaches this message.
    if (!printListLayout(printer, layout, title)) {
        Prompts::instance().error(
            this, QStringLiteral("Die Liste konnte nicht gedruckt werden. Bitte Drucker bzw. "
                                 "Zieldatei prüfen."));
    }
}

} // namespace vm
