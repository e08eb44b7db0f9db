#include "collection/itemlistmodel.h"

namespace vm {

ItemListModel::ItemListModel(ItemList& list, QObject* parent)
    : QAbstractTableModel(parent)
    , m_list(list)
    , m_rows(list.recordCount())
    , m_columns(qMax(0, list.columnCount() - 1))
{}

int ItemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ItemListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    // Asked for the cells in view only: a cell's text is made when painted.
    const QString text = m_list.cell(listRow(index.row()), listColumn(index.column()));
    if (role == Qt::ToolTipRole && text.size() < 40) {
        return {};
    }
    return text;
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return m_list.cell(0, listColumn(section));
    }
    return m_list.cell(listRow(section), 0);
}

void ItemListModel::reload()
{
    // Rows and columns are added or removed at the end rather than the model
    // being reset, so that the views keep their column widths and scrolling.
    const int rows = m_list.recordCount();
    const int columns = qMax(0, m_list.columnCount() - 1);
    if (columns != m_columns) {
        beginResetModel();
        m_rows = rows;
        m_columns = columns;
        endResetModel();
        return;
    }
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    if (m_rows > 0 && m_columns > 0) {
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
        Q_EMIT headerDataChanged(Qt::Vertical, 0, m_rows - 1);
    }
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, qMax(0, m_columns - 1));
}

} // namespace vm
