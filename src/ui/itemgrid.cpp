/*
 * Sets up a read-only table view over an ItemListModel for one Layout, with whole-row single
 * selection and the "#" numbers in the vertical header. List positions and model positions differ,
 * and the code converts between them with ItemListModel::modelColumn, modelRow and listRow. List
 * column 0 is the vertical header, not a model column. Column widths come from designedWidth by
 * header caption, and hidden columns are given width 0. An event filter paints the corner button
 * with the list's cell (0, 0), and mousePressEvent records the current row before Qt moves it.
 */
#include "ui/itemgrid.h"

#include "collection/itemlistmodel.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace vm {

namespace {

int designedWidth(Layout layout, int listColumn)
{
    // Widths are chosen by header caption, so the same caption gets the same width in every
    // layout. Captions not listed get 60.
    const QString& header = layoutHeaders(layout).value(listColumn);
    if (header == u"Art" || header == u"Baureihe" || header == u"Bezeichnung") {
        return 120;
    }
    if (header == u"Hersteller" || header == u"Bahnver." || header == u"Antr./Dec.") {
        return 90;
    }
    if (header == u"Artikel-Nr." || header == u"Katalogwert" || header == u"Datum" ||
        header == u"Baujahr") {
        return 80;
    }
    if (header == u"Ep." || header == u"Nenn" || header == u"OVP" || header == u"Zust.") {
        return 45;
    }
    return 60;
}

} // namespace

ItemGrid::ItemGrid(ItemListModel* model, Layout layout, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
    , m_layout(layout)
{
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setAlternatingRowColors(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows->setHighlightSections(true);
    // The "#" column reacts to no click.
    rows->setSectionsClickable(false);
    // Wide enough for a four-digit number, so the "#" column stays in view
    // on a list whose only row has no number yet.
    rows->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 10);

    QHeaderView* columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    // A minimum of 0 lets applyLayoutWidths hide a column by setting its width to 0.
    columns->setMinimumSectionSize(0);
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Only the Accessory layout lets the user reorder columns.
    columns->setSectionsMovable(layout == Layout::Accessory);

    // The corner above the "#" numbers names the column.
    if (auto* corner = findChild<QAbstractButton*>()) {
        corner->installEventFilter(this);
    }
    applyLayoutWidths();
}

void ItemGrid::applyLayoutWidths()
{
    const QList<int> hidden = hiddenColumns(m_layout);
    // Starts at 1 because list column 0 is the vertical header, which has no model column to size.
    for (int c = 1; c < layoutColumnCount(m_layout); ++c) {
        setColumnWidth(ItemListModel::modelColumn(c),
                       hidden.contains(c) ? 0 : designedWidth(m_layout, c));
    }
}

bool ItemGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* corner = qobject_cast<QAbstractButton*>(watched);
    // Paints the corner as a single header section with the list's caption cell. Returning true
    // suppresses the button's own painting, and the caption is read again on each paint.
    if (corner && event->type() == QEvent::Paint) {
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.rect = corner->rect();
        option.text = m_model->list().cell(0, 0);
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::OnlyOneSection;
        QPainter painter(corner);
        corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void ItemGrid::mousePressEvent(QMouseEvent* event)
{
    // Saved before the base class handles the press, because the press may already change the
    // current row.
    m_rowBeforePress = currentListRow();
    QTableView::mousePressEvent(event);
}

int ItemGrid::currentListRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? ItemListModel::listRow(index.row()) : -1;
}

void ItemGrid::selectListRow(int listRow)
{
    const int rows = m_model->rowCount();
    if (rows == 0) {
        return;
    }
    // Clamps into the model's rows. Example: with 10 rows, a target that maps to 15 becomes 9, and
    // a negative one becomes 0.
    const int modelRow = qBound(0, ItemListModel::modelRow(listRow), rows - 1);
    selectRow(modelRow);
    // Keeps the current column. Without a current index the column is -1, so column 0 is used.
    setCurrentIndex(m_model->index(modelRow, qMax(0, currentIndex().column())));
}

int ItemGrid::listColumnWidth(int listColumn) const
{
    if (listColumn == 0) {
        // The "#" column is the vertical header, so its width is the header's.
        return verticalHeader()->width();
    }
    return columnWidth(ItemListModel::modelColumn(listColumn));
}

} // namespace vm
