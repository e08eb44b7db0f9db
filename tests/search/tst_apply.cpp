/*
 * Tests how a search result is carried into a record: ApplySearchResult and the three-argument
 * apply fill empty fields, or replace filled ones when overwrite is set, and leave a field alone
 * when nothing usable was found. The tables of member pointers let one data-driven test cover
 * every field of a kind, and each such test also checks that no other member of the record
 * changed. ApplyChoices::forEditor supplies the editor's list contents, and the list cases expect
 * found values to be taken only when that list knows them. Further cases cover the separate
 * description outcome, the picture to attach, saveAfterApply, and takeCatalogueResult merging
 * catalogue data into a search result.
 */
#include "search/apply.h"

#include <QTest>

using namespace vm;

namespace {

// A text field of the record and the search result field it is taken from.
struct TextField {
    const char* name;
    // Member pointers let textFields() write and read one field chosen by table index; the year
    // row pairs Record::year with SearchResult::years, whose names differ.
    QString Record::*editor;
    QString SearchResult::*found;
};

// textFields_data() stores the position in this table as its field column, so reordering the table
// changes which member each row tests.
const TextField kTextFields[] = {
    {"railCompany", &Record::railCompany, &SearchResult::railCompany},
    {"producer", &Record::producer, &SearchResult::producer},
    {"articleNumber", &Record::articleNumber, &SearchResult::articleNumber},
    {"series", &Record::series, &SearchResult::series},
    {"year", &Record::year, &SearchResult::years},
};

// A list field of the record and the search result field it is taken from.
struct ListField {
    const char* name;
    QString Record::*editor;
    // Optional, unlike the text fields: nullopt means the search selected nothing for this list,
    // which the tests expect to leave the record field untouched.
    std::optional<QString> SearchResult::*found;
};

// listFields_data() refers to these entries by position (0 art, 1 epoch, 2 scale, 3 decoder), so
// the order must stay.
const ListField kListFields[] = {
    {"art", &Record::art, &SearchResult::art},
    {"epoch", &Record::epoch, &SearchResult::epoch},
    {"scale", &Record::scale, &SearchResult::scale},
    {"decoder", &Record::decoder, &SearchResult::decoder},
};

// Decoder list handed to ApplyChoices::forEditor; its first entry is empty, and the row "decoder
// empty entry keeps it" checks that such an entry is not taken as a found value.
const QStringList kDecoders = {QString(), QStringLiteral("Digital"), QStringLiteral("ESU LokPilot"),
                               QStringLiteral("Analog")};

// A search result in which every field was found.
SearchResult fullResult()
{
    SearchResult r;
    r.art = QStringLiteral("Dampf");
    r.railCompany = QStringLiteral("DB");
    r.producer = QStringLiteral("Fleischer");
    r.articleNumber = QStringLiteral("4711");
    r.epoch = QStringLiteral("III");
    r.scale = QStringLiteral("H0");
    r.series = QStringLiteral("01 118");
    r.years = QStringLiteral("1935-1940");
    r.decoder = QStringLiteral("Digital");
    // An int here, while Record::length is text; newRecordTakesEveryField expects it to arrive as
    // "242".
    r.length = 242;
    r.description = QStringLiteral("Schnellzuglok");
    return r;
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data adds rows that the slot of the same
// name reads back with QFETCH.
class TestApply : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newRecordTakesEveryField();
    void emptyResultIntoEmptyRecord();
    void textFields_data();
    void textFields();
    void listFields_data();
    void listFields();
    void length_data();
    void length();
    void description_data();
    void description();
    void otherFieldsKept();
    void picture_data();
    void picture();
    void threeArgumentApply();
    void saveAfterApply_data();
    void saveAfterApply();
    void catalogueResult();
};

// Only number is filled beforehand and it must survive; every found value lands in its record
// field, the description comes back in out.description instead of in the record, and with no
// pictureFile set there is nothing to attach.
void TestApply::newRecordTakesEveryField()
{
    Record empty;
    empty.number = QStringLiteral("0007");
    // List index 0 together with kDecoders gives lists in which Dampf, III, H0 and Digital are all
    // accepted, so every list field is taken.
    const ApplyOutcome out = ApplySearchResult(empty, QString(), fullResult(),
                                               ApplyChoices::forEditor(0, kDecoders), false);
    Record expected = empty;
    expected.art = QStringLiteral("Dampf");
    expected.railCompany = QStringLiteral("DB");
    expected.producer = QStringLiteral("Fleischer");
    expected.articleNumber = QStringLiteral("4711");
    expected.epoch = QStringLiteral("III");
    expected.scale = QStringLiteral("H0");
    expected.series = QStringLiteral("01 118");
    expected.year = QStringLiteral("1935-1940");
    expected.decoder = QStringLiteral("Digital");
    expected.length = QStringLiteral("242");
    QCOMPARE(out.record, expected);
    QCOMPARE(out.description, std::optional<QString>(QStringLiteral("Schnellzuglok")));
    QVERIFY(out.pictureToAttach.isEmpty());
}

void TestApply::emptyResultIntoEmptyRecord()
{
    // Nothing found: the empty fields take nothing, a length stays 0 as it
    // was written, and the description is not touched.
    Record empty;
    empty.length = QStringLiteral("0");
    // An empty SearchResult has nothing to write, so both overwrite settings must leave the record
    // equal to its input.
    for (bool overwrite : {false, true}) {
        const ApplyOutcome out = ApplySearchResult(
            empty, QString(), SearchResult(), ApplyChoices::forEditor(3, kDecoders), overwrite);
        QCOMPARE(out.record, empty);
        QVERIFY(!out.description);
    }
}

// For each text field four rows cover the rules: empty takes the found text, filled stays without
// overwrite, filled is replaced with overwrite, and an empty found string keeps the old text even
// with overwrite. The same two texts serve every field because only the rule is checked, not a
// plausible value.
void TestApply::textFields_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("found");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("expected");

    for (int f = 0; f < int(std::size(kTextFields)); ++f) {
        const char* n = kTextFields[f].name;
        const QString old = QStringLiteral("BR 01");
        const QString found = QStringLiteral("01 118");
        // addRow formats the field name into the row name, so rows stay unique across the loop.
        QTest::addRow("%s: empty takes the result", n) << f << QString() << found << false << found;
        QTest::addRow("%s: filled kept without overwrite", n) << f << old << found << false << old;
        QTest::addRow("%s: filled replaced with overwrite", n)
            << f << old << found << true << found;
        QTest::addRow("%s: nothing found keeps it", n) << f << old << QString() << true << old;
    }
}

// Sets just the chosen member, applies, and checks it; then it restores the editor value in a copy
// and compares the whole record with the input, so a change to any other member fails the row.
void TestApply::textFields()
{
    QFETCH(int, field);
    QFETCH(QString, editor);
    QFETCH(QString, found);
    QFETCH(bool, overwrite);
    QFETCH(QString, expected);

    const TextField& f = kTextFields[field];
    Record record;
    record.*f.editor = editor;
    SearchResult result;
    result.*f.found = found;
    // The three-argument apply is used, without the editor's lists, which is enough for plain text
    // fields.
    const Record applied = apply(record, result, overwrite);
    QCOMPARE(applied.*f.editor, expected);
    Record others = applied;
    others.*f.editor = editor;
    QCOMPARE(others, record); // no other field changed
}

// listIndex picks which editor list ApplyChoices::forEditor offers. Found values are matched
// ignoring letter case and written in the list's spelling, so "iia" becomes "IIa", "h0e" becomes
// "H0e" and "digital" becomes "Digital"; a value the list lacks is dropped, even into an empty
// field.
void TestApply::listFields_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("listIndex");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<std::optional<QString>>("found");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("expected");

    const std::optional<QString> none;
    // entry("") yields a found empty string, which differs from none, the nullopt of no selection.
    auto entry = [](const char* text) {
        return std::optional<QString>(QString::fromUtf8(text));
    };
    // field indices: 0 art, 1 epoch, 2 scale, 3 decoder
    QTest::newRow("art into empty") << 0 << 0 << QString() << entry("Diesel") << false << "Diesel";
    QTest::newRow("art kept without overwrite")
        << 0 << 0 << "Dampf" << entry("Diesel") << false << "Dampf";
    QTest::newRow("art replaced with overwrite")
        << 0 << 0 << "Dampf" << entry("Diesel") << true << "Diesel";
    QTest::newRow("art no selection keeps it") << 0 << 0 << "Dampf" << none << true << "Dampf";
    // A wagon kind on the locomotive page: the editor cannot show it.
    QTest::newRow("art unknown into empty stays empty")
        << 0 << 0 << QString() << entry("Güter") << false << QString();
    QTest::newRow("art unknown keeps it without overwrite")
        << 0 << 0 << "Dampf" << entry("Güter") << false << "Dampf";
    QTest::newRow("art unknown keeps it with overwrite")
        << 0 << 0 << "Dampf" << entry("Güter") << true << "Dampf";
    // At list index 3 "Güter" is known, so the value dropped at index 0 is taken here.
    QTest::newRow("art known on the wish list")
        << 0 << 3 << QString() << entry("Güter") << false << "Güter";
    QTest::newRow("epoch spelled as the editor lists it")
        << 1 << 0 << QString() << entry("iia") << false << "IIa";
    QTest::newRow("epoch replaced with overwrite")
        << 1 << 0 << "IV" << entry("III") << true << "III";
    QTest::newRow("epoch no selection into empty")
        << 1 << 0 << QString() << none << false << QString();
    QTest::newRow("scale into empty") << 2 << 0 << QString() << entry("h0e") << false << "H0e";
    QTest::newRow("scale kept without overwrite") << 2 << 0 << "N" << entry("H0") << false << "N";
    QTest::newRow("scale replaced with overwrite") << 2 << 0 << "N" << entry("H0") << true << "H0";
    QTest::newRow("decoder into empty")
        << 3 << 0 << QString() << entry("digital") << false << "Digital";
    QTest::newRow("decoder replaced with overwrite")
        << 3 << 0 << "Analog" << entry("ESU LokPilot") << true << "ESU LokPilot";
    // The decoder list's empty entry is no found value.
    QTest::newRow("decoder empty entry keeps it")
        << 3 << 0 << "Analog" << entry("") << true << "Analog";
}

// Same isolation check as textFields, but through ApplySearchResult with the editor's lists,
// reading only the record it returns.
void TestApply::listFields()
{
    QFETCH(int, field);
    QFETCH(int, listIndex);
    QFETCH(QString, editor);
    QFETCH(std::optional<QString>, found);
    QFETCH(bool, overwrite);
    QFETCH(QString, expected);

    const ListField& f = kListFields[field];
    Record record;
    record.*f.editor = editor;
    SearchResult result;
    result.*f.found = found;
    const Record applied =
        ApplySearchResult(record, QString(), result, ApplyChoices::forEditor(listIndex, kDecoders),
                          overwrite)
            .record;
    QCOMPARE(applied.*f.editor, expected);
    Record others = applied;
    others.*f.editor = editor;
    QCOMPARE(others, record);
}

// The found length is an int where 0 means nothing found. An editor text of "0" counts as empty,
// so 242 replaces it without overwrite, while a found 0 leaves "0" or an empty text as written.
// Any other text counts as filled and is replaced only with overwrite and a non-zero length.
void TestApply::length_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("found");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty takes the length") << QString() << 242 << false << "242";
    QTest::newRow("0 takes the length") << "0" << 242 << false << "242";
    QTest::newRow("0 and nothing found stays 0") << "0" << 0 << false << "0";
    QTest::newRow("empty and nothing found stays empty") << QString() << 0 << true << QString();
    QTest::newRow("filled kept without overwrite") << "250" << 242 << false << "250";
    QTest::newRow("filled replaced with overwrite") << "250" << 242 << true << "242";
    QTest::newRow("filled kept when nothing found") << "250" << 0 << true << "250";
    // A text the length box keeps and shows as it is counts as filled.
    QTest::newRow("kept text not replaced without overwrite")
        << "ca. 250" << 242 << false << "ca. 250";
}

// Only the length member of the applied record is checked.
void TestApply::length()
{
    QFETCH(QString, editor);
    QFETCH(int, found);
    QFETCH(bool, overwrite);
    QFETCH(QString, expected);

    Record record;
    record.length = editor;
    SearchResult result;
    result.length = found;
    QCOMPARE(apply(record, result, overwrite).length, expected);
}

// The expected value is optional: a string is the text the caller should put into the editor,
// nullopt means the editor keeps what it shows. Whether the description counts as filled depends
// only on the editor text passed in.
void TestApply::description_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("found");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<std::optional<QString>>("expected");

    const std::optional<QString> unchanged;
    const std::optional<QString> found(QStringLiteral("Neue Beschreibung"));
    QTest::newRow("empty takes it") << QString() << *found << false << found;
    QTest::newRow("filled kept without overwrite") << "Alt" << *found << false << unchanged;
    QTest::newRow("filled replaced with overwrite") << "Alt" << *found << true << found;
    QTest::newRow("nothing found keeps it") << "Alt" << QString() << true << unchanged;
}

// The description is not part of Record, so the editor's text goes in as the second argument;
// default ApplyChoices are passed because no list field is involved.
void TestApply::description()
{
    QFETCH(QString, editor);
    QFETCH(QString, found);
    QFETCH(bool, overwrite);
    QFETCH(std::optional<QString>, expected);

    SearchResult result;
    result.description = found;
    const ApplyOutcome out = ApplySearchResult(Record(), editor, result, ApplyChoices(), overwrite);
    QCOMPARE(out.description, expected);
}

void TestApply::otherFieldsKept()
{
    // Fields the search knows nothing of survive an overwriting transfer.
    Record record;
    record.number = QStringLiteral("0012");
    record.price = QStringLiteral("129,90");
    record.catalogueValue = QStringLiteral("150,00");
    record.pictures = {QStringLiteral("BR 01_20240301-090000.jpg")};
    record.descriptionFile = QStringLiteral("DESC-20240301-090000.txt");
    record.functions[0] = QStringLiteral("Licht");
    record.address = QStringLiteral("3");
    record.ovp = true;
    record.date = QStringLiteral("01.03.2024");

    SearchResult result = fullResult();
    // A downloaded picture is set so that the check below also covers a result that brings a
    // picture to attach.
    result.pictureFile = QStringLiteral("/tmp/Velmarotte$$$.jpg");
    result.pictureIsDownload = true;
    const ApplyOutcome out = ApplySearchResult(record, QStringLiteral("Alt"), result,
                                               ApplyChoices::forEditor(0, kDecoders), true);
    // Clears every field the search may write and compares the rest with the input; those fields
    // were empty in the input, so equality means nothing else changed.
    Record kept = out.record;
    kept.art = kept.railCompany = kept.producer = kept.articleNumber = QString();
    kept.epoch = kept.scale = kept.series = kept.year = kept.decoder = kept.length = QString();
    QCOMPARE(kept, record);
    QCOMPARE(out.record.pictures, record.pictures); // attaching is the caller's step
}

// The file name is passed on unchanged in every row; only a download is marked for removal after
// attaching, a catalogue picture is not.
void TestApply::picture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("remove");

    QTest::newRow("no picture") << QString() << false << false;
    QTest::newRow("catalogue picture stays")
        << "/data/DATA/PROD/Fleischer.IMG/4711.JPG" << false << false;
    QTest::newRow("download is removed") << "/prog/Velmarotte$$$.jpg" << true << true;
}

void TestApply::picture()
{
    QFETCH(QString, file);
    QFETCH(bool, download);
    QFETCH(bool, remove);

    SearchResult result;
    result.pictureFile = file;
    result.pictureIsDownload = download;
    // Overwrite must not matter for the picture: it is offered for attaching either way.
    for (bool overwrite : {false, true}) {
        const ApplyOutcome out =
            ApplySearchResult(Record(), QString(), result, ApplyChoices(), overwrite);
        QCOMPARE(out.pictureToAttach, file);
        QCOMPARE(out.removePictureAfterAttach, remove);
    }
}

void TestApply::threeArgumentApply()
{
    // Without the editor's lists, epoch and scale still take the editor's
    // spelling; kind and decoder are taken as found.
    SearchResult result;
    // Lower-case input makes the spelling rule visible: "iv" and "tt" must come back upper-case,
    // while "Güter" and "Eigenbau" are kept exactly as found.
    result.epoch = QStringLiteral("iv");
    result.scale = QStringLiteral("tt");
    result.art = QStringLiteral("Güter");
    result.decoder = QStringLiteral("Eigenbau");
    const Record applied = apply(Record(), result, false);
    QCOMPARE(applied.epoch, QStringLiteral("IV"));
    QCOMPARE(applied.scale, QStringLiteral("TT"));
    QCOMPARE(applied.art, QStringLiteral("Güter"));
    QCOMPARE(applied.decoder, QStringLiteral("Eigenbau"));
}

// saveAfterApply is expected true only when the record is new, the option is on, and both kind and
// article number are filled; each later row turns off exactly one of these.
void TestApply::saveAfterApply_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("option");
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("expected");

    QTest::newRow("new, option, storable") << true << true << "Dampf"
                                           << "4711" << true;
    QTest::newRow("record with a row") << false << true << "Dampf"
                                       << "4711" << false;
    QTest::newRow("option off") << true << false << "Dampf"
                                << "4711" << false;
    QTest::newRow("no kind") << true << true << QString() << "4711" << false;
    QTest::newRow("no article number") << true << true << "Dampf" << QString() << false;
}

void TestApply::saveAfterApply()
{
    QFETCH(bool, isNew);
    QFETCH(bool, option);
    QFETCH(QString, art);
    QFETCH(QString, number);
    QFETCH(bool, expected);

    Record record;
    record.art = art;
    record.articleNumber = number;
    QCOMPARE(vm::saveAfterApply(record, isNew, option), expected);
}

// takeCatalogueResult lets the catalogue's values win: a filled member replaces the result's, an
// empty string clears it to nullopt (epoch), an unset member leaves the result's value (scale
// stays "H0"), company goes to railCompany, and a catalogue picture replaces the download and
// clears pictureIsDownload.
void TestApply::catalogueResult()
{
    SearchResult result = fullResult();
    result.pictureFile = QStringLiteral("/prog/Velmarotte$$$.jpg");
    result.pictureIsDownload = true;

    CatalogueResult filled;
    filled.epoch = QString(); // not in the list
    filled.series = QStringLiteral("01 118");
    filled.years = QStringLiteral("1935-");
    filled.company = QStringLiteral("DRG");
    filled.pictureFile = QStringLiteral("/data/DATA/PROD/Fleischer.IMG/4711.JPG");
    // scale not reached: the result keeps its scale

    takeCatalogueResult(result, filled);
    QCOMPARE(result.epoch, std::nullopt);
    QCOMPARE(result.series, QStringLiteral("01 118"));
    QCOMPARE(result.years, QStringLiteral("1935-"));
    QCOMPARE(result.railCompany, QStringLiteral("DRG"));
    QCOMPARE(result.pictureFile, *filled.pictureFile);
    QVERIFY(!result.pictureIsDownload);
    QCOMPARE(result.scale, std::optional<QString>(QStringLiteral("H0")));
}

QTEST_GUILESS_MAIN(TestApply)
#include "tst_apply.moc"
