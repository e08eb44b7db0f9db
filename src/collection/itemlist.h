#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace vm {

// The two column layouts: vehicles (locomotives, wagons, wish list, sales:
// 25 columns) and accessories (17 columns).
enum class Layout { Vehicle, Accessory };

constexpr int kVehicleColumnCount = 25;
constexpr int kAccessoryColumnCount = 17;

int layoutColumnCount(Layout layout);
// The full header row of a layout, "#" first.
const QStringList& layoutHeaders(Layout layout);
// Columns kept at width 0 in the grid: "Attach", and for accessories "Bahnver.".
QList<int> hiddenColumns(Layout layout);

// One item list: a table of text cells. Row 0 is the header row, every further
// row one record; column 0 holds the record number. A list without records has
// one empty row. Every row has the same number of cells.
//
// A row is held as the bytes of its line in the list file: the Windows-1252
// bytes of every cell, each followed by a TAB. Rows read from a file point into
// the file's content, which the list keeps, so a list takes about as much
// memory as its file; a cell becomes a QString only when it is asked for. A row
// with a cell those bytes cannot carry (a character the code page lacks, a TAB,
// CR, LF or NUL) keeps its cells as texts instead, until they fit again.
//
// A list whose file exists but could not be read is marked write-blocked, so
// that an empty or partial list in memory is never written over the file.
class ItemList {
public:
    explicit ItemList(Layout layout = Layout::Vehicle);

    // Header row of the layout and one empty record row.
    static ItemList empty(Layout layout);

    Layout layout() const { return m_layout; }
    bool isAccessoryLayout() const { return m_layout == Layout::Accessory; }

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columnCount; }
    // Number of record rows (all rows but the header row).
    int recordCount() const { return rowCount() > 0 ? rowCount() - 1 : 0; }

    // Cells outside the table read as empty. The text is made when asked
    // for: keep the returned value, not a view into it.
    QString cell(int row, int column) const;
    // Whether the cell is empty, without making its text.
    bool cellIsEmpty(int row, int column) const;
    // Writing outside the table grows it as needed.
    void setCell(int row, int column, const QString& text);
    // All cells of a row (empty for a row outside the table).
    QStringList row(int row) const;
    void setRow(int row, const QStringList& cells);

    void setRowCount(int rows);
    void setColumnCount(int columns);
    void insertRow(int at);
    void removeRow(int row);
    void appendRow() { insertRow(rowCount()); }
    // Puts the rows in a new order: row i takes what row order[i] held.
    // order must name every row once; the cells are not copied.
    void reorderRows(const QList<int>& order);

    // The line a row is written as in a list file, without its CR LF: every
    // cell's bytes followed by a TAB. Empty for a row whose cells the bytes
    // cannot carry (see above) and for a row outside the table.
    QByteArrayView fileLine(int row) const;

    // One line of a list file: where its text lies in the file's content
    // (without the line end) and how many fields it has.
    struct FileLine {
        qsizetype start = 0;
        qsizetype size = 0;
        int fields = 0;
    };
    // Sets row j from lines[j] of content, as a list file is read: the first
    // fields of the line become the row's first cells, cells the line does not
    // reach keep their text, missing rows are appended and the columns grown
    // to the most fields of a line, up to maxColumns; fields beyond the columns
    // are dropped. Rows that take a whole line point into content.
    void readFileLines(const QByteArray& content, const QList<FileLine>& lines, int maxColumns);

    // The bytes of a list file that, read into this list, would leave it as
    // it is: set by reading them and by writing them without loss; every
    // change to the list's cells, rows or columns drops them. Empty when
    // there are none.
    const QByteArray& sameAsFileBytes() const { return m_sameAsFile; }
    // When bytes are exactly the lines of this list, its rows are kept as
    // views into them from then on.
    void setSameAsFileBytes(const QByteArray& bytes) const;

    bool isWriteBlocked() const { return !m_blockReason.isEmpty(); }
    const QString& writeBlockReason() const { return m_blockReason; }
    void blockWrites(const QString& reason) { m_blockReason = reason; }
    void allowWrites() { m_blockReason.clear(); }

private:
    // A row: its file line (bytes), or, when a cell does not fit in one, its
    // cells as texts (texts, then bytes is empty).
    struct Row {
        QByteArray bytes;
        QStringList texts;
    };

    Row makeRow(const QStringList& cells) const;
    Row emptyRow() const;
    void forgetFileBytes() { m_sameAsFile.clear(); }

    Layout m_layout;
    int m_columnCount = 0;
    // Views into m_content are made anew by the const setSameAsFileBytes.
    mutable QList<Row> m_rows;
    // The file content that rows read from it point into; never changed, so
    // that the pointers stay valid while the list holds it.
    mutable QByteArray m_content;
    QString m_blockReason;
    // Knowledge about the list, not part of its content: kept up to date by
    // const writers too.
    mutable QByteArray m_sameAsFile;
};

} // namespace vm
