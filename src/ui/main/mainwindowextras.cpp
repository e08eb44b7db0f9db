// The main window's commands beyond the item lists' own: export for
// spreadsheets and the statistics window.

#include "printing/printcolumns.h"
#include "ui/export/exportdialog.h"
#include "ui/main/mainwindow.h"
#include "ui/reference/settingswindow.h"
#include "ui/statistics/statwindow.h"

#include <QDir>

namespace vm {

QList<bool> TFrmMain::printColumnSelection() const
{
    QList<bool> selection;
    if (m_settingsWindow) {
        selection = m_settingsWindow->printColumnTicks();
    }
    if (selection.isEmpty()) {
        selection = defaultPrintColumnSelection(m_collection.list(ListLok).row(0));
    }
    return selection;
}

QList<int> TFrmMain::rowsInView(int listIndex) const
{
    const QList<bool> hidden = hiddenRows(listIndex);
    QList<int> rows;
    for (int row = 1; row < hidden.size(); ++row) {
        if (!hidden[row]) {
            rows.append(row);
        }
    }
    return rows;
}

void TFrmMain::ActExportExecute()
{
    QList<QList<int>> rows;
    for (int list = 0; list < kListCount; ++list) {
        rows.append(rowsInView(list));
    }
    // Exports go to the user's documents (or home) folder, never by default
    // among the program's own data files.
    runExportDialog(this, m_collection, activeList(), printColumnSelection(), rows,
                    QDir::homePath());
}

void TFrmMain::ActStatisticsExecute()
{
    if (auto* window = findChild<TFrmStat*>(QStringLiteral("FrmStat"))) {
        window->showStatistics(m_collection, activeList(), rowsInView(activeList()));
    }
}

} // namespace vm
