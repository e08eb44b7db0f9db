/*
 * Tests the list export to CSV and ODS: which columns are written, which cells become numbers,
 * that files read back as written, and that a failed write leaves existing files alone.
 * vehicleList fills a vehicle ItemList from sampleRecords, whose cells carry quotes, line breaks,
 * separators and formula-like starts. Each export receives kRowsInView as its row order. CSV
 * output is read back with Python's csv module, and ODS content with readContentXml; an ODS file
 * is also converted with soffice. Tests whose external tool is missing are skipped.
 */
#include "export/listexport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace vm;

using Rows = QList<QStringList>;

namespace {

// Ticks #, Art, Hersteller, Artikel-Nr., Attach, Preis, Katalogwert, Länge and
// Anzahl of the vehicle layout.
QList<bool> someColumns()
{
    QList<bool> ticks(kVehicleColumnCount, false);
    // These are column indices of the vehicle layout. 17 is Attach, which is ticked so that
    // exportColumns can be seen to drop it.
    for (const int column : {0, 1, 6, 7, 17, 18, 21, 22, 23}) {
        ticks[column] = true;
    }
    return ticks;
}

// kHeaders is the expected header row: the headers of the ticked columns in column order, without
// Attach.
const QStringList kHeaders = {QStringLiteral("#"),          QStringLiteral("Art"),
                              QStringLiteral("Hersteller"), QStringLiteral("Artikel-Nr."),
                              QStringLiteral("Preis"),      QStringLiteral("Katalogwert"),
                              QStringLiteral("Länge"),      QStringLiteral("Anzahl")};

// Row i + 1 of the list gets records[i] in the ticked columns; "Attach" always
// holds a picture name, which must never be exported.
ItemList vehicleList(const Rows& records)
{
    // Record r goes into row r + 1, after row 0; a row is appended only when the list is still too
    // short for it.
    ItemList list = ItemList::empty(Layout::Vehicle);
    const QList<int> columns = {0, 1, 6, 7, 18, 21, 22, 23};
    for (qsizetype r = 0; r < records.size(); ++r) {
        const int row = int(r) + 1;
        if (row >= list.rowCount()) {
            list.appendRow();
        }
        // An empty record leaves its row fully blank, without Attach or the unticked cell, and is
        // expected to be left out of every export.
        if (records[r].isEmpty()) {
            continue;
        }
        for (qsizetype k = 0; k < columns.size(); ++k) {
            // value(k) yields an empty string when a record is shorter than columns.
            list.setCell(row, columns[k], records[r].value(k));
        }
        list.setCell(row, 17, QStringLiteral("bild.jpg"));
        // Column 2 is not ticked, so this text must not appear in any export.
        list.setCell(row, 2, QStringLiteral("nicht gewählt"));
    }
    return list;
}

// Records with the cells a spreadsheet or CSV reader trips over; row 3 is
// empty and left out.
Rows sampleRecords()
{
    return {
        {"1", "Dampflok \"BR 01\"", "Märklin; Göppingen", "012345", "12,5", "1.234,50", "24,5",
         "2"},
        {"2", "Zeile1\nZeile2", "Fleischmann, Nürnberg", "=HYPERLINK(\"x\")", "abc", "", "", "-"},
        {},
        {"4", "-Foo", "@x", " 7  a ", "", "99", "", "007"},
    };
}

// The view order lists rows 4, 2, 1 and 3, then 99, which does not exist, and 0. The expected
// output holds rows 4, 2 and 1 in that order, so the empty row 3, the missing row and row 0 are
// all dropped.
const QList<int> kRowsInView = {4, 2, 1, 3, 99, 0};

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as a marker text, so a comparison fails with a visible
    // value rather than with empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // QVERIFY inside this helper only returns from the helper, so the calling test carries on
    // after a failed write.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The rows of a CSV file as Python's csv module reads them.
Rows parseCsv(const QString& path, const QString& delimiter)
{
    QProcess python;
    // utf-8-sig drops the byte-order mark, newline='' lets the reader handle line breaks inside
    // quoted cells, and strict=True turns malformed quoting into an error.
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import csv, json, sys\n"
                        "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                        "    rows = list(csv.reader(f, delimiter=sys.argv[2], strict=True))\n"
                        "sys.stdout.write(json.dumps(rows))\n"),
         path, delimiter});
    // On failure or timeout the rows become a single marker cell, so the following QCOMPARE shows
    // that the read failed.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {{QStringLiteral("<python3 fehlgeschlagen>")}};
    }
    Rows rows;
    // Each JSON row is a list of strings; a value of any other kind would read as an empty string.
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray()) {
            cells.append(cell.toString());
        }
        rows.append(cells);
    }
    return rows;
}

// A cell of content.xml: its value type, its value and its text (paragraphs
// joined by LF, explicit spaces and TABs resolved).
struct OdsCell {
    QString type;
    QString value;
    QString text;
};

QMap<QString, QList<QList<OdsCell>>> readContentXml(const QByteArray& xml)
{
    // The stream is read element by element. A table starts a sheet keyed by its name, a table row
    // starts a new row, and a table cell appends an OdsCell and resets the gathered paragraphs.
    QMap<QString, QList<QList<OdsCell>>> sheets;
    QXmlStreamReader reader(xml);
    QString sheet;
    QStringList paragraphs;
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringView name = reader.qualifiedName();
        if (reader.isStartElement()) {
            const auto attributes = reader.attributes();
            if (name == u"table:table") {
                sheet = attributes.value(QStringLiteral("table:name")).toString();
                // Indexing alone inserts an empty sheet, so a table without rows still appears
                // among the keys.
                sheets[sheet];
            } else if (name == u"table:table-row") {
                sheets[sheet].append(QList<OdsCell>());
            } else if (name == u"table:table-cell") {
                sheets[sheet].last().append(
                    {attributes.value(QStringLiteral("office:value-type")).toString(),
                     attributes.value(QStringLiteral("office:value")).toString(), QString()});
                paragraphs.clear();
            } else if (name == u"text:p") {
                paragraphs.append(QString());
            } else if (name == u"text:s") {
                const QString count = attributes.value(QStringLiteral("text:c")).toString();
                // text:s stands for text:c spaces, or a single space when the count is missing.
                paragraphs.last() += QString(count.isEmpty() ? 1 : count.toInt(), u' ');
            } else if (name == u"text:tab") {
                paragraphs.last() += u'\t';
            }
        } else if (reader.isCharacters() && !paragraphs.isEmpty()) {
            paragraphs.last() += reader.text();
        } else if (reader.isEndElement() && name == u"table:table-cell") {
            sheets[sheet].last().last().text = paragraphs.join(u'\n');
        }
    }
    // A parse error adds a sheet named "<Fehler>" that holds the message, so the comparison of
    // sheet names fails and shows it.
    if (reader.hasError()) {
        sheets[QStringLiteral("<Fehler>")].append({OdsCell{reader.errorString(), {}, {}}});
    }
    return sheets;
}

} // namespace

class TestListExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exportNumber_data();
    void exportNumber();
    void columnsFollowTicksButNeverAttach();
    void csvReadsBack_data();
    void csvReadsBack();
    void odsCellsAreTyped();
    void odsArchiveLayout();
    void odsOpensInSpreadsheet();
    void allListsIntoFolder();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void failedFolderWriteChangesNothing();
};

void TestListExport::exportNumber_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("number");

    // Amounts (Preis, Katalogwert) accept a decimal comma or point and German or English grouping,
    // and come out with a decimal point and no grouping: "1.234.567,8" gives "1234567.8". Decimals
    // are kept as typed.
    QTest::newRow("amount decimal comma") << "Preis"
                                          << "12,50"
                                          << "12.50";
    QTest::newRow("amount decimal point") << "Katalogwert"
                                          << "12.5"
                                          << "12.5";
    QTest::newRow("amount whole, blanks") << "Preis"
                                          << " 80 "
                                          << "80";
    QTest::newRow("amount grouped German") << "Preis"
                                           << "1.234.567,8"
                                           << "1234567.8";
    QTest::newRow("amount grouped English") << "Katalogwert"
                                            << "1,234.50"
                                            << "1234.50";
    QTest::newRow("amount grouped, no decimals") << "Preis"
                                                 << "1.234.567"
                                                 << "1234567";
    // With a single separator followed by three digits, "1,239" is read as a decimal comma rather
    // than a group.
    QTest::newRow("amount many decimals kept") << "Preis"
                                               << "1,239"
                                               << "1.239";
    QTest::newRow("amount negative") << "Preis"
                                     << "-3,5"
                                     << "-3.5";
    QTest::newRow("amount plus") << "Preis"
                                 << "+3"
                                 << "3";
    QTest::newRow("amount beyond 32 bits") << "Preis"
                                           << "99999999999,99"
                                           << "99999999999.99";
    QTest::newRow("amount zero") << "Preis"
                                 << "0,00"
                                 << "0.00";
    // An empty expected result means the cell stays text. That covers leading zeros, mixed or
    // inconsistent groups, units, exponents, a lone sign and empty cells.
    QTest::newRow("amount leading zero") << "Preis"
                                         << "012"
                                         << "";
    QTest::newRow("amount mixed groups") << "Preis"
                                         << "1.234,567,8"
                                         << "";
    QTest::newRow("amount same separators") << "Preis"
                                            << "1.234.5"
                                            << "";
    QTest::newRow("amount currency") << "Preis"
                                     << "12,50 €"
                                     << "";
    QTest::newRow("amount exponent") << "Preis"
                                     << "1e3"
                                     << "";
    QTest::newRow("amount empty") << "Preis"
                                  << ""
                                  << "";
    QTest::newRow("amount sign only") << "Preis"
                                      << "-"
                                      << "";
    // Other number columns accept no grouping, and "Adr." with a leading zero stays text.
    QTest::newRow("number") << "Anzahl"
                            << "3"
                            << "3";
    QTest::newRow("number decimal") << "Länge"
                                    << "24,5"
                                    << "24.5";
    QTest::newRow("number not grouped") << "Länge"
                                        << "1.234,5"
                                        << "";
    QTest::newRow("number leading zero") << "Adr."
                                         << "007"
                                         << "";
    QTest::newRow("record number") << "#"
                                   << "17"
                                   << "17";
    QTest::newRow("year range") << "Baujahr"
                                << "1975-1980"
                                << "";
    // Columns such as Artikel-Nr. and Ep. stay text even when they hold a plain number.
    QTest::newRow("article number is text") << "Artikel-Nr."
                                            << "12345"
                                            << "";
    QTest::newRow("epoch is text") << "Ep."
                                   << "3"
                                   << "";
}

void TestListExport::exportNumber()
{
    QFETCH(QString, header);
    QFETCH(QString, cell);
    QFETCH(QString, number);
    QCOMPARE(vm::exportNumber(header, cell), number);
}

void TestListExport::columnsFollowTicksButNeverAttach()
{
    const ItemList vehicles = ItemList::empty(Layout::Vehicle);
    // Attach (17) is ticked by someColumns but missing from the result.
    QCOMPARE(exportColumns(vehicles, someColumns()), QList<int>({0, 1, 6, 7, 18, 21, 22, 23}));
    // Ticks past the selection count as unticked.
    QCOMPARE(exportColumns(vehicles, {true, false, true}), QList<int>({0, 2}));

    // Accessories: "Attach" sits at 15 and is left out although ticked.
    const ItemList supplies = ItemList::empty(Layout::Accessory);
    // Every tick is set here. The ticks beyond the accessory columns are ignored, and Attach is
    // the only ticked column that is dropped.
    const QList<int> all = exportColumns(supplies, QList<bool>(kVehicleColumnCount, true));
    QCOMPARE(all.size(), kAccessoryColumnCount - 1);
    QVERIFY(!all.contains(15));
}

void TestListExport::csvReadsBack_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<Rows>("expected");

    // The rows follow kRowsInView (4, 2, 1). Text cells starting with -, @ or = followed by more
    // text gain an apostrophe, while a lone "-" stays as it is.
    auto rows = [](const QString& price, const QString& value, const QString& length) {
        return Rows{
            kHeaders,
            {"4", "'-Foo", "'@x", " 7  a ", "", "99", "", "007"},
            {"2", "Zeile1\nZeile2", "Fleischmann, Nürnberg", "'=HYPERLINK(\"x\")", "abc", "", "",
             "-"},
            {"1", "Dampflok \"BR 01\"", "Märklin; Göppingen", "012345", price, value, length, "2"},
        };
    };
    // Only the number columns differ between the two formats: comma CSV writes a decimal point and
    // semicolon CSV a decimal comma, here in Preis, Katalogwert and Länge.
    QTest::newRow("comma, decimal point")
        << ExportFormat::Csv << "," << rows("12.5", "1234.50", "24.5");
    QTest::newRow("semicolon, decimal comma")
        << ExportFormat::CsvSemicolon << ";" << rows("12,5", "1234,50", "24,5");
}

void TestListExport::csvReadsBack()
{
    QFETCH(ExportFormat, format);
    QFETCH(QString, delimiter);
    QFETCH(Rows, expected);

    // Reading back depends on python3, so the test is skipped instead of failing when it is not
    // installed.
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        QSKIP("python3 is needed to read the CSV back");
    }
    QTemporaryDir dir;
    const ItemList list = vehicleList(sampleRecords());
    const QString path = dir.filePath(QStringLiteral("liste.csv"));
    const Status status = exportToFile(path, {{QStringLiteral("Lokomotiven"), &list, kRowsInView}},
                                       someColumns(), format);
    QVERIFY2(status.ok(), qPrintable(status.message()));

    const QByteArray bytes = readFile(path);
    // The file starts with the UTF-8 byte-order mark right before the first header "#", and its
    // lines end in CR LF.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF#"));
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(parseCsv(path, delimiter), expected);
}

void TestListExport::odsCellsAreTyped()
{
    const ItemList list = vehicleList(sampleRecords());
    const ItemList none = ItemList::empty(Layout::Accessory);
    // Two sheets share the name Lokomotiven and one holds a slash. The expected keys show the
    // duplicate renamed "Lokomotiven (2)" and the slash replaced by "_".
    const auto sheets =
        readContentXml(odsContentXml({{QStringLiteral("Lokomotiven"), &list, kRowsInView},
                                      {QStringLiteral("Zub/ehör"), &none, {1}},
                                      {QStringLiteral("Lokomotiven"), &none, {}}},
                                     someColumns()));

    // QMap keys come back sorted, not in export order.
    QCOMPARE(sheets.keys(), QStringList({"Lokomotiven", "Lokomotiven (2)", "Zub_ehör"}));
    // A list without records is its header row.
    QCOMPARE(sheets["Zub_ehör"].size(), 1);

    const auto& rows = sheets["Lokomotiven"];
    QCOMPARE(rows.size(), 4);
    QStringList header;
    for (const OdsCell& cell : rows[0]) {
        QCOMPARE(cell.type, QStringLiteral("string"));
        header.append(cell.text);
    }
    QCOMPARE(header, kHeaders);

    auto describe = [](const QList<OdsCell>& row) {
        QStringList cells;
        for (const OdsCell& cell : row) {
            // A float cell is described by its office:value plus "#", any other cell by type:text;
            // a cell written without a value type gives ":".
            cells.append(cell.type == u"float" ? cell.value + u'#' : cell.type + u':' + cell.text);
        }
        return cells;
    };
    // Formulas stay text here: a typed string cell is never evaluated.
    QCOMPARE(describe(rows[1]), QStringList({"4#", "string:-Foo", "string:@x", "string: 7  a ", ":",
                                             "99#", ":", "string:007"}));
    QCOMPARE(describe(rows[2]),
             QStringList({"2#", "string:Zeile1\nZeile2", "string:Fleischmann, Nürnberg",
                          "string:=HYPERLINK(\"x\")", "string:abc", ":", ":", "string:-"}));
    // Row 3 holds record 1. Its German amounts are stored as float values with a decimal point:
    // 12.5, 1234.50 and 24.5.
    QCOMPARE(describe(rows[3]),
             QStringList({"1#", "string:Dampflok \"BR 01\"", "string:Märklin; Göppingen",
                          "string:012345", "12.5#", "1234.50#", "24.5#", "2#"}));

    // Characters XML cannot carry do not break the document.
    ItemList odd = ItemList::empty(Layout::Vehicle);
    // 0x01 is a control character that XML cannot carry and 0xD800 is a lone surrogate; both are
    // expected back as U+FFFD, while <, & and > are escaped and read back unchanged.
    odd.setCell(1, 1, QStringLiteral("a\x01z<&>") + QChar(0xD800));
    // QList<bool>(2, true) ticks only # and Art, so the cell in column 1 is exported.
    const auto oddSheets =
        readContentXml(odsContentXml({{QStringLiteral("X"), &odd, {1}}}, QList<bool>(2, true)));
    QCOMPARE(oddSheets.keys(), QStringList({"X"}));
    QCOMPARE(oddSheets["X"][1][1].text, QStringLiteral("a\uFFFDz<&>\uFFFD"));
}

void TestListExport::odsArchiveLayout()
{
    const ItemList list = vehicleList(sampleRecords());
    QByteArray bytes;
    const Status status =
        odsFile({{QStringLiteral("Lokomotiven"), &list, kRowsInView}}, someColumns(), bytes);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    // The first local entry: "mimetype", stored (method 0), no extra field,
    // its content right after the name.
    QVERIFY(bytes.startsWith("PK\x03\x04"));
    // In the local header, offset 8 is the compression method (0), offset 26 the name length (8
    // for "mimetype") and offset 28 the extra-field length (0).
    QCOMPARE(bytes.mid(8, 2), QByteArray("\0\0", 2));
    QCOMPARE(bytes.mid(26, 2), QByteArray("\x08\0", 2));
    QCOMPARE(bytes.mid(28, 2), QByteArray("\0\0", 2));
    // From offset 30 come the 8 name bytes, followed by the 46 bytes of the media type.
    QCOMPARE(bytes.mid(30, 8 + 46),
             QByteArray("mimetypeapplication/vnd.oasis.opendocument.spreadsheet"));
    QVERIFY(bytes.contains("META-INF/manifest.xml"));
    QVERIFY(bytes.contains("content.xml"));
}

void TestListExport::odsOpensInSpreadsheet()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        QSKIP("soffice (package libreoffice-calc-nogui) is needed to open the spreadsheet");
    }
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        QSKIP("python3 is needed to read the converted CSV");
    }
    QTemporaryDir dir;
    const ItemList lok = vehicleList(sampleRecords());
    const ItemList wag = vehicleList({{"9", "Güterwagen", "Roco", "1", "5", "", "", ""}});
    const QString path = dir.filePath(QStringLiteral("Sammlung.ods"));
    const Status status = exportToFile(path,
                                       {{QStringLiteral("Lokomotiven"), &lok, kRowsInView},
                                        {QStringLiteral("Waggons"), &wag, {1}}},
                                       someColumns(), ExportFormat::Ods);
    QVERIFY2(status.ok(), qPrintable(status.message()));

    // Every sheet into its own CSV file (UTF-8, comma, cells as shown).
    QProcess office;
    // HOME and the -env:UserInstallation profile point into the temporary folder so soffice starts
    // from a fresh profile there, and LC_ALL fixes the locale used for its output.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    office.setProcessEnvironment(env);
    office.setWorkingDirectory(dir.path());
    office.start(soffice,
                 {QStringLiteral("-env:UserInstallation=file://") + dir.filePath("profile"),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                  QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,"
                                 "true,false,false,-1"),
                  QStringLiteral("--outdir"), dir.filePath("out"), path});
    // The wait allows up to four minutes, since the conversion also covers starting soffice.
    QVERIFY(office.waitForFinished(240000));
    QVERIFY2(office.exitCode() == 0, office.readAllStandardError().constData());

    // The CSV shows cells as formatted: amounts with two decimals (99.00, 12.50, 5.00), other
    // numbers as stored, and formula-like text unchanged because it was written as string cells.
    const Rows expected = {
        kHeaders,
        {"4", "-Foo", "@x", " 7  a ", "", "99.00", "", "007"},
        {"2", "Zeile1\nZeile2", "Fleischmann, Nürnberg", "=HYPERLINK(\"x\")", "abc", "", "", "-"},
        {"1", "Dampflok \"BR 01\"", "Märklin; Göppingen", "012345", "12.50", "1234.50", "24.5",
         "2"},
    };
    // The conversion writes one file per sheet, named after the spreadsheet file and the sheet.
    QCOMPARE(parseCsv(dir.filePath("out/Sammlung-Lokomotiven.csv"), QStringLiteral(",")), expected);
    const Rows wagons = {kHeaders, {"9", "Güterwagen", "Roco", "1", "5.00", "", "", ""}};
    QCOMPARE(parseCsv(dir.filePath("out/Sammlung-Waggons.csv"), QStringLiteral(",")), wagons);
}

void TestListExport::allListsIntoFolder()
{
    QTemporaryDir dir;
    const ItemList lok = vehicleList(sampleRecords());
    const ItemList supplies = ItemList::empty(Layout::Accessory);
    // An existing Lokomotiven.csv must be overwritten by the export.
    writeFile(dir.filePath(QStringLiteral("Lokomotiven.csv")), "alt");
    const Status status = exportCsvToFolder(
        dir.path(),
        {{QStringLiteral("Lokomotiven"), &lok, {1}}, {QStringLiteral("Zubehör"), &supplies, {1}}},
        someColumns(), ExportFormat::CsvSemicolon);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    // Exactly two files must remain, so no temporary or extra file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QStringList({"Lokomotiven.csv", "Zubehör.csv"}));
    // Each file in the folder must equal csvText for that list on its own.
    QCOMPARE(readFile(dir.filePath(QStringLiteral("Lokomotiven.csv"))),
             csvText({QStringLiteral("Lokomotiven"), &lok, {1}}, someColumns(),
                     ExportFormat::CsvSemicolon));
    // Accessories take the ticks by position, as printing does: their 17
    // columns end before the vehicle amount columns.
    QCOMPARE(readFile(dir.filePath(QStringLiteral("Zubehör.csv"))),
             QByteArray("\xEF\xBB\xBF#;Art;Hersteller;Artikel-Nr.\r\n"));
}

void TestListExport::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("target");
    // Each target fails in its own way: its folder is missing, it is a folder, or it is a symbolic
    // link to an existing file, whose content must stay as it was.
    QTest::newRow("csv, folder missing") << ExportFormat::Csv << "fehlt/liste.csv";
    QTest::newRow("ods, folder missing") << ExportFormat::Ods << "fehlt/liste.ods";
    QTest::newRow("csv, target is a folder") << ExportFormat::Csv << "ordner";
    QTest::newRow("ods, target is a link") << ExportFormat::Ods << "verweis.ods";
}

void TestListExport::failedWriteKeepsOldFile()
{
    QFETCH(ExportFormat, format);
    QFETCH(QString, target);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner")));
    const QString old = dir.filePath(QStringLiteral("alt.ods"));
    writeFile(old, "alter Inhalt");
    QVERIFY(QFile::link(old, dir.filePath(QStringLiteral("verweis.ods"))));

    const ItemList list = vehicleList(sampleRecords());
    const QString path = dir.filePath(target);
    const Status status =
        exportToFile(path, {{QStringLiteral("Lokomotiven"), &list, {1}}}, someColumns(), format);
    // The message must say the file could not be written and must name the full path.
    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains(QStringLiteral("konnte nicht")),
             qPrintable(status.message()));
    QVERIFY2(status.message().contains(path), qPrintable(status.message()));
    QCOMPARE(readFile(old), QByteArray("alter Inhalt"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("ordner"))).isDir());
    // QDir::System also lists links whose target is gone, so only the three entries made above may
    // exist, with no leftover temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList({"alt.ods", "ordner", "verweis.ods"}));
}

void TestListExport::failedFolderWriteChangesNothing()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("Lokomotiven.csv")), "alt");
    // The second file's name is taken by a folder, so it cannot be written.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Waggons.csv")));
    const ItemList lok = vehicleList(sampleRecords());
    // Waggons is the second of three lists. The checks below expect the first file to keep its old
    // content and no Wunschliste.csv to appear, so one failed file leaves the whole folder as it
    // was.
    const Status status = exportCsvToFolder(dir.path(),
                                            {{QStringLiteral("Lokomotiven"), &lok, {1}},
                                             {QStringLiteral("Waggons"), &lok, {1}},
                                             {QStringLiteral("Wunschliste"), &lok, {1}}},
                                            someColumns(), ExportFormat::Csv);
    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains(QStringLiteral("Waggons.csv")),
             qPrintable(status.message()));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("Lokomotiven.csv"))), QByteArray("alt"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"Lokomotiven.csv", "Waggons.csv"}));
}

QTEST_GUILESS_MAIN(TestListExport)
#include "tst_listexport.moc"
