/*
 * ItemGrid shows an ItemListModel as a table of whole rows, one selectable at a time; list rows
 * and columns are converted to and from model ones through ItemListModel. List column 0 has no
 * model column here: its width is the vertical header's, and its title, cell (0, 0) of the list,
 * is painted on the corner button by eventFilter(). The sort arrow lives in m_sortColumn and
 * m_sortAscending and is pushed to the header and the corner by applySortIndicator(). Type-ahead
 * search picks a column with searchListColumn() and scans rows with findRowStartingWith(),
 * wrapping round.
 */
#include "ui/collection/itemgrid.h"

#include "collection/itemlistmodel.h"
#include "collection/listfile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace vm {

namespace {

int designedWidth(Layout layout, int listColumn)
{
    // value() gives an empty header for a column past the end, so such a column gets the default
    // width of 60.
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
    // No cell is edited in place; the view only shows and selects.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setAlternatingRowColors(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height: the font's line height plus 6 pixels.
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
    // A minimum of 0 lets applyLayoutWidths() hide columns by giving them width 0.
    columns->setMinimumSectionSize(0);
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Columns can be dragged into a new order only in the Accessory layout.
    columns->setSectionsMovable(layout == Layout::Accessory);

    // The corner above the "#" numbers names the column.
    if (auto* corner = findChild<QAbstractButton*>()) {
        // The first QAbstractButton child is taken as the corner button; the filter paints it.
        corner->installEventFilter(this);
    }
    applyLayoutWidths();

    // The arrow shows how the list is sorted, so only a sort moves it: a
    // clicked header section would otherwise flip it by itself, also on a
    // click that sorts nothing.
    columns->setSortIndicatorShown(false);
    // A header click changes the indicator on its own; this puts back the stored state straight
    // away.
    connect(columns, &QHeaderView::sortIndicatorChanged, this, [this] { applySortIndicator(); });
    applySortIndicator();
}

void ItemGrid::showSortIndicator(int listColumn, bool ascending)
{
    m_sortColumn = listColumn;
    m_sortAscending = ascending;
    applySortIndicator();
}

void ItemGrid::clearSortIndicator()
{
    m_sortColumn = -1;
    m_sortAscending = true;
    applySortIndicator();
}

void ItemGrid::applySortIndicator()
{
    QHeaderView* columns = horizontalHeader();
    // List column 0 sorts on the corner button, not the header, so the header arrow is off for
    // columns 0 and -1.
    const bool onColumns = m_sortColumn >= 1;
    const int section = onColumns ? ItemListModel::modelColumn(m_sortColumn) : -1;
    const Qt::SortOrder order = m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
    if (columns->isSortIndicatorShown() != onColumns ||
        columns->sortIndicatorSection() != section || columns->sortIndicatorOrder() != order) {
        // Blocking the header's signals stops setSortIndicator() from emitting
        // sortIndicatorChanged and calling this method again.
        const QSignalBlocker blocker(columns);
        columns->setSortIndicatorShown(onColumns);
        columns->setSortIndicator(section, order);
        columns->viewport()->update();
    }
    // The corner is repainted each time, so its arrow follows a sort on column 0.
    if (auto* corner = findChild<QAbstractButton*>()) {
        corner->update();
    }
}

void ItemGrid::applyLayoutWidths()
{
    const QList<int> hidden = hiddenColumns(m_layout);
    // The loop starts at 1 because column 0 is the vertical header; hidden columns get width 0.
    for (int c = 1; c < layoutColumnCount(m_layout); ++c) {
        setColumnWidth(ItemListModel::modelColumn(c),
                       hidden.contains(c) ? 0 : designedWidth(m_layout, c));
    }
}

bool ItemGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* corner = qobject_cast<QAbstractButton*>(watched);
    if (corner && event->type() == QEvent::Paint) {
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.rect = corner->rect();
        option.text = m_model->list().cell(0, 0);
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::OnlyOneSection;
        if (m_sortColumn == 0) {
            // The arrow as the column headers draw it.
            option.sortIndicator =
                m_sortAscending ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
        }
        QPainter painter(corner);
        corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
        // Returning true means this painting replaces the button's own.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void ItemGrid::mousePressEvent(QMouseEvent* event)
{
    // The current list row is saved before the base class handles the press and may move it.
    m_rowBeforePress = currentListRow();
    QTableView::mousePressEvent(event);
}

int ItemGrid::currentListRow() const
{
    const QModelIndex index = currentIndex();
    // Without a current index the answer is -1.
    return index.isValid() ? ItemListModel::listRow(index.row()) : -1;
}

void ItemGrid::selectListRow(int listRow)
{
    const int rows = m_model->rowCount();
    if (rows == 0) {
        return;
    }
    // An out-of-range list row is clamped to the first or last model row. Example: with 5 rows, a
    // row mapping to model row 9 selects row 4.
    const int modelRow = qBound(0, ItemListModel::modelRow(listRow), rows - 1);
    selectRow(modelRow);
    // The current column is kept; qMax turns the -1 of a missing current index into column 0.
    setCurrentIndex(m_model->index(modelRow, qMax(0, currentIndex().column())));
}

int ItemGrid::listColumnWidth(int listColumn) const
{
    if (listColumn == 0) {
        return verticalHeader()->width();
    }
    return columnWidth(ItemListModel::modelColumn(listColumn));
}

int ItemGrid::searchListColumn() const
{
    const ItemList& list = m_model->list();
    // The choice goes: the sort column (0 included), then the "Art" column, then the first visible
    // column with a width, then 0.
    if (m_sortColumn >= 0 && m_sortColumn < list.columnCount()) {
        return m_sortColumn;
    }
    if (const int art = ColumnByHeader(list, QStringLiteral("Art")); art >= 1) {
        return art;
    }
    for (int c = 1; c < list.columnCount(); ++c) {
        if (!isColumnHidden(ItemListModel::modelColumn(c)) && listColumnWidth(c) > 0) {
            return c;
        }
    }
    return 0;
}

int ItemGrid::findRowStartingWith(const QString& text, int modelRow) const
{
    const ItemList& list = m_model->list();
    const int column = searchListColumn();
    const int rows = m_model->rowCount();
    for (int i = 0; i < rows; ++i) {
        // The scan wraps round. Example: with 10 rows and a start at 8, rows 8, 9, 0, 1 and on up
        // to 7 are tried.
        const int row = (modelRow + i) % rows;
        // Hidden rows are never found.
        if (isRowHidden(row)) {
            continue;
        }
        // Blanks before the text do not count: " ROCO" is found by "ro".
        const QString cellText = list.cell(ItemListModel::listRow(row), column);
        QStringView cell = cellText;
        while (!cell.isEmpty() && cell.front().isSpace()) {
            cell = cell.mid(1);
        }
        if (cell.startsWith(text, Qt::CaseInsensitive)) {
            return row;
        }
    }
    return -1;
}

void ItemGrid::keyboardSearch(const QString& search)
{
    const int rows = m_model->rowCount();
    if (search.isEmpty() || rows == 0) {
        return;
    }
    // Keys typed within the keyboard input interval of the previous one extend the search text.
    const bool extends = m_sinceLastSearch.isValid() &&
                         m_sinceLastSearch.elapsed() < QApplication::keyboardInputInterval();
    m_sinceLastSearch.start();

    const QModelIndex current = currentIndex();
    // An extended search starts at the current row, so a longer prefix can keep the row already
    // found; a new search starts at the next row, so typing the same letter moves on.
    const int here = current.isValid() ? current.row() : 0;
    const int next = current.isValid() ? (current.row() + 1) % rows : 0;
    int found = -1;
    if (extends) {
        // A longer text may still fit the row found so far.
        m_searchText += search;
        found = findRowStartingWith(m_searchText, here);
        // The text is one letter repeated when its count times the letter's length fills it.
        // Example: "r" three times gives "rrr", 3 × 1 = 3, so when no row starts with "rrr" the
        // text falls back to "r" and the next row starting with r is chosen.
        const bool oneLetterRepeated =
            m_searchText.count(search, Qt::CaseInsensitive) * search.size() == m_searchText.size();
        if (found < 0 && oneLetterRepeated) {
            m_searchText = search;
        }
    } else {
        m_searchText = search;
    }
    // When an extended text is not one repeated letter and finds nothing, this step is skipped and
    // the selection stays where it is.
    if (found < 0 && m_searchText == search) {
        found = findRowStartingWith(search, next);
    }
    // Finding the current row itself changes nothing.
    if (found >= 0 && found != current.row()) {
        selectListRow(ItemListModel::listRow(found));
    }
}

} // namespace vm
