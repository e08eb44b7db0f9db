#pragma once

#include "collection/itemlist.h"
#include "common/status.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vm {

// Export of item lists for spreadsheet programs: CSV (UTF-8 with a byte order
// mark, so that Excel takes it as UTF-8 rather than the ANSI code page;
// LibreOffice and CSV parsers skip the mark) or an OpenDocument spreadsheet.

enum class ExportFormat {
    Csv,          // comma between fields, decimal point in numbers
    CsvSemicolon, // semicolon between fields, decimal comma in numbers
    Ods,          // OpenDocument spreadsheet, one sheet per list
};

// One list as exported: its caption (file or sheet name) and the record rows
// in view, in the order shown. Rows outside the record rows are skipped.
struct ExportSource {
    QString caption;
    const ItemList* list = nullptr;
    QList<int> rows;
};

// The columns exported, in order: those ticked in printColumns (by position;
// positions past it count as unticked), never one headed "Attach".
QList<int> exportColumns(const ItemList& list, const QList<bool>& printColumns);

// A cell of a number column ("#", "Adr.", "Länge", "Anzahl", "Baujahr") or an
// amount column ("Preis", "Katalogwert") as a plain number: an optional minus,
// digits, and "." before the decimals ("-1234.5"). Empty when the column holds
// no numbers or the cell is not one: text, an empty cell, or digits with a
// leading zero (kept as text, so that the zero survives). Either "," or "."
// marks the decimals; an amount may also group its thousands with the other
// one ("1.234,50"). The digits are kept as written, never rounded.
QString exportNumber(const QString& header, const QString& cell);

// The CSV text of one list: the header row and the rows, each line ended by
// CR LF, fields quoted where they hold the separator, a quote, CR or LF
// (quotes doubled). Numbers are written with the format's decimal separator.
// A text cell that a spreadsheet would take as a formula (starting with "=",
// "+", "-", "@", TAB or CR) gets a leading apostrophe. Rows whose cells are
// all empty (the placeholder of a list without records) are left out.
QByteArray csvText(const ExportSource& source, const QList<bool>& printColumns,
                   ExportFormat format);

// The content.xml of a spreadsheet with one sheet per source.
QByteArray odsContentXml(const QList<ExportSource>& sources, const QList<bool>& printColumns);

// The bytes of an OpenDocument spreadsheet file (a ZIP archive with the
// mimetype entry first and uncompressed, META-INF/manifest.xml, content.xml).
Status odsFile(const QList<ExportSource>& sources, const QList<bool>& printColumns,
               QByteArray& bytes);

// The file name a list is exported to: its caption and ".csv" or ".ods".
QString exportFileName(const QString& caption, ExportFormat format);

// Writes sources into one file at path: CSV takes exactly one source, ODS
// one sheet per source. The file is replaced atomically, so a failure leaves
// an existing file as it was; the message is German and names the file.
Status exportToFile(const QString& path, const QList<ExportSource>& sources,
                    const QList<bool>& printColumns, ExportFormat format);

// Writes each source as its own CSV file (exportFileName) into folder. The
// files are replaced together: when one cannot be written, none is changed.
Status exportCsvToFolder(const QString& folder, const QList<ExportSource>& sources,
                         const QList<bool>& printColumns, ExportFormat format);

} // namespace vm
