/*
 * Turns item lists into CSV text or an OpenDocument spreadsheet and writes the result to disk.
 * Both formats make the same choices: exportColumns picks the ticked columns, exportedRows keeps
 * the in-range, non-empty record rows, and exportNumber decides for each cell whether it goes out
 * as a number or as text. csvText builds the lines for one list. odsContentXml writes one table
 * per source, and odsFile packs it with the mimetype and manifest into a ZIP held in memory.
 * exportToFile builds all bytes before one atomic write, while exportCsvToFolder stages every file
 * in a FileTransaction and commits only once each has been staged.
 */
#include "export/listexport.h"

#include "common/atomicfile.h"
#include "common/filetransaction.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamWriter>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace vm {

namespace {

// Text cells are never converted. Number columns accept only plain digits with an optional decimal
// part. Amount columns also accept grouped thousands, and in ODS they get the two-decimal cell
// style.
enum class ColumnKind { Text, Number, Amount };

// Headers are matched exactly, with case and spacing counted, so "preis" or "Preis " falls through
// to Text.
ColumnKind columnKind(const QString& header)
{
    if (header == u"Preis" || header == u"Katalogwert") {
        return ColumnKind::Amount;
    }
    if (header == u"#" || header == u"Adr." || header == u"Länge" || header == u"Anzahl" ||
        header == u"Baujahr") {
        return ColumnKind::Number;
    }
    return ColumnKind::Text;
}

// The record rows of source that are exported, in order.
QList<int> exportedRows(const ExportSource& source)
{
    QList<int> rows;
    const ItemList& list = *source.list;
    for (const int row : source.rows) {
        // Row 0 holds the headers (exportColumns reads them from cell(0, column)), so it is
        // dropped along with any index past the list. A row listed twice in source.rows is
        // exported twice.
        if (row < 1 || row >= list.rowCount()) {
            continue;
        }
        bool empty = true;
        // Every column of the list is checked, not only the exported ones, so a row whose exported
        // cells are all empty is still written. The loop stops at the first non-empty cell.
        for (int column = 0; column < list.columnCount() && empty; ++column) {
            empty = list.cellIsEmpty(row, column);
        }
        if (!empty) {
            rows.append(row);
        }
    }
    return rows;
}

// Whether a spreadsheet opening the text as a cell would take it for a
// formula (and run it).
bool looksLikeFormula(const QString& text)
{
    if (text.isEmpty()) {
        return false;
    }
    const QChar first = text.front();
    // For example, "=SUM(A1)" and "@x" count as formulas, and so does "-5" here; csvText tests for
    // numbers first, so only text cells reach this check.
    if (first == u'=' || first == u'@' || first == u'\t' || first == u'\r') {
        return true;
    }
    // A lone sign is a placeholder, not a formula.
    return (first == u'+' || first == u'-') && text.size() > 1;
}

QString csvField(const QString& text, QChar separator)
{
    // A field is quoted only when it must be, and leading or trailing blanks alone do not trigger
    // quoting. For example, a,b becomes "a,b" and say "hi" becomes "say ""hi""".
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n')) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Characters XML 1.0 cannot carry become the replacement character.
QString xmlSafe(const QString& text)
{
    QString safe = text;
    // The check works on UTF-16 units, and each replacement takes exactly one unit, so the length
    // never changes. Control characters below 0x20 other than TAB, LF and CR are replaced, as are
    // U+FFFE and U+FFFF.
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const char16_t c = safe.at(i).unicode();
        bool allowed = c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r';
        if (c == 0xFFFE || c == 0xFFFF) {
            allowed = false;
        } else if (QChar::isHighSurrogate(c)) {
            // A valid surrogate pair skips both of its units, so only an unpaired high or low
            // surrogate is replaced.
            if (i + 1 < safe.size() && safe.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            allowed = false;
        } else if (QChar::isLowSurrogate(c)) {
            allowed = false;
        }
        if (!allowed) {
            safe[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return safe;
}

// A text cell's paragraphs: one per line, with runs of blanks and TABs kept
// (a spreadsheet collapses plain white space).
void writeTextParagraphs(QXmlStreamWriter& xml, const QString& text)
{
    QString normal = xmlSafe(text);
    // CR LF is turned into LF before lone CRs are handled, so that it gives one break and not two.
    // CR LF, CR and LF each start a new paragraph, and an empty text still yields one empty
    // text:p.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(u'\r', u'\n');
    const QStringList lines = normal.split(u'\n');
    for (const QString& line : lines) {
        xml.writeStartElement(QStringLiteral("text:p"));
        qsizetype i = 0;
        QString plain;
        // Plain characters are buffered and written before each tab or space element, so the order
        // in the cell is kept.
        auto flush = [&] {
            if (!plain.isEmpty()) {
                xml.writeCharacters(plain);
                plain.clear();
            }
        };
        while (i < line.size()) {
            const QChar c = line.at(i);
            if (c == u'\t') {
                flush();
                xml.writeEmptyElement(QStringLiteral("text:tab"));
                ++i;
                continue;
            }
            if (c != u' ') {
                plain += c;
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < line.size() && line.at(end) == u' ') {
                ++end;
            }
            // Worked through: in "a   b" the run at i=1 ends at 4, so run is 3. One blank stays
            // plain and run becomes 2, which gives text:s with text:c="2". A leading "  x" has
            // i=0, so both blanks become text:s c="2". A single inner blank leaves run at 0 and
            // writes no element.
            qsizetype run = end - i;
            // Inside the line one blank stays plain; at either end all are kept
            // as explicit spaces.
            if (i > 0 && end < line.size()) {
                plain += u' ';
                --run;
            }
            if (run > 0) {
                flush();
                xml.writeEmptyElement(QStringLiteral("text:s"));
                // A text:s without a count stands for one space, so the count is only written for
                // two or more.
                if (run > 1) {
                    xml.writeAttribute(QStringLiteral("text:c"), QString::number(run));
                }
            }
            i = end;
        }
        flush();
        xml.writeEndElement();
    }
}

// A sheet name a spreadsheet accepts: none of []*?:/\ , no apostrophe at
// either end, not empty and not taken by an earlier sheet.
QString sheetName(const QString& caption, int index, QSet<QString>& taken)
{
    // xmlSafe runs first, because the name is written as an XML attribute value.
    QString name = xmlSafe(caption);
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]*?:/\\\\]"));
    name.replace(forbidden, QStringLiteral("_"));
    while (name.startsWith(u'\'')) {
        name.remove(0, 1);
    }
    while (name.endsWith(u'\'')) {
        name.chop(1);
    }
    if (name.trimmed().isEmpty()) {
        // The index is zero-based, so the first sheet becomes "Tabelle 1".
        name = QStringLiteral("Tabelle %1").arg(index + 1);
    }
    QString unique = name;
    // Names are compared after case folding. If "Loks" is taken, a later "loks" becomes "loks
    // (2)", and the loop goes on while a generated name is also taken. Sharing the taken set
    // across calls keeps the names unique within one document.
    for (int n = 2; taken.contains(unique.toCaseFolded()); ++n) {
        unique = QStringLiteral("%1 (%2)").arg(name).arg(n);
    }
    taken.insert(unique.toCaseFolded());
    return unique;
}

Status checkSources(const QList<ExportSource>& sources)
{
    // Only an empty source list or a null list fails here. Empty captions pass, and the callers
    // deal with them.
    if (sources.isEmpty()) {
        return Status::failure(QStringLiteral("Es wurde keine Liste zum Exportieren gewählt."));
    }
    for (const ExportSource& source : sources) {
        if (!source.list) {
            return Status::failure(QStringLiteral("Die Liste \"%1\" fehlt.").arg(source.caption));
        }
    }
    return Status::success();
}

Status addZipEntry(QuaZip& zip, const QString& name, const QByteArray& bytes, bool compressed)
{
    QuaZipFile entry(&zip);
    // For the uncompressed case, method 0 and level 0 store the bytes as they are, as ZIP's stored
    // method.
    const bool opened =
        compressed ? entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name))
                   : entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, 0, 0);
    if (!opened || entry.write(bytes) != bytes.size()) {
        return Status::failure(
            QStringLiteral("Der Eintrag \"%1\" der Tabelle konnte nicht erzeugt werden.")
                .arg(name));
    }
    entry.close();
    // Closing flushes the entry, so some errors only show after close, which is why the zip error
    // is read again here.
    if (entry.getZipError() != 0) {
        return Status::failure(
            QStringLiteral("Der Eintrag \"%1\" der Tabelle konnte nicht erzeugt werden.")
                .arg(name));
    }
    return Status::success();
}

const QString kOdsMimeType = QStringLiteral("application/vnd.oasis.opendocument.spreadsheet");

QByteArray manifestXml()
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeNamespace(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"),
                       QStringLiteral("manifest"));
    xml.writeStartElement(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"),
                          QStringLiteral("manifest"));
    xml.writeAttribute(QStringLiteral("manifest:version"), QStringLiteral("1.2"));
    xml.writeEmptyElement(QStringLiteral("manifest:file-entry"));
    xml.writeAttribute(QStringLiteral("manifest:full-path"), QStringLiteral("/"));
    xml.writeAttribute(QStringLiteral("manifest:version"), QStringLiteral("1.2"));
    xml.writeAttribute(QStringLiteral("manifest:media-type"), kOdsMimeType);
    xml.writeEmptyElement(QStringLiteral("manifest:file-entry"));
    xml.writeAttribute(QStringLiteral("manifest:full-path"), QStringLiteral("content.xml"));
    xml.writeAttribute(QStringLiteral("manifest:media-type"), QStringLiteral("text/xml"));
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace

QList<int> exportColumns(const ItemList& list, const QList<bool>& printColumns)
{
    QList<int> columns;
    for (int column = 0; column < list.columnCount(); ++column) {
        // printColumns.value(column, false) treats any position past the list as unticked.
        if (!printColumns.value(column, false)) {
            continue;
        }
        // The header is trimmed and compared case-insensitively, so " attach " is dropped too.
        if (list.cell(0, column).trimmed().compare(u"Attach", Qt::CaseInsensitive) == 0) {
            continue;
        }
        columns.append(column);
    }
    return columns;
}

QString exportNumber(const QString& header, const QString& cell)
{
    // Text columns return at once, so none of their cells ever becomes a number.
    const ColumnKind kind = columnKind(header);
    if (kind == ColumnKind::Text) {
        return QString();
    }
    QString text = cell.trimmed();
    QString sign;
    // A plus sign is dropped and only a minus is kept: "+5" gives "5" and "-0,5" gives "-0.5".
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        if (text.front() == u'-') {
            sign = QStringLiteral("-");
        }
        text.remove(0, 1);
    }
    static const QRegularExpression plain(QStringLiteral("^(\\d+)(?:[.,](\\d+))?$"));
    static const QRegularExpression grouped(
        QStringLiteral("^(\\d{1,3})((?:([.,])\\d{3})(?:\\3\\d{3})*)(?:([.,])(\\d+))?$"));
    QString whole;
    QString decimals;
    // plain is tried first, so an ambiguous "1,234" is read as a decimal, "1.234", even in an
    // amount column.
    if (const QRegularExpressionMatch m = plain.match(text); m.hasMatch()) {
        whole = m.captured(1);
        decimals = m.captured(2);
    } else if (const QRegularExpressionMatch g = grouped.match(text);
               kind == ColumnKind::Amount && g.hasMatch() && g.captured(3) != g.captured(4)) {
        whole = g.captured(1) + g.captured(2);
        whole.remove(g.captured(3));
        decimals = g.captured(5);
    } else {
        return QString();
    }
    // "007" stays text so that its zeros survive, while "0.5" and "0" are accepted because their
    // whole part is a single digit.
    if (whole.size() > 1 && whole.front() == u'0') {
        return QString();
    }
    return decimals.isEmpty() ? sign + whole : sign + whole + u'.' + decimals;
}

QByteArray csvText(const ExportSource& source, const QList<bool>& printColumns, ExportFormat format)
{
    // A null list gives no bytes at all, not even the byte order mark.
    if (!source.list) {
        return QByteArray();
    }
    const ItemList& list = *source.list;
    const bool semicolon = format == ExportFormat::CsvSemicolon;
    const QChar separator = semicolon ? u';' : u',';
    const QList<int> columns = exportColumns(list, printColumns);
    QStringList headers;
    for (const int column : columns) {
        headers.append(list.cell(0, column));
    }

    QString text;
    auto appendLine = [&](const QStringList& fields) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0) {
                text += separator;
            }
            text += csvField(fields[i], separator);
        }
        text += QStringLiteral("\r\n");
    };
    // Header cells go only through csvField; the apostrophe guard applies just to data cells.
    appendLine(headers);
    for (const int row : exportedRows(source)) {
        QStringList fields;
        fields.reserve(columns.size());
        for (qsizetype k = 0; k < columns.size(); ++k) {
            const QString cell = list.cell(row, columns[k]);
            QString number = exportNumber(headers[k], cell);
            if (!number.isEmpty()) {
                // With the decimal comma in semicolon format, "1234.5" becomes "1234,5". A number
                // never contains the separator, so it is never quoted.
                if (semicolon) {
                    number.replace(u'.', u',');
                }
                fields.append(number);
            } else if (looksLikeFormula(cell)) {
                fields.append(u'\'' + cell);
            } else {
                fields.append(cell);
            }
        }
        appendLine(fields);
    }
    // The mark is prepended as raw UTF-8 bytes ahead of the encoded text.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray odsContentXml(const QList<ExportSource>& sources, const QList<bool>& printColumns)
{
    const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeNamespace(office, QStringLiteral("office"));
    xml.writeNamespace(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0"),
                       QStringLiteral("style"));
    xml.writeNamespace(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0"),
                       QStringLiteral("text"));
    xml.writeNamespace(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0"),
                       QStringLiteral("table"));
    xml.writeNamespace(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"),
                       QStringLiteral("number"));
    xml.writeNamespace(
        QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"),
        QStringLiteral("fo"));
    // Elements after this one use prefixed names, which depend on the namespaces declared on this
    // root.
    xml.writeStartElement(office, QStringLiteral("document-content"));
    xml.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.2"));

    // Amounts show two decimals; the header row is bold.
    xml.writeStartElement(QStringLiteral("office:automatic-styles"));
    // N2 shows two decimals, and ceAmount below refers to it by name.
    xml.writeStartElement(QStringLiteral("number:number-style"));
    xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("N2"));
    xml.writeEmptyElement(QStringLiteral("number:number"));
    xml.writeAttribute(QStringLiteral("number:decimal-places"), QStringLiteral("2"));
    xml.writeAttribute(QStringLiteral("number:min-integer-digits"), QStringLiteral("1"));
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("style:style"));
    xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("ceAmount"));
    xml.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-cell"));
    xml.writeAttribute(QStringLiteral("style:data-style-name"), QStringLiteral("N2"));
    xml.writeStartElement(QStringLiteral("style:style"));
    xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("ceHeader"));
    xml.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-cell"));
    xml.writeEmptyElement(QStringLiteral("style:text-properties"));
    xml.writeAttribute(QStringLiteral("fo:font-weight"), QStringLiteral("bold"));
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("office:body"));
    xml.writeStartElement(QStringLiteral("office:spreadsheet"));
    // The set is shared by all sheets, so each table name is unique within the document.
    QSet<QString> taken;
    for (qsizetype s = 0; s < sources.size(); ++s) {
        const ExportSource& source = sources[s];
        xml.writeStartElement(QStringLiteral("table:table"));
        xml.writeAttribute(QStringLiteral("table:name"), sheetName(source.caption, int(s), taken));
        // A null list still gets an empty, named table, so sheet numbering stays in step with the
        // sources.
        if (!source.list) {
            xml.writeEndElement();
            continue;
        }
        const ItemList& list = *source.list;
        const QList<int> columns = exportColumns(list, printColumns);
        QStringList headers;
        for (const int column : columns) {
            headers.append(list.cell(0, column));
        }
        xml.writeEmptyElement(QStringLiteral("table:table-column"));
        // A single table-column element declares every exported column, with the repeat count
        // written only when there is more than one.
        if (columns.size() > 1) {
            xml.writeAttribute(QStringLiteral("table:number-columns-repeated"),
                               QString::number(columns.size()));
        }

        xml.writeStartElement(QStringLiteral("table:table-row"));
        for (const QString& header : headers) {
            xml.writeStartElement(QStringLiteral("table:table-cell"));
            xml.writeAttribute(QStringLiteral("table:style-name"), QStringLiteral("ceHeader"));
            xml.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
            writeTextParagraphs(xml, header);
            xml.writeEndElement();
        }
        xml.writeEndElement();

        for (const int row : exportedRows(source)) {
            xml.writeStartElement(QStringLiteral("table:table-row"));
            for (qsizetype k = 0; k < columns.size(); ++k) {
                const QString cell = list.cell(row, columns[k]);
                // Only a truly empty cell gets a bare element with no value type. A cell of blanks
                // is not empty and is written as a string.
                if (cell.isEmpty()) {
                    xml.writeEmptyElement(QStringLiteral("table:table-cell"));
                    continue;
                }
                xml.writeStartElement(QStringLiteral("table:table-cell"));
                const QString number = exportNumber(headers[k], cell);
                if (!number.isEmpty()) {
                    if (columnKind(headers[k]) == ColumnKind::Amount) {
                        xml.writeAttribute(QStringLiteral("table:style-name"),
                                           QStringLiteral("ceAmount"));
                    }
                    xml.writeAttribute(QStringLiteral("office:value-type"),
                                       QStringLiteral("float"));
                    // office:value holds the number with a decimal point, and the paragraph shows
                    // the cell as typed, trimmed. For example, the value "1234.50" is shown as
                    // "1.234,50".
                    xml.writeAttribute(QStringLiteral("office:value"), number);
                    writeTextParagraphs(xml, cell.trimmed());
                } else {
                    xml.writeAttribute(QStringLiteral("office:value-type"),
                                       QStringLiteral("string"));
                    writeTextParagraphs(xml, cell);
                }
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

Status odsFile(const QList<ExportSource>& sources, const QList<bool>& printColumns,
               QByteArray& bytes)
{
    // bytes is cleared up front and again on any failure, so the caller never receives part of an
    // archive.
    bytes.clear();
    if (const Status status = checkSources(sources); !status) {
        return status;
    }
    QBuffer buffer(&bytes);
    {
        QuaZip zip(&buffer);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate)) {
            return Status::failure(QStringLiteral("Die Tabelle konnte nicht erzeugt werden."));
        }
        // The mimetype comes first and uncompressed, so that its name can be
        // read at a fixed place at the start of the file.
        Status status =
            addZipEntry(zip, QStringLiteral("mimetype"), kOdsMimeType.toLatin1(), false);
        if (status) {
            status = addZipEntry(zip, QStringLiteral("META-INF/manifest.xml"), manifestXml(), true);
        }
        if (status) {
            status = addZipEntry(zip, QStringLiteral("content.xml"),
                                 odsContentXml(sources, printColumns), true);
        }
        // The zip is closed even after a failed entry. Errors from writing the archive's end are
        // only known after close.
        zip.close();
        if (status && zip.getZipError() != 0) {
            status = Status::failure(QStringLiteral("Die Tabelle konnte nicht erzeugt werden."));
        }
        if (!status) {
            bytes.clear();
            return status;
        }
    }
    buffer.close();
    return Status::success();
}

QString exportFileName(const QString& caption, ExportFormat format)
{
    // The caption is used as it stands; only exportCsvToFolder checks it as a file name.
    return caption +
           (format == ExportFormat::Ods ? QStringLiteral(".ods") : QStringLiteral(".csv"));
}

Status exportToFile(const QString& path, const QList<ExportSource>& sources,
                    const QList<bool>& printColumns, ExportFormat format)
{
    if (const Status status = checkSources(sources); !status) {
        return status;
    }
    QByteArray bytes;
    if (format == ExportFormat::Ods) {
        if (const Status status = odsFile(sources, printColumns, bytes); !status) {
            return status;
        }
    } else {
        // A CSV file holds one list, so several sources fail here rather than being merged.
        if (sources.size() != 1) {
            return Status::failure(
                QStringLiteral("Eine CSV-Datei nimmt genau eine Liste auf; für mehrere Listen "
                               "bitte einen Ordner wählen."));
        }
        bytes = csvText(sources.front(), printColumns, format);
    }
    return writeFileAtomically(path, bytes);
}

Status exportCsvToFolder(const QString& folder, const QList<ExportSource>& sources,
                         const QList<bool>& printColumns, ExportFormat format)
{
    if (const Status status = checkSources(sources); !status) {
        return status;
    }
    if (format == ExportFormat::Ods) {
        return Status::failure(
            QStringLiteral("Eine OpenDocument-Tabelle wird als eine Datei geschrieben."));
    }
    FileTransaction transaction;
    QSet<QString> names;
    const QDir dir(folder);
    for (const ExportSource& source : sources) {
        const QString name = exportFileName(source.caption, format);
        // An empty caption, a path separator, "." and ".." are rejected, as are duplicates after
        // case folding: "Loks" and "LOKS" would both map to loks.csv.
        if (source.caption.isEmpty() || source.caption.contains(u'/') ||
            source.caption.contains(u'\\') || source.caption == u"." || source.caption == u".." ||
            names.contains(name.toCaseFolded())) {
            return Status::failure(
                QStringLiteral("Der Dateiname \"%1\" ist nicht zulässig.").arg(name));
        }
        names.insert(name.toCaseFolded());
        if (const Status status =
                transaction.stage(dir.filePath(name), csvText(source, printColumns, format));
            !status) {
            // Returning before commit leaves every staged file uncommitted, so no target in the
            // folder is replaced.
            return status;
        }
    }
    return transaction.commit();
}

} // namespace vm
