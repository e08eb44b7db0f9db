#pragma once

#include "collection/collection.h"
#include "common/status.h"
#include "statistics/statistics.h"
#include "ui/main/secondarywindows.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QStandardItemModel;
class QTableView;

class QChart;
class QChartView;

namespace vm {

// The statistics window: counts, catalogue value and price times quantity of
// the list shown or of the collection (locomotives, waggons, accessories),
// grouped by Art, epoch, producer, railway company or purchase year, as a
// table with a sum row and as a chart (bars for the groups, lines for the
// years). The numbers are those the status bar totals give for the same rows.
class TFrmStat : public SecondaryWindow {
    Q_OBJECT
public:
    // The choices of CmbScope.
    enum Scope { ScopeShownList = 0, ScopeCollection = 1 };

    explicit TFrmStat(QWidget* parent);
    ~TFrmStat() override;

    // Takes a copy of the collection's lists and shows the window beside the
    // main window, without blocking it. shownList is the list shown
    // (ListIndex); rowsInView are its record rows in view (list rows), which
    // "nur angezeigte Zeilen" counts alone. Later changes to the lists show
    // only after the next call.
    void showStatistics(const Collection& collection, int shownList, const QList<int>& rowsInView);
    // The same without showing the window.
    void setStatisticsData(const Collection& collection, int shownList,
                           const QList<int>& rowsInView);

    // What the table and the chart show now.
    const Statistics& statistics() const { return m_statistics; }
    QChart* chart() const;

    // Asks for a file name through chooseSaveFile and saves the chart there
    // as PNG; a failure is reported to the user. True when the file was written.
    bool BtnSaveChartClick();
    // Writes the chart as a PNG file, replacing the file as a whole.
    Status writeChartPng(const QString& path) const;

    // The save-file dialog: (parent, title, suggested file, filter) -> the
    // chosen file, empty when cancelled. Replaceable for tests.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> chooseSaveFile;

    QComboBox* CmbScope = nullptr;
    QComboBox* CmbGrouping = nullptr;
    QCheckBox* ChBRowsInView = nullptr;
    QTableView* GridStat = nullptr;
    QChartView* ChartStat = nullptr;
    QPushButton* BtnSaveChart = nullptr;
    QPushButton* BtnClose = nullptr;

private:
    void refresh();
    void fillTable();
    void fillChart();
    StatGrouping grouping() const;
    QString groupLabel(const StatGroup& group) const;

    std::array<ItemList, kListCount> m_lists;
    int m_shownList = ListLok;
    QList<int> m_rowsInView;
    bool m_anyRowHidden = false;
    Statistics m_statistics;
    QStandardItemModel* m_model = nullptr;
    QString m_lastFolder;
};

} // namespace vm
