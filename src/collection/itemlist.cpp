#include "collection/itemlist.h"

#include "common/win1252.h"

#include <cstring>

namespace vm {

int layoutColumnCount(Layout layout)
{
    return layout == Layout::Accessory ? kAccessoryColumnCount : kVehicleColumnCount;
}

const QStringList& layoutHeaders(Layout layout)
{
    static const QStringList vehicle = {
        QStringLiteral("#"),           QStringLiteral("Art"),         QStringLiteral("Baureihe"),
        QStringLiteral("Bahnver."),    QStringLiteral("Ep."),         QStringLiteral("Nenn"),
        QStringLiteral("Hersteller"),  QStringLiteral("Artikel-Nr."), QStringLiteral("Antr./Dec."),
        QStringLiteral("Adr."),        QStringLiteral("Licht"),       QStringLiteral("F1"),
        QStringLiteral("F2"),          QStringLiteral("F3"),          QStringLiteral("F4"),
        QStringLiteral("Zust."),       QStringLiteral("OVP"),         QStringLiteral("Attach"),
        QStringLiteral("Preis"),       QStringLiteral("Datum"),       QStringLiteral("Baujahr"),
        QStringLiteral("Katalogwert"), QStringLiteral("Länge"),       QStringLiteral("Anzahl"),
        QStringLiteral("Dig.Fmt."),
    };
    static const QStringList accessory = {
        QStringLiteral("#"),          QStringLiteral("Art"),         QStringLiteral("Bezeichnung"),
        QStringLiteral("Bahnver."),   QStringLiteral("Ep."),         QStringLiteral("Nenn"),
        QStringLiteral("Hersteller"), QStringLiteral("Artikel-Nr."), QStringLiteral("Zust."),
        QStringLiteral("OVP"),        QStringLiteral("Preis"),       QStringLiteral("Datum"),
        QStringLiteral("Baujahr"),    QStringLiteral("Katalogwert"), QStringLiteral("Länge"),
        QStringLiteral("Attach"),     QStringLiteral("Anzahl"),
    };
    return layout == Layout::Accessory ? accessory : vehicle;
}

QList<int> hiddenColumns(Layout layout)
{
    if (layout == Layout::Accessory) {
        return {3, 15};
    }
    return {17};
}

namespace {

// The bytes of the cell at column in a row's file line: the text between the
// column-th TAB and the next one.
QByteArrayView cellBytes(QByteArrayView line, int column)
{
    const char* at = line.data();
    const char* const end = at + line.size();
    for (int c = 0; c < column; ++c) {
        const void* tab = std::memchr(at, '\t', size_t(end - at));
        if (!tab) {
            return {};
        }
        at = static_cast<const char*>(tab) + 1;
    }
    const void* tab = std::memchr(at, '\t', size_t(end - at));
    const char* const cellEnd = tab ? static_cast<const char*>(tab) : end;
    return QByteArrayView(at, cellEnd - at);
}

// Appends the cell's bytes to a file line and returns true when they give the
// text back: every character is in the code page, and none is a TAB, CR, LF
// or NUL, which the line could not carry. Otherwise out is left as it was.
bool appendCellBytes(QByteArray& out, QStringView text)
{
    const char16_t* const src = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype size = text.size();
    const qsizetype start = out.size();
    out.resize(start + size);
    char* const dst = out.data() + start;
    // Printable ASCII but "?" is its own byte.
    qsizetype plain = 0;
    while (plain < size && src[plain] >= 0x20 && src[plain] < 0x7F && src[plain] != u'?') {
        dst[plain] = char(src[plain]);
        ++plain;
    }
    if (plain < size) {
        const qsizetype n = plain + encodeWindows1252Into(dst + plain, text.sliced(plain));
        bool fits = n == size; // else a surrogate pair became one "?"
        for (qsizetype i = plain; fits && i < n; ++i) {
            const char c = dst[i];
            fits = c != '\t' && c != '\r' && c != '\n' && c != '\0' && (c != '?' || src[i] == u'?');
        }
        if (!fits) {
            out.truncate(start);
            return false;
        }
    }
    return true;
}

// Whether a row's bytes lie inside content.
bool pointsInto(const QByteArray& bytes, const QByteArray& content)
{
    const char* const at = bytes.constData();
    return !content.isEmpty() && at >= content.constData() &&
           at < content.constData() + content.size();
}

// Whether the array holds its bytes rather than viewing someone else's (as
// QByteArray::fromRawData does): only then does keeping it keep them.
bool holdsItsBytes(const QByteArray& bytes)
{
    // data_ptr() only hands out the pointer; nothing is detached.
    return const_cast<QByteArray&>(bytes).data_ptr().d_ptr() != nullptr;
}

} // namespace

ItemList::ItemList(Layout layout)
    : m_layout(layout)
{}

ItemList ItemList::empty(Layout layout)
{
    ItemList list(layout);
    list.m_columnCount = layoutColumnCount(layout);
    list.m_rows.append(list.makeRow(layoutHeaders(layout)));
    list.appendRow();
    return list;
}

ItemList::Row ItemList::makeRow(const QStringList& cells) const
{
    Row row;
    qsizetype size = m_columnCount;
    for (int c = 0; c < m_columnCount && c < cells.size(); ++c) {
        size += cells[c].size();
    }
    row.bytes.reserve(size);
    for (int c = 0; c < m_columnCount; ++c) {
        if (c < cells.size() && !appendCellBytes(row.bytes, cells[c])) {
            row.bytes.clear();
            row.texts = cells;
            row.texts.resize(m_columnCount);
            return row;
        }
        row.bytes.append('\t');
    }
    return row;
}

ItemList::Row ItemList::emptyRow() const
{
    return Row{QByteArray(m_columnCount, '\t'), {}};
}

QString ItemList::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columnCount) {
        return {};
    }
    const Row& r = m_rows[row];
    if (!r.texts.isEmpty()) {
        return r.texts[column];
    }
    return decodeWindows1252(cellBytes(r.bytes, column));
}

bool ItemList::cellIsEmpty(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columnCount) {
        return true;
    }
    const Row& r = m_rows[row];
    if (!r.texts.isEmpty()) {
        return r.texts[column].isEmpty();
    }
    return cellBytes(r.bytes, column).isEmpty();
}

QStringList ItemList::row(int row) const
{
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    const Row& r = m_rows[row];
    if (!r.texts.isEmpty()) {
        return r.texts;
    }
    QStringList cells;
    cells.reserve(m_columnCount);
    const char* at = r.bytes.constData();
    const char* const end = at + r.bytes.size();
    for (int c = 0; c < m_columnCount; ++c) {
        const void* tab = std::memchr(at, '\t', size_t(end - at));
        const char* const cellEnd = tab ? static_cast<const char*>(tab) : end;
        cells.append(decodeWindows1252(QByteArrayView(at, cellEnd - at)));
        at = tab ? cellEnd + 1 : end;
    }
    return cells;
}

QByteArrayView ItemList::fileLine(int row) const
{
    if (row < 0 || row >= rowCount() || !m_rows[row].texts.isEmpty()) {
        return {};
    }
    return m_rows[row].bytes;
}

void ItemList::setCell(int row, int column, const QString& text)
{
    if (row < 0 || column < 0) {
        return;
    }
    if (column >= m_columnCount) {
        setColumnCount(column + 1);
    }
    if (row >= rowCount()) {
        setRowCount(row + 1);
    }
    Row& r = m_rows[row];
    if (!r.texts.isEmpty()) {
        if (r.texts[column] == text) {
            return;
        }
        r.texts[column] = text;
        // The cell that did not fit may have been this one.
        r = makeRow(r.texts);
        forgetFileBytes();
        return;
    }
    const QByteArrayView old = cellBytes(r.bytes, column);
    QByteArray bytes;
    bytes.reserve(r.bytes.size() - old.size() + text.size());
    const qsizetype before = old.data() - r.bytes.constData();
    bytes.append(r.bytes.constData(), before);
    if (!appendCellBytes(bytes, text)) {
        QStringList cells = this->row(row);
        cells[column] = text;
        r = Row{QByteArray(), cells};
        forgetFileBytes();
        return;
    }
    if (QByteArrayView(bytes).sliced(before) == old) {
        return;
    }
    bytes.append(old.data() + old.size(), r.bytes.constEnd() - (old.data() + old.size()));
    r.bytes = bytes;
    forgetFileBytes();
}

void ItemList::setRow(int row, const QStringList& cells)
{
    if (row < 0 || cells.isEmpty()) {
        return;
    }
    if (cells.size() > m_columnCount) {
        setColumnCount(int(cells.size()));
    }
    if (row >= rowCount()) {
        setRowCount(row + 1);
    }
    QStringList merged = this->row(row);
    bool changed = false;
    for (int c = 0; c < cells.size(); ++c) {
        if (merged[c] != cells[c]) {
            merged[c] = cells[c];
            changed = true;
        }
    }
    if (changed) {
        m_rows[row] = makeRow(merged);
        forgetFileBytes();
    }
}

void ItemList::setRowCount(int rows)
{
    rows = qMax(rows, 0);
    if (rows == rowCount()) {
        return;
    }
    forgetFileBytes();
    if (rows < rowCount()) {
        m_rows.resize(rows);
        return;
    }
    // The new rows share one empty line until a cell of theirs is set.
    const Row empty = emptyRow();
    m_rows.reserve(rows);
    while (rowCount() < rows) {
        m_rows.append(empty);
    }
}

void ItemList::setColumnCount(int columns)
{
    columns = qMax(columns, 0);
    // Every row has m_columnCount cells: nothing to do when that stays.
    if (columns == m_columnCount) {
        return;
    }
    forgetFileBytes();
    const int before = m_columnCount;
    m_columnCount = columns;
    for (Row& r : m_rows) {
        if (!r.texts.isEmpty()) {
            r.texts.resize(columns);
            r = makeRow(r.texts);
        } else if (columns > before) {
            QByteArray bytes;
            bytes.reserve(r.bytes.size() + columns - before);
            bytes.append(r.bytes);
            bytes.append(columns - before, '\t');
            r.bytes = bytes;
        } else {
            // Up to and with the TAB of the last cell kept.
            const QByteArrayView last = cellBytes(r.bytes, columns - 1);
            const qsizetype keep =
                columns == 0 ? 0 : last.data() + last.size() + 1 - r.bytes.constData();
            r.bytes = QByteArray(r.bytes.constData(), keep);
        }
    }
}

void ItemList::insertRow(int at)
{
    at = qBound(0, at, rowCount());
    m_rows.insert(at, emptyRow());
    forgetFileBytes();
}

void ItemList::removeRow(int row)
{
    if (row >= 0 && row < rowCount()) {
        m_rows.removeAt(row);
        forgetFileBytes();
    }
}

void ItemList::reorderRows(const QList<int>& order)
{
    if (order.size() != m_rows.size()) {
        return;
    }
    QList<bool> taken(order.size(), false);
    bool moved = false;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const int from = order[i];
        if (from < 0 || from >= rowCount() || taken[from]) {
            return;
        }
        taken[from] = true;
        moved = moved || from != i;
    }
    if (!moved) {
        return;
    }
    QList<Row> rows;
    rows.reserve(m_rows.size());
    for (const int from : order) {
        rows.append(std::move(m_rows[from]));
    }
    m_rows = std::move(rows);
    forgetFileBytes();
}

void ItemList::readFileLines(const QByteArray& content, const QList<FileLine>& lines,
                             int maxColumns)
{
    int columns = m_columnCount;
    for (const FileLine& line : lines) {
        columns = qMax(columns, qMin(line.fields, maxColumns));
    }
    setColumnCount(columns);
    // The rows keep views into content: it must be bytes that live as long
    // as the list holds them.
    const QByteArray before = m_content;
    m_content = holdsItsBytes(content) ? content : QByteArray(content.constData(), content.size());
    const char* const data = m_content.constData();
    // A line with a field for every column, each followed by its TAB, is the
    // row as it stands.
    const auto whole = [this, data](const FileLine& line) {
        return line.fields == m_columnCount &&
               (line.size == 0 || data[line.start + line.size - 1] == '\t');
    };
    if (rowCount() < lines.size()) {
        m_rows.reserve(lines.size());
        const Row empty = emptyRow();
        for (qsizetype j = rowCount(); j < lines.size(); ++j) {
            m_rows.append(whole(lines[j]) ? Row() : empty);
        }
    }
    Row* const rows = m_rows.data();
    for (int j = 0; j < lines.size(); ++j) {
        const FileLine& line = lines[j];
        if (whole(line)) {
            rows[j].bytes = QByteArray::fromRawData(data + line.start, line.size);
            rows[j].texts.clear();
            continue;
        }
        if (line.fields == 0) {
            continue; // an empty line has no field and changes no cell
        }
        // Fewer fields than columns, more, or no TAB after the last: the
        // fields it has go over the row's first cells.
        QStringList cells = row(j);
        const char* at = data + line.start;
        const char* const end = at + line.size;
        for (int c = 0; c < m_columnCount && at < end; ++c) {
            const void* tab = std::memchr(at, '\t', size_t(end - at));
            const char* const fieldEnd = tab ? static_cast<const char*>(tab) : end;
            cells[c] = decodeWindows1252(QByteArrayView(at, fieldEnd - at));
            at = fieldEnd + 1;
        }
        rows[j] = makeRow(cells);
    }
    // Rows the lines did not reach keep their cells, and so their bytes.
    if (before.constData() != m_content.constData()) {
        for (Row& r : m_rows) {
            if (pointsInto(r.bytes, before)) {
                r.bytes = QByteArray(r.bytes.constData(), r.bytes.size());
            }
        }
    }
    forgetFileBytes();
}

void ItemList::setSameAsFileBytes(const QByteArray& bytes) const
{
    m_sameAsFile = bytes;
    if (bytes.isEmpty() || !holdsItsBytes(bytes) || bytes.constData() == m_content.constData()) {
        return;
    }
    // Bytes just written from this list: its rows can point into them instead
    // of into what was read before, or into bytes of their own.
    qsizetype at = 0;
    for (const Row& r : m_rows) {
        const qsizetype size = r.bytes.size();
        if (!r.texts.isEmpty() || at + size + 2 > bytes.size() ||
            std::memcmp(bytes.constData() + at, r.bytes.constData(), size_t(size)) != 0 ||
            bytes[at + size] != '\r' || bytes[at + size + 1] != '\n') {
            return;
        }
        at += size + 2;
    }
    if (at != bytes.size()) {
        return;
    }
    at = 0;
    for (Row& r : m_rows) {
        const qsizetype size = r.bytes.size();
        r.bytes = QByteArray::fromRawData(bytes.constData() + at, size);
        at += size + 2;
    }
    m_content = bytes;
}

} // namespace vm
