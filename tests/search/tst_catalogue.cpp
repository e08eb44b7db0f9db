/*
 * Tests the producer catalogues kept as CSV files under a data folder's PROD directory.
 * Catalogue::load parses one file into lines, column names and an index of base article numbers;
 * FindInCatalogue looks a typed number up in that index, and the row it returns is what
 * FillFromCatalogueRow turns into a CatalogueResult with epoch, series, years, company, scale and
 * picture. Most cases use the Brawa fixture via brawa(); others write small catalogues into a
 * temporary folder through writeCatalogue to reach header, damaged-file and short-line cases.
 * LoadProducerList is checked against the catalogue files and a search profile's producer table.
 */
#include "search/catalogue.h"
#include "search/searchprofile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "support/testfiles.h"

using namespace vm;
using vm::test::writeBytes;

class TestCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void producerList();
    void producerListWithoutFiles();
    void columns_data();
    void columns();
    void indexHoldsBaseNumbers();
    void find_data();
    void find();
    void fill_data();
    void fill();
    void scaleWithoutColumnIsH0();
    void picture_data();
    void picture();
    void pictureNameStaysInItsFolder();
    void producerWithoutCatalogue_data();
    void producerWithoutCatalogue();
    void catalogueWithoutArticleNumberColumn();
    void linesWithoutArticleNumberAreSkipped();
    void damagedFileKeepsLinesBeforeTheNul();
    void shortLineStopsFilling_data();
    void shortLineStopsFilling();
    void rowOutOfRange_data();
    void rowOutOfRange();

private:
    // The path is built by joining string literals, so VM_TEST_FIXTURES has to expand to a
    // literal.
    static QString dataFolder() { return QStringLiteral(VM_TEST_FIXTURES "/catalogue-data"); }
    // A failed load is only logged, so cases built on it fail at their own checks; each call reads
    // the fixture anew.
    static Catalogue brawa()
    {
        Catalogue catalogue;
        const Status status = catalogue.load(dataFolder(), QStringLiteral("Brawa"));
        if (!status) {
            qWarning() << status.message();
        }
        return catalogue;
    }
    // A data folder whose catalogue "Test" holds bytes.
    static QString writeCatalogue(const QTemporaryDir& dir, const QByteArray& bytes)
    {
        // mkpath creates PROD so the file can be written; load later takes the returned folder
        // with the catalogue name "Test", after the file Test.CSV.
        QDir(dir.path()).mkpath(QStringLiteral("PROD"));
        writeBytes(dir.filePath(QStringLiteral("PROD/Test.CSV")), bytes);
        return dir.path();
    }
};

void TestCatalogue::producerList()
{
    SearchProfiles profiles;
    // Expected order is alphabetical ignoring letter case (piko before Roco), and a table entry
    // that matches a catalogue in another case, such as märklin, is not listed twice.
    QVERIFY(profiles.load(QStringLiteral(VM_TEST_FIXTURES "/catalogue-profiles/Velmarotte.plk")));
    QStringList producers;
    QVERIFY(LoadProducerList(dataFolder(), profiles, producers).ok());
    // Every catalogue ("piko.csv" too), and from the producer table those with
    // "FINDPAGE": "Roco" with an empty one, "Gützold"; not "Fleischmann"
    // (no key), nor "märklin" and "BRAWA", which have a catalogue already.
    QCOMPARE(producers, QStringList({"Brawa", QStringLiteral("Gützold"), QStringLiteral("Märklin"),
                                     "piko", "Roco"}));
}

void TestCatalogue::producerListWithoutFiles()
{
    // No profiles: only the catalogues are listed.
    QStringList producers;
    QVERIFY(LoadProducerList(dataFolder(), SearchProfiles(), producers).ok());
    QCOMPARE(producers, QStringList({"Brawa", QStringLiteral("Märklin"), "piko"}));

    // A folder without PROD still succeeds, and the list filled above is replaced rather than
    // appended to, so it ends up empty.
    QTemporaryDir empty;
    QVERIFY(LoadProducerList(empty.path(), SearchProfiles(), producers).ok());
    QVERIFY(producers.isEmpty());
}

// Positions are 0-based in the Brawa header; names match ignoring letter case but only whole, so
// "Art.Nr" without its last dot is not found, and -1 in the table stands for nullopt through
// value_or.
void TestCatalogue::columns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("column");
    QTest::newRow("first") << "Nenngr." << 0;
    QTest::newRow("letter case ignored") << "art.nr." << 1;
    QTest::newRow("last") << "Betreiber" << 9;
    QTest::newRow("whole name only") << "Art.Nr" << -1;
    QTest::newRow("absent") << "Preis" << -1;
}

void TestCatalogue::columns()
{
    QFETCH(QString, name);
    QFETCH(int, column);
    QCOMPARE(brawa().CatalogueColumn(name).value_or(-1), column);
}

// Position 0 is the header line and is indexed as empty. Each article line stores its number
// without the variant suffix after the dot, so 12345.1 to 12345.3 give three "12345" entries and
// ZZ9.1, ZZ9.2 give two "ZZ9". The index keeps file order, not sorted: "77777" follows "AB123x".
void TestCatalogue::indexHoldsBaseNumbers()
{
    const Catalogue catalogue = brawa();
    QCOMPARE(catalogue.lines().size(), 12);
    QCOMPARE(catalogue.index(), QStringList({"", "11111", "12345", "12345", "12345", "123456",
                                             "12346", "AB12", "AB123x", "77777", "ZZ9", "ZZ9"}));
}

void TestCatalogue::find_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<QStringList>("found");
    // The variants follow, and so does 123456, which begins with the typed
    // number; 12346 ends the list.
    QTest::newRow("variants") << "12345" << 2
                              << QStringList({"12345.1", "12345.2", "12345.3", "123456"});
    QTest::newRow("letter case ignored") << "ab12" << 7 << QStringList({"AB12", "AB123x"});
    QTest::newRow("up to the last line") << "zz9" << 10 << QStringList({"ZZ9.1", "ZZ9.2"});
    QTest::newRow("plain number") << "77777" << 9 << QStringList({"77777"});
    // The index holds base numbers only, so a number typed with its variant suffix matches
    // nothing.
    QTest::newRow("variant typed in full") << "12345.2" << -1 << QStringList();
    QTest::newRow("unknown") << "99999" << -1 << QStringList();
    // Position 0 of the index is empty, yet the column names are no article.
    QTest::newRow("empty") << "" << -1 << QStringList();
}

void TestCatalogue::find()
{
    QFETCH(QString, typed);
    QFETCH(int, firstRow);
    QFETCH(QStringList, found);
    const CatalogueMatch match = brawa().FindInCatalogue(typed);
    QCOMPARE(match.firstRow, firstRow);
    QCOMPARE(match.found(), firstRow > 0);
    QCOMPARE(match.foundNumbers, found);
}

// Each Brawa row exercises one path. The epoch comes back in canonical spelling ("iii" as "III")
// or empty when unknown, and it chooses which numbered series scheme is read when the running
// number is empty. Years join the start and end columns: both give "1935-1940", no end gives
// "1935", an end of "-" gives "1935-", no start gives "-1940". An unknown scale is returned as an
// empty string.
void TestCatalogue::fill_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("epoch");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("years");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("scale");
    QTest::newRow("running number") << 1 << "III"
                                    << "01 118"
                                    << "1935-1940"
                                    << "DB"
                                    << "H0";
    QTest::newRow("epoch IIa: second scheme, no end year") << 2 << "IIa"
                                                           << "BR 2"
                                                           << "1935"
                                                           << "DRG"
                                                           << "H0";
    QTest::newRow("epoch iii: fourth scheme, end year -") << 3 << "III"
                                                          << "BR 4"
                                                          << "1935-"
                                                          << "DB"
                                                          << "N";
    QTest::newRow("unknown epoch: fourth scheme, no first year") << 4 << ""
                                                                 << "BR 4"
                                                                 << "-1940"
                                                                 << "Deutsche Bundesbahn"
                                                                 << "H0e";
    QTest::newRow("epoch I: first scheme, unknown scale") << 5 << "I"
                                                          << "S 1"
                                                          << "1900-1910"
                                                          << "K.Bay.Sts.B."
                                                          << "";
    // Three blanks count as a running number, so it is taken as it stands and no scheme column is
    // consulted.
    QTest::newRow("running number of blanks is not empty")
        << 6 << "V"
        << "   "
        << "1970-1980" << QStringLiteral("Société Générale") << "H0";
    QTest::newRow("scale letter case") << 7 << "VI"
                                       << "E 10"
                                       << "1960-1970"
                                       << "DB AG"
                                       << "H0m";
    // "01 118" unquoted is two fields: the columns after it shift.
    QTest::newRow("blank in an unquoted value") << 9 << "IV"
                                                << "01"
                                                << "-1970"
                                                << "1980"
                                                << "H0";
}

// The picture is looked up by the typed number, and "11111" has none, so every row here expects an
// empty pictureFile.
void TestCatalogue::fill()
{
    QFETCH(int, row);
    QFETCH(QString, epoch);
    QFETCH(QString, series);
    QFETCH(QString, years);
    QFETCH(QString, company);
    QFETCH(QString, scale);
    CatalogueResult result;
    const Status status = brawa().FillFromCatalogueRow(row, QStringLiteral("11111"), result);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    QCOMPARE(result.epoch, epoch);
    QCOMPARE(result.series, series);
    QCOMPARE(result.years, years);
    QCOMPARE(result.company, company);
    QCOMPARE(result.scale, scale);
    QCOMPARE(result.pictureFile, QString());
}

void TestCatalogue::scaleWithoutColumnIsH0()
{
    Catalogue piko;
    QVERIFY(piko.load(dataFolder(), QStringLiteral("piko")).ok());
    const CatalogueMatch match = piko.FindInCatalogue(QStringLiteral("50000"));
    QCOMPARE(match.firstRow, 1);
    CatalogueResult result;
    QVERIFY(piko.FillFromCatalogueRow(match.firstRow, QStringLiteral("50000"), result).ok());
    QCOMPARE(result.scale, QStringLiteral("H0"));
    QCOMPARE(result.series, QStringLiteral("218 001"));
    QCOMPARE(result.years, QStringLiteral("1971"));
}

void TestCatalogue::picture_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picture");
    // The picture sits in Brawa.IMG beside the CSV; absoluteFilePath makes the expected name match
    // the absolute path FillFromCatalogueRow returns.
    const QString jpg = QFileInfo(dataFolder() + "/PROD/Brawa.IMG/12345.JPG").absoluteFilePath();
    // The typed number names the picture, whichever variant is shown.
    QTest::newRow("typed number") << 3 << "12345" << jpg;
    QTest::newRow("first variant") << 2 << "12345" << jpg;
    QTest::newRow("no picture") << 1 << "11111"
                                << "";
}

void TestCatalogue::picture()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, picture);
    CatalogueResult result;
    QVERIFY(brawa().FillFromCatalogueRow(row, typed, result).ok());
    QCOMPARE(result.pictureFile, picture);
}

// "../outside" would name PROD/outside.JPG, which exists, yet no picture is returned: the lookup
// stays within Test.IMG while the fill itself still succeeds.
void TestCatalogue::pictureNameStaysInItsFolder()
{
    QTemporaryDir dir;
    const QString data =
        writeCatalogue(dir, "Art.Nr.,Ep.,Betr.Nr,von,bis,Betreiber\r\n1,IV,x,1970,,DB\r\n");
    QDir(data).mkpath(QStringLiteral("PROD/Test.IMG"));
    writeBytes(dir.filePath(QStringLiteral("PROD/outside.JPG")), "picture");
    writeBytes(dir.filePath(QStringLiteral("PROD/Test.IMG/1.jpg")), "picture");
    Catalogue catalogue;
    QVERIFY(catalogue.load(data, QStringLiteral("Test")).ok());
    CatalogueResult result;
    QVERIFY(catalogue.FillFromCatalogueRow(1, QStringLiteral("../outside"), result).ok());
    QCOMPARE(result.pictureFile, QString());
    // A picture saved with a lower-case extension is found as on Windows.
    QVERIFY(catalogue.FillFromCatalogueRow(1, QStringLiteral("1"), result).ok());
    QCOMPARE(result.pictureFile, dir.filePath(QStringLiteral("PROD/Test.IMG/1.jpg")));
}

// None of these has a CSV under PROD: one is known only from the profiles, one is a relative path
// leaving PROD, one is empty. Load still succeeds and leaves an empty catalogue in which nothing
// is found.
void TestCatalogue::producerWithoutCatalogue_data()
{
    QTest::addColumn<QString>("producer");
    QTest::newRow("only a profile") << "Roco";
    QTest::newRow("leads out of the folder") << "../PRODUCER";
    QTest::newRow("none shown") << "";
}

void TestCatalogue::producerWithoutCatalogue()
{
    QFETCH(QString, producer);
    Catalogue catalogue;
    QVERIFY(catalogue.load(dataFolder(), producer).ok());
    QVERIFY(catalogue.isEmpty());
    QVERIFY(catalogue.index().isEmpty());
    QVERIFY(!catalogue.FindInCatalogue(QStringLiteral("12345")).found());
}

// A header without "Art.Nr." fails the load with a message naming that column, and afterwards no
// number can be found.
void TestCatalogue::catalogueWithoutArticleNumberColumn()
{
    QTemporaryDir dir;
    const QString data = writeCatalogue(dir, "Nr,Ep.\r\n12345,IV\r\n");
    Catalogue catalogue;
    const Status status = catalogue.load(data, QStringLiteral("Test"));
    QVERIFY(!status.ok());
    QVERIFY(status.message().contains(QStringLiteral("Art.Nr.")));
    QVERIFY(!catalogue.FindInCatalogue(QStringLiteral("12345")).found());
}

void TestCatalogue::linesWithoutArticleNumberAreSkipped()
{
    // Line 3 has no "Art.Nr." field, line 4 is blank: the articles after
    // them are still indexed and found.
    QTemporaryDir dir;
    // The last line ends with a bare LF, so both LF and CRLF line ends are read.
    const QString data = writeCatalogue(dir, "Ep.,Art.Nr.,Betr.Nr,von,bis,Betreiber\r\n"
                                             "IV,100,a,1970,,DB\r\n"
                                             "IV\r\n"
                                             "\r\n"
                                             "V,200.1,b,1980,,DB\r\n"
                                             "V,200.2,b,1980,,DB\n");
    Catalogue catalogue;
    const Status status = catalogue.load(data, QStringLiteral("Test"));
    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains(QStringLiteral("Zeile 3 ")), qPrintable(status.message()));
    QCOMPARE(catalogue.index(), QStringList({"", "100", "", "", "200", "200"}));
    const CatalogueMatch match = catalogue.FindInCatalogue(QStringLiteral("200"));
    QCOMPARE(match.firstRow, 4);
    QCOMPARE(match.foundNumbers, QStringList({"200.1", "200.2"}));
    QCOMPARE(match.rowOf(1), 5);
    // The lines without a number are indexed as empty; an empty number does
    // not find them.
    QVERIFY(!catalogue.FindInCatalogue(QString()).found());
    // The found list ends at a line without a number.
    QCOMPARE(catalogue.FindInCatalogue(QStringLiteral("100")).foundNumbers, QStringList({"100"}));
}

void TestCatalogue::damagedFileKeepsLinesBeforeTheNul()
{
    QTemporaryDir dir;
    static const char bytes[] = "Art.Nr.,Ep.\r\n100,IV\r\n1\0"
                                "200,V\r\n";
    // Subtracting 1 from sizeof drops only the literal's own terminating NUL, so the embedded one
    // is written to the file.
    const QString data = writeCatalogue(dir, QByteArray(bytes, sizeof(bytes) - 1));
    Catalogue catalogue;
    QVERIFY(!catalogue.load(data, QStringLiteral("Test")).ok());
    QCOMPARE(catalogue.index(), QStringList({"", "100", "1"}));
    QVERIFY(catalogue.FindInCatalogue(QStringLiteral("100")).found());
    QVERIFY(!catalogue.FindInCatalogue(QStringLiteral("200")).found());
}

void TestCatalogue::shortLineStopsFilling_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hasEpoch");
    QTest::addColumn<bool>("hasSeries");
    QTest::addColumn<QString>("missing");
    QTest::newRow("line ends before the years")
        << QByteArray("Art.Nr.,Ep.,Betr.Nr,von,bis,Betreiber\r\n1,IV,x\r\n") << true << true
        << "bis";
    QTest::newRow("no running number column")
        << QByteArray("Art.Nr.,Ep.,von,bis,Betreiber\r\n1,IV,1970,1980,DB\r\n") << true << false
        << "Betr.Nr";
    // Only the scheme the epoch chooses must exist.
    QTest::newRow("chosen scheme missing")
        << QByteArray("Art.Nr.,Ep.,Betr.Nr,1Baureihe,von,bis,Betreiber\r\n1,IV,,x,1970,,DB\r\n")
        << true << false << "4Baureihe";
    QTest::newRow("no epoch column")
        << QByteArray("Art.Nr.,Betr.Nr,von,bis,Betreiber\r\n1,x,1970,1980,DB\r\n") << false << false
        << "Ep.";
    QTest::newRow("scale column but short line")
        << QByteArray("Art.Nr.,Ep.,Betr.Nr,von,bis,Betreiber,Nenngr.\r\n1,IV,x,1970,,DB\r\n")
        << true << true << "Nenngr.";
}

void TestCatalogue::shortLineStopsFilling()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hasEpoch);
    QFETCH(bool, hasSeries);
    QFETCH(QString, missing);
    QTemporaryDir dir;
    Catalogue catalogue;
    QVERIFY(catalogue.load(writeCatalogue(dir, bytes), QStringLiteral("Test")).ok());
    CatalogueResult result;
    const Status status = catalogue.FillFromCatalogueRow(1, QStringLiteral("1"), result);
    QVERIFY(!status.ok());
    // The column name must appear inside double quotes, matching how the message quotes it.
    QVERIFY2(status.message().contains(u'"' + missing + u'"'), qPrintable(status.message()));
    QCOMPARE(result.epoch.has_value(), hasEpoch);
    QCOMPARE(result.series.has_value(), hasSeries);
    if (hasEpoch) {
        QCOMPARE(*result.epoch, QStringLiteral("IV"));
    }
    // Scale is unset in every row: each case stops before scale, the last one because its line
    // ends before the Nenngr. field.
    QVERIFY(!result.scale.has_value());
}

void TestCatalogue::rowOutOfRange_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("column names") << 0;
    QTest::newRow("negative") << -1;
    QTest::newRow("past the end") << 12;
}

void TestCatalogue::rowOutOfRange()
{
    QFETCH(int, row);
    CatalogueResult result;
    QVERIFY(!brawa().FillFromCatalogueRow(row, QStringLiteral("1"), result).ok());
    QVERIFY(!result.epoch.has_value());
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
