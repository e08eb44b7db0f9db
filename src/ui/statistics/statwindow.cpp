/*
 * Shows statistics for the program's lists as a table and a chart. setStatisticsData copies the
 * lists and the rows in view, notes whether any record row is hidden, and calls refresh. refresh
 * also runs whenever the scope, grouping or row checkbox changes: it builds the sources, calls
 * computeStatistics and stores the result in m_statistics, which fillTable and then fillChart
 * read. The chart is rebuilt from scratch each time and swapped into the view. BtnSaveChartClick
 * asks for a file through the replaceable chooseSaveFile and has writeChartPng grab the view and
 * write it in one piece.
 */
#include "ui/statistics/statwindow.h"

#include "collection/amounts.h"
#include "common/atomicfile.h"
#include "platform/prompts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace vm {

namespace {

// The lists that make up the collection: what is owned, not what is wished
// for or sold.
constexpr std::array<int, 3> kCollectionLists = {ListLok, ListWag, ListSupplies};

// Pairs a grouping with its combo caption.
struct GroupingChoice {
    StatGrouping grouping;
    const char16_t* caption;
};

// The order here is the order of CmbGrouping's items, so grouping() can turn currentIndex straight
// into an index into this array; reordering it changes which index means what.
constexpr std::array<GroupingChoice, 5> kGroupings = {{
    {StatGrouping::Art, u"Art"},
    {StatGrouping::Epoch, u"Epoche"},
    {StatGrouping::Producer, u"Hersteller"},
    {StatGrouping::RailwayCompany, u"Bahnverwaltung"},
    {StatGrouping::PurchaseYear, u"Kaufjahr"},
}};

// Years between the first and the last purchase appear on the line chart
// with nothing bought, unless dates far apart would make the axis unreadable.
constexpr int kMostYearsFilled = 100;

// Amounts are kept as whole hundredths, so 1999 becomes 19.99.
double euros(qint32 hundredths)
{
    return hundredths / 100.0;
}

QStandardItem* numberItem(const QString& text)
{
    auto* item = new QStandardItem(text);
    // Right-aligned so that digits of different amounts line up in the column.
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString askSaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                        const QString& filter)
{
    // The default for chooseSaveFile, which stays replaceable as a member.
    return Prompts::instance().saveFileName(parent, title, suggested, filter);
}

} // namespace

TFrmStat::TFrmStat(QWidget* parent)
    : SecondaryWindow("FrmStat", QStringLiteral("Velmarotte Statistik"), parent)
    , chooseSaveFile(askSaveFileName)
    , m_lastFolder(QDir::homePath())
{
    setModal(false);
    // A top-level window with minimise and maximise buttons rather than a dialog frame; being
    // non-modal, it leaves the main window usable.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    auto* choices = new QHBoxLayout;
    layout->addLayout(choices);

    CmbScope = new QComboBox(this);
    CmbScope->setObjectName(QStringLiteral("CmbScope"));
    CmbScope->addItem(QStringLiteral("angezeigte Liste"));
    CmbScope->addItem(QStringLiteral("gesamte Sammlung (Lokomotiven, Waggons, Zubehör)"));
    CmbScope->setToolTip(QStringLiteral("Die angezeigte Liste oder Lokomotiven, Waggons und "
                                        "Zubehör zusammen; Wunschliste und Verkäufe gehören "
                                        "nicht zur Sammlung"));
    auto* scopeLabel = new QLabel(QStringLiteral("&Umfang:"), this);
    // The buddy lets the &U shortcut move focus to the combo box; the same holds for the grouping
    // label below.
    scopeLabel->setBuddy(CmbScope);
    choices->addWidget(scopeLabel);
    choices->addWidget(CmbScope);
    choices->addSpacing(12);

    CmbGrouping = new QComboBox(this);
    CmbGrouping->setObjectName(QStringLiteral("CmbGrouping"));
    for (const GroupingChoice& choice : kGroupings) {
        CmbGrouping->addItem(QString::fromUtf16(choice.caption));
    }
    auto* groupingLabel = new QLabel(QStringLiteral("Gruppieren &nach:"), this);
    groupingLabel->setBuddy(CmbGrouping);
    choices->addWidget(groupingLabel);
    choices->addWidget(CmbGrouping);
    choices->addSpacing(12);

    ChBRowsInView = new QCheckBox(QStringLiteral("nur angezeigte &Zeilen"), this);
    ChBRowsInView->setObjectName(QStringLiteral("ChBRowsInView"));
    // Ticked from the start, but refresh only enables it when the shown list has hidden rows.
    ChBRowsInView->setChecked(true);
    ChBRowsInView->setToolTip(QStringLiteral(
        "Nur die Zeilen zählen, die der Filter in der angezeigten Liste sehen lässt"));
    choices->addWidget(ChBRowsInView);
    choices->addStretch(1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    // Owned by the window; fillTable clears and refills it on each refresh.
    m_model = new QStandardItemModel(this);
    GridStat = new QTableView(splitter);
    GridStat->setObjectName(QStringLiteral("GridStat"));
    GridStat->setModel(m_model);
    GridStat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridStat->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridStat->verticalHeader()->hide();
    GridStat->horizontalHeader()->setStretchLastSection(false);

    // This first chart only fills the view until fillChart, run by the refresh at the end of the
    // constructor, replaces and deletes it.
    ChartStat = new QChartView(new QChart, splitter);
    ChartStat->setObjectName(QStringLiteral("ChartStat"));
    ChartStat->setRenderHint(QPainter::Antialiasing);
    ChartStat->setMinimumSize(360, 300);
    splitter->addWidget(GridStat);
    splitter->addWidget(ChartStat);
    // Extra width is shared 2:3, so the chart gets three fifths of it.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    BtnSaveChart = new QPushButton(QStringLiteral("Diagramm &speichern ..."), this);
    BtnSaveChart->setObjectName(QStringLiteral("BtnSaveChart"));
    BtnSaveChart->setToolTip(QStringLiteral("Das Diagramm als PNG-Bild speichern"));
    BtnClose = new QPushButton(QStringLiteral("Schließen"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    buttons->addWidget(BtnSaveChart);
    buttons->addStretch(1);
    buttons->addWidget(BtnClose);
    layout->addLayout(buttons);

    // Each change reruns the whole computation, not just the part that changed.
    connect(CmbScope, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(CmbGrouping, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(ChBRowsInView, &QCheckBox::toggled, this, [this] { refresh(); });
    connect(BtnSaveChart, &QPushButton::clicked, this, [this] { BtnSaveChartClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);

    resize(980, 600);
    // Runs on the default, empty lists, so the table and the chart exist before any data is set.
    refresh();
}

TFrmStat::~TFrmStat() = default;

void TFrmStat::showStatistics(const Collection& collection, int shownList,
                              const QList<int>& rowsInView)
{
    // The data is set first so the window never appears with old numbers; raise and activateWindow
    // bring it to the front even when it was already open.
    setStatisticsData(collection, shownList, rowsInView);
    show();
    raise();
    activateWindow();
}

void TFrmStat::setStatisticsData(const Collection& collection, int shownList,
                                 const QList<int>& rowsInView)
{
    // Copies share the lists' contents until either side changes.
    for (int i = 0; i < kListCount; ++i) {
        m_lists[i] = collection.list(i);
    }
    // Clamps an out-of-range index, for example -1 to 0, so m_lists[m_shownList] stays in bounds.
    m_shownList = qBound(0, shownList, kListCount - 1);
    m_rowsInView = rowsInView;
    const QList<bool> hidden = hiddenRowsOutside(m_lists[m_shownList], m_rowsInView);
    // The test starts at the second flag; min keeps the start from passing end on an empty list.
    // For example, {true, false} gives false and {false, true} gives true.
    m_anyRowHidden = std::any_of(hidden.begin() + std::min<qsizetype>(1, hidden.size()),
                                 hidden.end(), [](bool h) { return h; });
    // The scope caption names the list now shown, taken from listInfo.
    CmbScope->setItemText(ScopeShownList,
                          QStringLiteral("angezeigte Liste (%1)")
                              .arg(QString::fromUtf16(listInfo(m_shownList).caption)));
    refresh();
}

QChart* TFrmStat::chart() const
{
    return ChartStat->chart();
}

StatGrouping TFrmStat::grouping() const
{
    // An index of -1, which is what an empty combo reports, is clamped to 0.
    const int index = qBound(0, CmbGrouping->currentIndex(), int(kGroupings.size()) - 1);
    return kGroupings[index].grouping;
}

QString TFrmStat::groupLabel(const StatGroup& group) const
{
    if (!group.unspecified) {
        return group.label;
    }
    // Groups without a value get a placeholder label that depends on whether the grouping is by
    // purchase year.
    return m_statistics.grouping == StatGrouping::PurchaseYear ? QStringLiteral("(ohne Datum)")
                                                               : QStringLiteral("(ohne Angabe)");
}

void TFrmStat::refresh()
{
    const bool shownList = CmbScope->currentIndex() != ScopeCollection;
    // The checkbox matters only for the shown list and only when some row is hidden; while
    // disabled it keeps its tick.
    ChBRowsInView->setEnabled(shownList && m_anyRowHidden);

    QList<StatSource> sources;
    if (shownList) {
        // Empty hiddenRows counts every row. When the box is ticked, the hidden rows are worked
        // out again from the stored copy.
        StatSource source{&m_lists[m_shownList], {}};
        if (ChBRowsInView->isChecked()) {
            source.hiddenRows = hiddenRowsOutside(m_lists[m_shownList], m_rowsInView);
        }
        sources.append(source);
    } else {
        // The whole collection ignores the checkbox and the rows in view, and sums the three owned
        // lists.
        for (int index : kCollectionLists) {
            sources.append(StatSource{&m_lists[index], {}});
        }
    }
    m_statistics = computeStatistics(sources, grouping(), QLocale());
    fillTable();
    fillChart();
}

void TFrmStat::fillTable()
{
    const QLocale locale;
    // clear also drops the header labels, so they are set again right after.
    m_model->clear();
    // The first column is headed with the caption of the current grouping.
    m_model->setHorizontalHeaderLabels({CmbGrouping->currentText(), QStringLiteral("Anzahl"),
                                        QStringLiteral("Katalogwert"), QStringLiteral("Preis")});
    auto addRow = [&](const QString& label, const ListTotals& totals) {
        m_model->appendRow({new QStandardItem(label), numberItem(QString::number(totals.count)),
                            numberItem(currencyText(euros(totals.catalogue), locale)),
                            numberItem(currencyText(euros(totals.price), locale))});
    };
    for (const StatGroup& group : m_statistics.groups) {
        addRow(groupLabel(group), group.totals);
    }
    // The sum row is appended last, and the bold loop below relies on this by styling row
    // rowCount() - 1.
    addRow(QStringLiteral("Summe"), m_statistics.total);
    QFont bold = GridStat->font();
    bold.setBold(true);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        m_model->item(m_model->rowCount() - 1, column)->setFont(bold);
    }
    GridStat->resizeColumnsToContents();
    // The table as wide as its columns, so no amount is cut off.
    GridStat->setMinimumWidth(GridStat->horizontalHeader()->length() + 2 * GridStat->frameWidth() +
                              GridStat->verticalScrollBar()->sizeHint().width());
}

void TFrmStat::fillChart()
{
    // A fresh chart each time avoids removing old series and axes one by one.
    auto* chart = new QChart;
    chart->setLocale(QLocale());
    chart->setLocalizeNumbers(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    const QString catalogueName = QStringLiteral("Katalogwert");
    const QString priceName = QStringLiteral("Preis");

    auto* valueAxis = new QValueAxis;
    // Axis labels show whole euros.
    valueAxis->setLabelFormat(QStringLiteral("%.0f €"));
    auto* categoryAxis = new QBarCategoryAxis;
    double low = 0;
    double high = 0;
    // low and high start at 0, so the axis always includes zero, and negative amounts stretch it
    // downward.
    auto cover = [&](qint32 hundredths) {
        low = std::min(low, euros(hundredths));
        high = std::max(high, euros(hundredths));
    };

    if (m_statistics.grouping == StatGrouping::PurchaseYear) {
        chart->setTitle(QStringLiteral("Katalogwert und Preis nach Kaufjahr"));
        // Undated groups are left off the line chart, though the table lists them.
        QList<const StatGroup*> years;
        for (const StatGroup& group : m_statistics.groups) {
            if (!group.unspecified) {
                years.append(&group);
            }
        }
        auto* catalogue = new QLineSeries;
        catalogue->setName(catalogueName);
        auto* price = new QLineSeries;
        price->setName(priceName);
        // Assuming the groups come in rising year order, years 1990 and 1995 give a span of 5,
        // which is below 100, so gaps get filled.
        const bool fill =
            !years.isEmpty() && years.last()->year - years.first()->year < kMostYearsFilled;
        // point is the x value of each point and also the index of its category, so both stay in
        // step.
        int point = 0;
        auto addPoint = [&](int year, const ListTotals& totals) {
            categoryAxis->append(QString::number(year));
            catalogue->append(point, euros(totals.catalogue));
            price->append(point, euros(totals.price));
            cover(totals.catalogue);
            cover(totals.price);
            ++point;
        };
        for (qsizetype i = 0; i < years.size(); ++i) {
            if (fill && i > 0) {
                // For example, after 1990 and before 1993, the years 1991 and 1992 are added with
                // zero totals.
                for (int year = years.at(i - 1)->year + 1; year < years.at(i)->year; ++year) {
                    addPoint(year, ListTotals());
                }
            }
            addPoint(years.at(i)->year, years.at(i)->totals);
        }
        // With more than eight points the year labels are turned upright.
        if (point > 8) {
            // Upright years stay readable where lying ones would be cut short.
            categoryAxis->setLabelsAngle(-90);
        }
        for (QLineSeries* series : {catalogue, price}) {
            series->setPointsVisible(true);
            chart->addSeries(series);
        }
        // Axes are added to the chart after the series, because a series can only attach to axes
        // that belong to the same chart.
        chart->addAxis(categoryAxis, Qt::AlignBottom);
        chart->addAxis(valueAxis, Qt::AlignLeft);
        for (QLineSeries* series : {catalogue, price}) {
            series->attachAxis(categoryAxis);
            series->attachAxis(valueAxis);
        }
    } else {
        chart->setTitle(
            QStringLiteral("Katalogwert und Preis nach %1").arg(CmbGrouping->currentText()));
        auto* catalogue = new QBarSet(catalogueName);
        auto* price = new QBarSet(priceName);
        // Bars are drawn from the bottom up: added last to first, the first
        // group stands at the top, as in the table.
        for (auto group = m_statistics.groups.crbegin(); group != m_statistics.groups.crend();
             ++group) {
            categoryAxis->append(groupLabel(*group));
            catalogue->append(euros(group->totals.catalogue));
            price->append(euros(group->totals.price));
            cover(group->totals.catalogue);
            cover(group->totals.price);
        }
        auto* series = new QHorizontalBarSeries;
        series->append(catalogue);
        series->append(price);
        chart->addSeries(series);
        chart->addAxis(categoryAxis, Qt::AlignLeft);
        chart->addAxis(valueAxis, Qt::AlignBottom);
        series->attachAxis(categoryAxis);
        series->attachAxis(valueAxis);
    }
    // When everything is zero, low and high are both 0, and the range becomes 0 to 1 instead of
    // empty.
    valueAxis->setRange(low, high > low ? high : low + 1);
    // Rounds the ends of the range to values that fit evenly spaced ticks.
    valueAxis->applyNiceNumbers();

    // setChart leaves the previous chart to the caller, so it is deleted here, after the view has
    // moved on to the new one.
    QChart* old = ChartStat->chart();
    ChartStat->setChart(chart);
    delete old;
}

bool TFrmStat::BtnSaveChartClick()
{
    // Suggests a name in the last used folder, such as "Statistik Hersteller.png".
    const QString suggested =
        QDir(m_lastFolder)
            .filePath(QStringLiteral("Statistik %1.png").arg(CmbGrouping->currentText()));
    QString path = chooseSaveFile(this, QStringLiteral("Diagramm speichern"), suggested,
                                  QStringLiteral("PNG-Bilder (*.png)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) {
        return false;
    }
    // The check ignores case, so a name ending in ".PNG" is kept as typed.
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        // The dialog asked about replacing the name as typed, not this one.
        path += QStringLiteral(".png");
        if (QFileInfo::exists(path) &&
            !Prompts::instance().question(
                this,
                QStringLiteral("Die Datei \"%1\" gibt es schon. Ersetzen?")
                    .arg(QDir::toNativeSeparators(path)),
                QStringLiteral("Diagramm speichern"))) {
            return false;
        }
    }
    // The folder is remembered before writing, so it is also suggested next time after a failed
    // write.
    m_lastFolder = QFileInfo(path).absolutePath();
    if (const Status status = writeChartPng(path); !status) {
        Prompts::instance().error(this, status.message());
        return false;
    }
    return true;
}

Status TFrmStat::writeChartPng(const QString& path) const
{
    // grab renders the view at its current size, as it appears on screen.
    const QPixmap picture = ChartStat->grab();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded into memory first, so the disk is untouched if encoding fails;
    // writeFileAtomically then writes it in one piece.
    if (picture.isNull() || !picture.save(&buffer, "PNG")) {
        return Status::failure(
            QStringLiteral("Das Diagramm konnte nicht als Bild \"%1\" gespeichert werden.")
                .arg(QDir::toNativeSeparators(path)));
    }
    return writeFileAtomically(path, bytes);
}

} // namespace vm
