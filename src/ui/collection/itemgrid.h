#pragma once

#include "collection/itemlist.h"

#include <QElapsedTimer>
#include <QTableView>

namespace vm {

class ItemListModel;

// The grid of one item list: header row, the "#" numbers as a fixed first
// column, whole-row selection, sizable columns, hidden columns at width 0.
class ItemGrid : public QTableView {
    Q_OBJECT
public:
    ItemGrid(ItemListModel* model, Layout layout, QWidget* parent = nullptr);

    ItemListModel* listModel() const { return m_model; }
    // The list row of the current grid row, or -1.
    int currentListRow() const;
    // Selects the given list row (clamped to the records).
    void selectListRow(int listRow);
    // Width of a list column (the "#" column is the vertical header).
    int listColumnWidth(int listColumn) const;

    // Applies the designed widths and hides the layout's hidden columns.
    void applyLayoutWidths();

    // The list row that was current when the mouse was last pressed, so that
    // a click on the row already shown can be told from a change of row.
    int rowBeforePress() const { return m_rowBeforePress; }

    // Shows the sort arrow on the header of a list column (for the "#"
    // column in the corner above the numbers) and remembers the column for
    // the keyboard search. Only these two calls change the arrow; a click on
    // the header alone does not.
    void showSortIndicator(int listColumn, bool ascending);
    // No arrow and no sort column: for a list in its file's order again.
    void clearSortIndicator();
    // The list column the arrow is on, or -1.
    int sortListColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }

    // The list column that typed letters are looked up in: the sort column,
    // else "Art", else the first text column in view.
    int searchListColumn() const;
    // Makes the next shown row whose cell in the search column starts with
    // the typed text (regardless of case) the current row. Letters typed
    // within the application's keyboard input interval extend the text; a
    // letter typed again on its own steps to the next row starting with it.
    // Rows hidden by a filter are passed over.
    void keyboardSearch(const QString& search) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void applySortIndicator();
    // The first shown row from modelRow on (wrapping around) whose search
    // cell starts with text, or -1.
    int findRowStartingWith(const QString& text, int modelRow) const;

    ItemListModel* m_model;
    Layout m_layout;
    int m_rowBeforePress = -1;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    QString m_searchText;
    QElapsedTimer m_sinceLastSearch;
};

} // namespace vm
