/*
 * Unit tests for the web search of article details. They drive the vm search functions against two
 * scripted fakes: an HTTP source that answers by address, and a browser page source that loads
 * documents by address and records every call. Each test then checks the filled search fields
 * together with the exact sequence of HTTP requests and browser calls. Search profiles come either
 * from "KEY=value" lines built in memory, or from a Windows-1252 profile file written into a
 * temporary folder and read through SearchProfiles. Each data-driven test pairs a _data method,
 * which adds named columns and rows, with a run method that fetches those columns by name. The
 * download tests work in temporary folders and check which files are left afterwards.
 */
#include "search/websearch.h"

#include "common/safepath.h"
#include "common/win1252.h"
#include "search/catalogue.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// HTTP answers by address; an address without an answer fails. Every request
// is recorded.
class FakeHttp : public vm::HttpSource {
public:
    // Answer body per address. An address missing here makes both get and getToFile fail.
    QHash<QString, QByteArray> bodies;
    // Each requested address, in call order, kept parallel to limits so entry i of both belongs to
    // the same request.
    QStringList requests;
    QList<qint64> limits;
    // Runs after the request is recorded and before it is answered, so a test can set a cancel
    // flag in the middle of a transfer.
    std::function<void()> onRequest;

    vm::Status get(const QString& address, qint64 maxBytes, QByteArray& body) override
    {
        // Recorded before the lookup, so failed requests appear in requests and limits too.
        record(address, maxBytes);
        if (!bodies.contains(address))
            return vm::Status::failure(u"Keine Antwort von "_s + address);
        body = bodies.value(address);
        return vm::Status::success();
    }

    vm::Status getToFile(const QString& address, qint64 maxBytes, const QString& filePath) override
    {
        // Recorded before the file is opened, so even a request whose target cannot be written
        // counts as sent.
        record(address, maxBytes);
        QFile file(filePath);
        // The target is truncated before the address is checked. A missing answer therefore still
        // leaves a file with a partial body, and the code under test must clean that file up.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return vm::Status::failure(u"Datei nicht beschreibbar"_s);
        if (!bodies.contains(address)) {
            file.write("half a pict"); // a broken transfer leaves part of a body
            return vm::Status::failure(u"Keine Antwort von "_s + address);
        }
        file.write(bodies.value(address));
        return vm::Status::success();
    }

private:
    // Common bookkeeping for both request kinds: address and byte limit are appended together,
    // then the optional hook fires.
    void record(const QString& address, qint64 maxBytes)
    {
        requests.append(address);
        limits.append(maxBytes);
        if (onRequest)
            onRequest();
    }
};

// A document of the fake browser: its HTML, its links and, per form, the
// address its submission leads to.
struct Document {
    QString html;
    // Addresses the code under test may pick from with links().
    QStringList links;
    // Target address per form index. submitForm(i) loads forms[i].
    QStringList forms;
};

// A browser over scripted documents by address. Every call is recorded as a
// line, so a test compares what the search asked for in one list.
class FakePages : public vm::PageSource {
public:
    // Scripted documents by address. Loading an address that is not in this hash leaves the
    // browser with no document.
    QHash<QString, Document> documents;
    // One text line per call, for example "navigate <address>", "wait", "submit 1" or "refresh".
    // Tests compare the whole list at once.
    QStringList calls;
    // Result of each waitUntilReady. The default true means the page is always ready; cancel tests
    // replace it so that false is returned at a chosen wait.
    std::function<bool()> onWait = [] {
        return true;
    };

    void navigate(const QString& address) override
    {
        calls.append(u"navigate "_s + address);
        load(address);
    }
    void post(const QString& address, const QByteArray& body,
              const QByteArray& extraHeaders) override
    {
        // Body and extra headers are shown in brackets, decoded as Latin-1, so a test can compare
        // the encoded form body byte for byte.
        calls.append(u"post %1 [%2] [%3]"_s.arg(address, QString::fromLatin1(body),
                                                QString::fromLatin1(extraHeaders)));
        load(address);
    }
    bool submitForm(int index) override
    {
        // Recorded even when the index is out of range. The expected call lists depend on this to
        // show that a submit was attempted.
        calls.append(u"submit %1"_s.arg(index));
        // With no current document, or an index past its forms, nothing is loaded and the current
        // document stays as it is.
        if (!m_current || index >= m_current->forms.size())
            return false;
        load(m_current->forms[index]);
        return true;
    }
    // Only recorded. The current document does not change, so a refresh never alters what links()
    // and documentHtml() return.
    void refresh() override { calls.append(u"refresh"_s); }
    bool waitUntilReady() override
    {
        calls.append(u"wait"_s);
        return onWait();
    }
    // With no current document both accessors return empty values rather than failing.
    QStringList links() override { return m_current ? m_current->links : QStringList(); }
    QString documentHtml() override { return m_current ? m_current->html : QString(); }

private:
    void load(const QString& address)
    {
        const auto it = documents.constFind(address);
        // An unknown address clears the current document, like a browser showing an empty page. A
        // known one is copied in.
        m_current = it == documents.constEnd() ? std::optional<Document>() : *it;
    }
    std::optional<Document> m_current;
};

// What a search over the fakes starts with: a search profile file and the
// two sources.
struct Web {
    // Raw bytes of the profile file. Tests write the file only when this is non-empty.
    QByteArray plk; // empty: there is no search profile file
    // HTTP answers, copied into FakeHttp::bodies.
    QHash<QString, QByteArray> http;
    // Browser documents, copied into FakePages::documents.
    QHash<QString, Document> pages;
};

const QString producer = u"Märklin"_s;
const QString number = u"37018"_s;

const QStringList locoKinds = {u"Dampf"_s, u"Diesel"_s, u"Elektro"_s, u"Triebwagen"_s};
const QStringList wagonKinds = {u"Güter"_s, u"Personen"_s, u"Schlafwagen"_s, u"Speisewagen"_s};
// Index 0 of the company and decoder lists is an empty entry, so tests select index 1 to pick a
// real name.
const QStringList companies = {QString(), u"DB"_s, u"DR"_s, u"SNCF"_s};
const QStringList decoders = {QString(), u"Digital"_s, u"mfx"_s};

// Only the entry lists are set. Selections, texts and values are left at their defaults, so every
// test starts from unfilled fields.
vm::SearchFields emptyFields(const QStringList& kinds = locoKinds)
{
    vm::SearchFields fields;
    fields.art.entries = kinds;
    fields.company.entries = companies;
    fields.epoch.entries = vm::catalogueEpochs();
    fields.scale.entries = vm::catalogueScales();
    fields.decoder.entries = decoders;
    return fields;
}

QString shown(const vm::SearchChoice& choice)
{
    // An unselected choice shows as an empty string, so a QCOMPARE against QString() means "no
    // selection".
    return choice.selectedEntry().value_or(QString());
}

// A search profile from "KEY=value" lines.
vm::SearchProfile profileOf(const QStringList& lines)
{
    vm::SearchProfile p;
    for (const QString& line : lines) {
        // The key is the text before the first '='.
        const QString key = line.section(u'=', 0, 0);
        // The value is everything after the first '=', so further '=' characters stay in it.
        // "BESCHR=<div id=d>|</div>" gives the key BESCHR and the value "<div id=d>|</div>".
        const QString value = line.section(u'=', 1);
        if (key == u"SPUR")
            p.spur = value;
        else if (key == u"EPOCHE")
            p.epoche = value;
        else if (key == u"LUEP")
            p.luep = value;
        else if (key == u"BESCHR")
            p.beschr = value;
        else if (key == u"BAUREIHE")
            p.baureihe = value;
        else if (key == u"IMAGE_HTTP")
            p.imageHttp = value;
        else
            qFatal("unknown profile key in test data");
    }
    return p;
}

QByteArray plkText(const QString& text)
{
    // Profile files are written as Windows-1252 bytes, so umlauts in them take one byte each.
    return vm::encodeWindows1252(text);
}

// The names of the files and folders in folder, sorted.
QStringList folderEntries(const QString& folder)
{
    // Hidden and system entries are included and "." and ".." are skipped. Sorted by name, the
    // result can be compared as a whole list to prove that no stray file or link is left.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Lets QTest::addColumn<Web> store a whole scripted setup as one column value.
Q_DECLARE_METATYPE(Web)

class TestWebSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the
    // slot of the same name without the suffix.
    void fillValues_data();
    void fillValues();
    void fillChoices_data();
    void fillChoices();
    void fillReplacesDescriptionAndSeries();
    void clearEmptiesAllButDecoderAndYears();
    void hasSearchResult_data();
    void hasSearchResult();
    void searchEngineLinks_data();
    void searchEngineLinks();
    void firstSearchEngineLink_data();
    void firstSearchEngineLink();
    void findCommands_data();
    void findCommands();
    void extractArticleDetails_data();
    void extractArticleDetails();
    void debugPageGetsTheFetchedPage();
    void cancelEndsTheSearch_data();
    void cancelEndsTheSearch();
    void downloadFileName_data();
    void downloadFileName();
    void fetchProducerPicture_data();
    void fetchProducerPicture();
    void downloadReplacesALinkInsteadOfWritingThroughIt();
    void downloadIntoMissingFolderFails();
    void removeDownloadFilesLeavesOthers();
};

// Scale, epoch and length change only when the page gives a value; a preset
// Z, VI and 99 shows when they stay.
void TestWebSearch::fillValues_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("profile");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("epoch");
    QTest::addColumn<int>("length");

    // A profile marker has the form "start|end", and the value is read from between the two parts.
    // An empty end part, as here, still reads the value directly after "Spur:".
    const QStringList spur = {u"SPUR=Spur:|"_s};
    const QStringList epoche = {u"EPOCHE=Epoche |<"_s};
    QTest::newRow("scale right after the mark")
        << u"Spur:H0 ist"_s << spur << u"H0"_s << u"VI"_s << 99;
    // The page has a blank between "Spur:" and "H0", so no scale is read and the preset Z stays.
    QTest::newRow("scale after a blank is none")
        << u"Spur: H0 ist"_s << spur << u"Z"_s << u"VI"_s << 99;
    QTest::newRow("minitrix is N") << u"Spur:miniTrix ist"_s << spur << u"N"_s << u"VI"_s << 99;
    QTest::newRow("scale not in the list") << u"Spur:TT ist"_s << spur << u"Z"_s << u"VI"_s << 99;
    // Digits become Roman epochs: 5 gives V and 3 gives III. Rows below show that 0, 8 and -1
    // clear the epoch, while "3a" leaves the preset VI.
    QTest::newRow("epoch 5") << u"Epoche 5<"_s << epoche << u"Z"_s << u"V"_s << 99;
    QTest::newRow("epoch 3") << u"Epoche 3<"_s << epoche << u"Z"_s << u"III"_s << 99;
    QTest::newRow("epoch 1") << u"Epoche 1<"_s << epoche << u"Z"_s << u"I"_s << 99;
    QTest::newRow("epoch 0 clears") << u"Epoche 0<"_s << epoche << u"Z"_s << QString() << 99;
    QTest::newRow("epoch 8 clears") << u"Epoche 8<"_s << epoche << u"Z"_s << QString() << 99;
    QTest::newRow("epoch IIa") << u"Epoche iia<"_s << epoche << u"Z"_s << u"IIa"_s << 99;
    // When two epochs are joined with '+', the expected result is the later one: "III+IV" gives
    // IV.
    QTest::newRow("epoch III+IV") << u"Epoche III+IV<"_s << epoche << u"Z"_s << u"IV"_s << 99;
    QTest::newRow("epoch with blanks before")
        << u"Epoche  4<"_s << epoche << u"Z"_s << u"IV"_s << 99;
    QTest::newRow("epoch negative clears")
        << u"Epoche -1<"_s << epoche << u"Z"_s << QString() << 99;
    QTest::newRow("epoch neither") << u"Epoche 3a<"_s << epoche << u"Z"_s << u"VI"_s << 99;
    // Without a profile the built-in "LüP" label is searched, also in its HTML-entity form.
    // Centimetres with a decimal comma are turned into millimetres: "24,2 cm" gives 242 and "24
    // cm" gives 240.
    QTest::newRow("length cm with comma")
        << u"L&uuml;P 24,2 cm"_s << QStringList() << u"Z"_s << u"VI"_s << 242;
    QTest::newRow("length cm whole")
        << u"L&uuml;P 24 cm"_s << QStringList() << u"Z"_s << u"VI"_s << 240;
    QTest::newRow("length mm") << u"LüP 242 mm"_s << QStringList() << u"Z"_s << u"VI"_s << 242;
    // A point as separator, as in "1.234 mm", is not taken as a length, so the preset 99 stays.
    QTest::newRow("length with a point stays")
        << u"LüP 1.234 mm"_s << QStringList() << u"Z"_s << u"VI"_s << 99;
    QTest::newRow("profile length in mm")
        << u"Länge:186mm"_s << QStringList{u"LUEP=Länge:|mm"_s} << u"Z"_s << u"VI"_s << 186;
    QTest::newRow("profile length in cm")
        << u"Länge: 18,6 cm"_s << QStringList{u"LUEP=Länge: | "_s} << u"Z"_s << u"VI"_s << 186;
    // The profile's LUEP marker wins over the built-in label. This page holds both, and 186 is
    // expected rather than 99.
    QTest::newRow("profile before fallback")
        << u"Länge:186mm LüP 99 mm"_s << QStringList{u"LUEP=Länge:|mm"_s} << u"Z"_s << u"VI"_s
        << 186;
    QTest::newRow("negative length stays")
        << u"LüP -5 mm"_s << QStringList() << u"Z"_s << u"VI"_s << 99;
}

void TestWebSearch::fillValues()
{
    QFETCH(QString, page);
    QFETCH(QStringList, profile);
    QFETCH(QString, scale);
    QFETCH(QString, epoch);
    QFETCH(int, length);

    // Z, VI and 99 are preset so each row can show whether the fill changed a value or left it
    // alone.
    vm::SearchFields fields = emptyFields();
    fields.scale.selectText(u"Z"_s);
    fields.epoch.selectText(u"VI"_s);
    fields.length = 99;
    // The false argument asks for no clearing, so fields the page does not name keep their
    // presets.
    vm::FillFromPage(page, profileOf(profile), number, u"http://h/a.html"_s, false, fields);
    QCOMPARE(shown(fields.scale), scale);
    QCOMPARE(shown(fields.epoch), epoch);
    QCOMPARE(fields.length, length);
}

void TestWebSearch::fillChoices_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("companyBefore"); // "=DR": DR selected; else a text only
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("companyText");

    // The expected result shows that a page mentioning the kind inside a link yields no kind at
    // all, even though the same word appears again outside the link.
    QTest::newRow("kind in a link does not count")
        << u"<a href=/Dampflokomotive.html>x</a> Eine Dampflokomotive. "_s << locoKinds << QString()
        << QString() << QString() << QString();
    // Steam keywords are checked before the electric keyword, so "Dampf" is chosen although
    // "Ellok" comes first in the text.
    QTest::newRow("steam keywords before Ellok")
        << u"Die Ellok zieht, die Dampflokomotive schiebt"_s << locoKinds << QString() << u"Dampf"_s
        << QString() << QString();
    // "Diesellokomotive" names a kind that is not in the wagon list, so the later "Güterwagen"
    // decides the kind instead.
    QTest::newRow("kind not offered, later keyword is")
        << u"Diesellokomotive, dazu Güterwagen"_s << wagonKinds << QString() << u"Güter"_s
        << QString() << QString();
    // Both company abbreviations are in the text. The one earlier in the company list is expected.
    QTest::newRow("DB before DR") << u"Vorbild (DB/DR) ab 1949"_s << locoKinds << QString()
                                  << QString() << u"DB"_s << u"DB"_s;
    QTest::newRow("fixed name") << u"Lok der Deutschen Reichsbahn"_s << locoKinds << QString()
                                << QString() << u"DR"_s << u"DR"_s;
    // A company's own keyword in parentheses is preferred over a fixed long name that appears
    // earlier in the text.
    QTest::newRow("own keyword before fixed name")
        << u"der Deutschen Bundesbahn, später (SNCF)."_s << locoKinds << QString() << QString()
        << u"SNCF"_s << u"SNCF"_s;
    // Free company text with no matching entry survives when the page names no company, while a
    // previously selected company is dropped (next row).
    QTest::newRow("catalogue text kept") << u"nichts"_s << locoKinds << u"K.Bay.Sts.B."_s
                                         << QString() << QString() << u"K.Bay.Sts.B."_s;
    QTest::newRow("selected company dropped")
        << u"nichts"_s << locoKinds << u"=DR"_s << QString() << QString() << QString();
    QTest::newRow("selected company replaced")
        << u"Vorbild der DB"_s << locoKinds << u"=DR"_s << QString() << u"DB"_s << u"DB"_s;
}

void TestWebSearch::fillChoices()
{
    QFETCH(QString, page);
    QFETCH(QStringList, kinds);
    QFETCH(QString, companyBefore);
    QFETCH(QString, art);
    QFETCH(QString, company);
    QFETCH(QString, companyText);

    vm::SearchFields fields = emptyFields(kinds);
    // A leading '=' means "select this entry". The QVERIFY makes sure the entry exists, so the row
    // really starts with a selection.
    if (companyBefore.startsWith(u'='))
        QVERIFY(fields.company.selectText(companyBefore.mid(1)));
    else
        fields.company.text = companyBefore;
    // An empty profile leaves only the built-in keywords in effect.
    vm::FillFromPage(page, {}, number, u"http://h/a.html"_s, false, fields);
    QCOMPARE(shown(fields.art), art);
    QCOMPARE(shown(fields.company), company);
    QCOMPARE(fields.company.text, companyText);
}

void TestWebSearch::fillReplacesDescriptionAndSeries()
{
    const vm::SearchProfile profile = profileOf(
        {u"BESCHR=<div id=d>|</div>"_s, u"BAUREIHE=BR |<"_s, u"IMAGE_HTTP=<img src=\"|\""_s});
    vm::SearchFields fields = emptyFields();
    fields.description = u"alt"_s;
    fields.series = u"alt"_s;

    // A one-character series gives way to the fallback "Serie ... der".
    vm::FillFromPage(u"<div id=d><b>Lok</b> f&uuml;r G&amp;P</div> BR 5< Serie 218 der "
                     u"<img src=\"/img/37018.jpg\">"_s,
                     profile, number, u"https://www.h.de/a/37018.html"_s, false, fields);
    // Tags are stripped and entities decoded: "<b>Lok</b> f&uuml;r G&amp;P" becomes "Lok für G&P".
    QCOMPARE(fields.description, u"Lok für G&P"_s);
    QCOMPARE(fields.series, u"218"_s);
    QCOMPARE(fields.pictureLink, u"https://www.h.de/img/37018.jpg"_s);

    // Description and series are replaced even by nothing.
    vm::FillFromPage(u"leer"_s, profile, number, u"https://www.h.de/a/37018.html"_s, false, fields);
    QCOMPARE(fields.description, QString());
    QCOMPARE(fields.series, QString());
    QCOMPARE(fields.pictureLink, QString());
}

void TestWebSearch::clearEmptiesAllButDecoderAndYears()
{
    vm::SearchFields fields = emptyFields();
    // An empty page address is passed. The profile supplies scale and epoch, and the built-in
    // keywords supply kind, company, length and decoder.
    vm::FillFromPage(u"Dampflokomotive (DB). Spur:H0 Epoche:3 LüP 24 cm Digital-Decoder"_s,
                     profileOf({u"SPUR=Spur:|"_s, u"EPOCHE=Epoche:|"_s}), number, QString(), false,
                     fields);
    // Years are set after the fill to show that a later clearing fill leaves them alone.
    fields.years = u"1935-1940"_s;
    QCOMPARE(shown(fields.art), u"Dampf"_s);
    QCOMPARE(shown(fields.company), u"DB"_s);
    QCOMPARE(shown(fields.scale), u"H0"_s);
    QCOMPARE(shown(fields.epoch), u"III"_s);
    QCOMPARE(fields.length, 240);
    QCOMPARE(shown(fields.decoder), u"Digital"_s);
    // A fill without clearing does not flag the picture as cleared.
    QVERIFY(!fields.pictureCleared);

    // A second page names another decoder: the first one stays, with and
    // without clearing.
    vm::FillFromPage(u"mit mfx Decoder"_s, {}, number, QString(), false, fields);
    QCOMPARE(shown(fields.decoder), u"Digital"_s);
    // This call passes true, so every field the page does not name is cleared below, except
    // decoder and years.
    vm::FillFromPage(u"mit mfx Decoder"_s, {}, number, QString(), true, fields);
    QCOMPARE(shown(fields.decoder), u"Digital"_s);

    QCOMPARE(shown(fields.art), QString());
    QCOMPARE(shown(fields.company), QString());
    QCOMPARE(fields.company.text, QString());
    QCOMPARE(shown(fields.scale), QString());
    QCOMPARE(shown(fields.epoch), QString());
    QCOMPARE(fields.length, 0);
    QCOMPARE(fields.years, u"1935-1940"_s);
    // The clearing fill also marks the picture as cleared.
    QVERIFY(fields.pictureCleared);

    // Without a selection the decoder takes the page's.
    fields.decoder.select(-1);
    vm::FillFromPage(u"mit mfx Decoder"_s, {}, number, QString(), true, fields);
    QCOMPARE(shown(fields.decoder), u"mfx"_s);
}

void TestWebSearch::hasSearchResult_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("result");

    QTest::newRow("nothing") << QString() << false;
    // Company free text alone, or a picture link taken from the page alone, is not counted as a
    // search result.
    QTest::newRow("company text only") << u"companyText"_s << false;
    QTest::newRow("page picture link only") << u"pictureLink"_s << false;
    // Setting any one of these fields alone is enough for a result.
    for (const char* field : {"art", "company", "epoch", "scale", "decoder", "length", "series",
                              "years", "description", "pictureFile"})
        QTest::newRow(field) << QString::fromLatin1(field) << true;
}

void TestWebSearch::hasSearchResult()
{
    QFETCH(QString, field);
    QFETCH(bool, result);

    vm::SearchFields fields = emptyFields();
    // One setter per field name, each making exactly that field non-empty on otherwise empty
    // fields.
    const QHash<QString, std::function<void()>> set = {
        {u"art"_s,
         [&] {
             fields.art.select(0);
         }},
        {u"company"_s,
         [&] {
             fields.company.select(1);
         }},
        {u"companyText"_s,
         [&] {
             fields.company.text = u"DB"_s;
         }},
        {u"epoch"_s,
         [&] {
             fields.epoch.select(0);
         }},
        {u"scale"_s,
         [&] {
             fields.scale.select(0);
         }},
        {u"decoder"_s,
         [&] {
             fields.decoder.select(1);
         }},
        {u"length"_s,
         [&] {
             fields.length = 1;
         }},
        {u"series"_s,
         [&] {
             fields.series = u"x"_s;
         }},
        {u"years"_s,
         [&] {
             fields.years = u"x"_s;
         }},
        {u"description"_s,
         [&] {
             fields.description = u"x"_s;
         }},
        {u"pictureFile"_s,
         [&] {
             fields.pictureFile = u"/tmp/x.jpg"_s;
         }},
        {u"pictureLink"_s,
         [&] {
             fields.pictureLink = u"http://h/x.jpg"_s;
         }},
    };
    // The "nothing" row has an empty name and sets no field at all.
    if (!field.isEmpty())
        set.value(field)();
    QCOMPARE(vm::HasSearchResult(fields), result);
}

void TestWebSearch::searchEngineLinks_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("links");

    // Only links after the word "Suchergebnisse" count, and each address is cut after ".html", so
    // "123.html?x=1" becomes "123.html". A ".htm" address is kept whole.
    QTest::newRow("after Suchergebnisse, cut after .html")
        << u"<a href=\"http://vorher.de/x.html\">x</a> Suchergebnisse "
           u"<a href=\"https://www.h.de/artikel/123.html?x=1\">a</a> "
           u"<a href=\"http://www.h.de/b.htm\">b</a>"_s
        << QStringList{u"https://www.h.de/artikel/123.html"_s, u"http://www.h.de/b.htm"_s};
    // Addresses are taken from "/url?q=" links, with "&amp;" turned into '&' and percent escapes
    // decoded: "suche%3Fnr%3D5" becomes "suche?nr=5". The plain link before them is skipped.
    QTest::newRow("url links, encoded characters")
        << u"<a href=\"http://werbung.de\">w</a>"
           u"<a href=\"/url?q=http://www.h.de/suche%3Fnr%3D5%26typ%3D1&amp;sa=U\">a</a>"
           u"<a href=\"/url?q=https://www.h.de/b\">b</a>"_s
        << QStringList{u"http://www.h.de/suche?nr=5&typ=1&sa=U"_s, u"https://www.h.de/b"_s};
    QTest::newRow("cache link gives the cached page")
        << u"<a href=\"/url?q=http://webcache.googleusercontent.com/search%3Fq%3Dcache:AbC12xy:"
           u"www.h.de/artikel/37018.html%2BLok&amp;sa=U\">c</a>"_s
        << QStringList{u"http://www.h.de/artikel/37018.html"_s};
    QTest::newRow("cache link with scheme")
        << u"<a href=\"/url?q=http://webcache.googleusercontent.com/search%3Fq%3Dcache:"
           u"https://www.h.de/a.html\">c</a>"_s
        << QStringList{u"https://www.h.de/a.html"_s};
    QTest::newRow("no result links")
        << u"<a href=\"/search?q=x\">x</a> <p>nichts</p>"_s << QStringList();
    // An href whose closing quote never comes yields no link.
    QTest::newRow("unterminated address")
        << u"<a href=\"/url?q=http://www.h.de/a"_s << QStringList();
}

void TestWebSearch::searchEngineLinks()
{
    QFETCH(QString, page);
    QFETCH(QStringList, links);
    QCOMPARE(vm::searchEngineLinks(page), links);
}

void TestWebSearch::firstSearchEngineLink_data()
{
    QTest::addColumn<QString>("html"); // "-": the browser has no document
    QTest::addColumn<QString>("result");

    const QString address = u"https://suche.de/?q=37018"_s;
    QTest::newRow("first link")
        << u"<a href=\"/url?q=http://a.de/1.html\"><a href=\"/url?q=http://b.de\">"_s
        << u"http://a.de/1.html"_s;
    // Both no document and a "Keine Ergebnisse" page give about:blank, while a page without result
    // links gives back the search address itself.
    QTest::newRow("no document") << u"-"_s << u"about:blank"_s;
    QTest::newRow("nothing found")
        << u"Keine Ergebnisse für 37018 <a href=\"/url?q=http://a.de\">"_s << u"about:blank"_s;
    QTest::newRow("no link") << u"<p>Treffer</p>"_s << address;
}

void TestWebSearch::firstSearchEngineLink()
{
    QFETCH(QString, html);
    QFETCH(QString, result);

    const QString address = u"https://suche.de/?q=37018"_s;
    FakeHttp http;
    FakePages pages;
    if (html != u"-")
        pages.documents.insert(address, {html, {}, {}});
    vm::SearchContext context{http, pages};
    QCOMPARE(vm::FirstSearchEngineLink(address, context), result);
    // Whatever the page holds, the browser is always driven through navigate, wait, refresh, wait,
    // in that order.
    QCOMPARE(pages.calls,
             (QStringList{u"navigate "_s + address, u"wait"_s, u"refresh"_s, u"wait"_s}));
}

void TestWebSearch::findCommands_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("articleNumber");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("calls");

    const QString start = u"https://www.h.de/suche"_s;
    // The expected extra header ends in "\n\r" exactly as written, and the fake records it as
    // sent.
    const QString header = u"Content-Type: application/x-www-form-urlencoded\n\r"_s;
    QTest::newRow("post and link")
        << QStringList{u"POSTFIELD:query"_s, u"GETLINK:/artikel/*"_s} << number
        << u"https://www.h.de/artikel/37018-a"_s
        << QStringList{u"post "_s + start + u" [query=37018] ["_s + header + u']', u"wait"_s,
                       u"wait"_s};
    // The number is form-encoded with lower-case hex: 'Ä' becomes %c4, a blank becomes '+' and '/'
    // becomes %2f.
    QTest::newRow("post encodes the number")
        << QStringList{u"POSTFIELD:such wort"_s} << u"Ä 1/2"_s << QString()
        << QStringList{u"post "_s + start + u" [such wort=%c4+1%2f2] ["_s + header + u']',
                       u"wait"_s};
    // Command names are matched by case. These four lower-case commands do nothing beyond their
    // waits.
    QTest::newRow("lower-case names do nothing")
        << QStringList{u"direct:"_s, u"postfield:query"_s, u"subframe:#0"_s,
                       u"getlink:/artikel/*"_s}
        << number << QString() << QStringList{u"wait"_s, u"wait"_s, u"wait"_s, u"wait"_s};
    // DIRECT navigates to findPage, and SUBFRAME:#1 submits form index 1, which leads to the
    // treffer page whose link is taken.
    QTest::newRow("subframe submits form 1")
        << QStringList{u"DIRECT:"_s, u"SUBFRAME:#1"_s, u"GETLINK:/treffer/*"_s} << number
        << u"https://www.h.de/treffer/37018"_s
        << QStringList{u"navigate "_s + start, u"wait"_s, u"submit 1"_s, u"wait"_s, u"wait"_s};
    // "SUBFRAME:1" and "SUBFRAME:#x" submit nothing. "#9" is tried but the fake has only two
    // forms, so the page stays, and "/artikel/" without '*' takes the first matching link, ending
    // in "12".
    QTest::newRow("subframe without # or number does nothing")
        << QStringList{u"DIRECT:"_s, u"SUBFRAME:1"_s, u"SUBFRAME:#x"_s, u"SUBFRAME:#9"_s,
                       u"GETLINK:/artikel/"_s}
        << number << u"https://www.h.de/artikel/12"_s
        << QStringList{u"navigate "_s + start, u"wait"_s, u"wait"_s, u"wait"_s,
                       u"submit 9"_s,          u"wait"_s, u"wait"_s};
    // A later GETLINK that matches nothing, or an empty GETLINK, keeps the link found earlier.
    QTest::newRow("later link that finds none keeps the earlier")
        << QStringList{u"DIRECT:"_s, u"GETLINK:/artikel/*"_s, u"GETLINK:/fehlt/*"_s, u"GETLINK:"_s}
        << number << u"https://www.h.de/artikel/37018-a"_s
        << QStringList{u"navigate "_s + start, u"wait"_s, u"wait"_s, u"wait"_s, u"wait"_s};
    // "-b" contains no '*', so it matches the link containing "-b", which replaces the earlier
    // "-a" result.
    QTest::newRow("later link that finds one replaces")
        << QStringList{u"DIRECT:"_s, u"GETLINK:/artikel/*"_s, u"GETLINK:-b"_s} << number
        << u"https://www.h.de/artikel/37018-b"_s
        << QStringList{u"navigate "_s + start, u"wait"_s, u"wait"_s, u"wait"_s};
    QTest::newRow("link pattern is case sensitive")
        << QStringList{u"DIRECT:"_s, u"GETLINK:/ARTIKEL/*"_s} << number << QString()
        << QStringList{u"navigate "_s + start, u"wait"_s, u"wait"_s};
}

void TestWebSearch::findCommands()
{
    QFETCH(QStringList, commands);
    QFETCH(QString, articleNumber);
    QFETCH(QString, result);
    QFETCH(QStringList, calls);

    const QString start = u"https://www.h.de/suche"_s;
    const QStringList links = {u"https://www.h.de/artikel/12"_s,
                               u"https://www.h.de/artikel/37018-a"_s,
                               u"https://www.h.de/artikel/37018-b"_s};
    FakeHttp http;
    FakePages pages;
    // The start page has two forms. Index 0 leads to an address without a document and index 1 to
    // the treffer page.
    pages.documents.insert(start, {u"<form></form><form></form>"_s,
                                   links,
                                   {u"https://www.h.de/falsch"_s, u"https://www.h.de/treffer"_s}});
    pages.documents.insert(u"https://www.h.de/treffer"_s,
                           {QString(), {u"https://www.h.de/treffer/37018"_s}, {}});
    vm::SearchContext context{http, pages};
    vm::SearchProfile profile;
    profile.findPage = u"https://www.h.de/suche"_s;
    profile.findCommands = commands;
    QCOMPARE(vm::RunFindCommands(profile, articleNumber, context), result);
    QCOMPARE(pages.calls, calls);
    // Find commands work through the browser only and never send an HTTP request.
    QVERIFY(http.requests.isEmpty());
}

void TestWebSearch::extractArticleDetails_data()
{
    QTest::addColumn<Web>("web");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("browser");

    const QString article = u"http://www.h.de/a/37018.html"_s;
    // The profile uses CRLF line ends. Its section header is written in lower case here and in
    // upper case in later rows, so section lookup is expected to ignore case.
    const QString profile = u"[maerklin]\r\nFINDPAGE=http://www.h.de/a/*.html\r\n"
                            u"BESCHR=<p>|</p>\r\n"_s;
    // Each line-break character inside the description becomes a blank, so "Dampflok\r\nBR 01" is
    // expected as "Dampflok  BR 01" with two blanks.
    const QByteArray page = "<html>\r\nArt. 37018\n<p>Dampflok\r\nBR 01</p></html>";
    // Browser fallback sequence used when the HTTP request fails.
    const QStringList browse = {u"navigate "_s + article, u"wait"_s, u"refresh"_s, u"wait"_s};

    // With no FINDMODE, '*' in FINDPAGE is replaced by the number and that address is fetched over
    // HTTP directly.
    QTest::newRow("direct") << Web{plkText(profile), {{article, page}}, {}} << true
                            << u"Dampflok  BR 01"_s << QStringList{article} << QStringList();
    QTest::newRow("unknown mode is direct")
        << Web{plkText(profile + u"FINDMODE=x\r\n"_s), {{article, page}}, {}} << true
        << u"Dampflok  BR 01"_s << QStringList{article} << QStringList();
    // UTF-8 and Windows-1252 bodies of the same text must both decode to the same description.
    QTest::newRow("UTF-8 page")
        << Web{plkText(profile), {{article, u"37018 <p>Dampflok für Güterzüge</p>"_s.toUtf8()}}, {}}
        << true << u"Dampflok für Güterzüge"_s << QStringList{article} << QStringList();
    QTest::newRow("Windows-1252 page")
        << Web{plkText(profile),
               {{article, vm::encodeWindows1252(u"37018 <p>Dampflok für Güterzüge</p>")}},
               {}}
        << true << u"Dampflok für Güterzüge"_s << QStringList{article} << QStringList();
    // HTTP has no answer here, so the same address is loaded in the browser and its document is
    // read instead.
    QTest::newRow("HTTP fails, the browser's page is read")
        << Web{plkText(profile), {}, {{article, {u"37018 <p>aus dem\r\nBrowser</p>"_s, {}, {}}}}}
        << true << u"aus dem  Browser"_s << QStringList{article} << browse;
    // A page that does not contain the article number is rejected, and the description stays as it
    // was.
    QTest::newRow("page without the number")
        << Web{plkText(profile), {{article, "<p>Art. 37019</p>"}}, {}} << false << QString()
        << QStringList{article} << QStringList();
    QTest::newRow("neither HTTP nor browser")
        << Web{plkText(profile), {}, {}} << false << QString() << QStringList{article} << browse;
    // FINDMODE "i" (and "I" in the next row) goes through the search engine. Its first link loses
    // "?x=1" after ".html" and is then fetched over HTTP.
    QTest::newRow("search engine")
        << Web{plkText(u"[MAERKLIN]\r\nFINDPAGE=https://suche.de/?q=*\r\nFINDMODE=i\r\n"
                       u"BESCHR=<p>|</p>\r\n"_s),
               {{article, page}},
               {{u"https://suche.de/?q=37018"_s,
                 {u"<a href=\"/url?q=http://www.h.de/a/37018.html%3Fx%3D1\">"_s, {}, {}}}}}
        << true << u"Dampflok  BR 01"_s << QStringList{article}
        << QStringList{u"navigate https://suche.de/?q=37018"_s, u"wait"_s, u"refresh"_s, u"wait"_s};
    // A search with no results yields about:blank, which is then requested over HTTP and loaded in
    // the browser like any article address.
    QTest::newRow("search engine without results")
        << Web{plkText(u"[MAERKLIN]\r\nFINDPAGE=https://suche.de/?q=*\r\nFINDMODE=I\r\n"_s),
               {},
               {{u"https://suche.de/?q=37018"_s, {u"Keine Ergebnisse für 37018"_s, {}, {}}}}}
        << false << QString() << QStringList{u"about:blank"_s}
        << QStringList{u"navigate https://suche.de/?q=37018"_s,
                       u"wait"_s,
                       u"refresh"_s,
                       u"wait"_s,
                       u"navigate about:blank"_s,
                       u"wait"_s,
                       u"refresh"_s,
                       u"wait"_s};
    // FINDCMD holds blank-separated commands. The post finds the article link on the result page,
    // and that link is then fetched over HTTP.
    QTest::newRow("form commands")
        << Web{plkText(u"[MAERKLIN]\r\nFINDPAGE=https://www.h.de/suche\r\nFINDMODE=P\r\n"
                       u"FINDCMD=POSTFIELD:nr GETLINK:/a/*\r\nBESCHR=<p>|</p>\r\n"_s),
               {{article, page}},
               {{u"https://www.h.de/suche"_s,
                 {QString(), {u"http://www.h.de/a/37018.html"_s}, {}}}}}
        << true << u"Dampflok  BR 01"_s << QStringList{article}
        << QStringList{u"post https://www.h.de/suche [nr=37018] "
                       u"[Content-Type: application/x-www-form-urlencoded\n\r]"_s,
                       u"wait"_s, u"wait"_s};
    // FINDMODE P without FINDCMD finds no link, so nothing is requested at all.
    QTest::newRow("form commands without a link")
        << Web{plkText(u"[MAERKLIN]\r\nFINDPAGE=https://www.h.de/suche\r\nFINDMODE=P\r\n"_s),
               {},
               {}}
        << false << QString() << QStringList() << QStringList();
    // Without a profile file, nothing is requested even though an answer is available.
    QTest::newRow("no profile file")
        << Web{{}, {{article, page}}, {}} << false << QString() << QStringList() << QStringList();
    QTest::newRow("empty FINDPAGE") << Web{plkText(u"[MAERKLIN]\r\nFINDPAGE=\r\n"_s), {}, {}}
                                    << false << QString() << QStringList() << QStringList();
}

void TestWebSearch::extractArticleDetails()
{
    QFETCH(Web, web);
    QFETCH(bool, found);
    QFETCH(QString, description);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, browser);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plk = dir.filePath(u"Velmarotte.plk"_s);
    // For the "no profile file" row nothing is written, and load is still expected to succeed on
    // the missing file.
    if (!web.plk.isEmpty())
        vm::test::writeBytes(plk, web.plk);
    vm::SearchProfiles profiles;
    QVERIFY(profiles.load(plk));

    FakeHttp http;
    http.bodies = web.http;
    FakePages pages;
    pages.documents = web.pages;
    QStringList progress;
    int events = 0;
    vm::SearchContext context{http, pages};
    // Progress messages and event-loop calls are captured so the run can check what the user would
    // have seen.
    context.progress = [&](const QString& step) {
        progress.append(step);
    };
    context.processEvents = [&] {
        ++events;
    };

    vm::SearchFields fields = emptyFields();
    fields.description = u"vorher"_s;
    const bool result =
        vm::ExtractArticleDetails(profiles, producer, number, false, fields, context);
    QCOMPARE(result, found);
    // When nothing is found, the preset "vorher" description must survive.
    QCOMPARE(fields.description, found ? description : u"vorher"_s);
    QCOMPARE(http.requests, requests);
    // Every page request is capped at kMaxPageBytes.
    for (qint64 limit : std::as_const(http.limits))
        QCOMPARE(limit, vm::kMaxPageBytes);
    QCOMPARE(pages.calls, browser);
    if (!requests.isEmpty()) {
        QCOMPARE(progress, QStringList{u"Herstellerseite wird geladen ..."_s});
        // At least two event-loop calls are expected while the page is fetched, besides the single
        // progress message.
        QVERIFY(events >= 2);
    }
}

void TestWebSearch::debugPageGetsTheFetchedPage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plk = dir.filePath(u"Velmarotte.plk"_s);
    const QString article = u"http://www.h.de/a/37018.html"_s;
    FakeHttp http;
    // The body has a CRLF and UTF-8 bytes for 'ü'. It is expected back as "Art.  37018 für".
    http.bodies.insert(article, "Art.\r\n37018 f\xc3\xbcr");
    FakePages pages;
    vm::SearchContext context{http, pages};

    // The same fetch runs with DEBUG=0 and DEBUG=1 in the SYSTEM section. Only 1 hands the fetched
    // page to the callback.
    for (const QString& debug : {u"0"_s, u"1"_s}) {
        vm::test::writeBytes(plk, plkText(u"[SYSTEM]\r\nDEBUG=%1\r\n[MAERKLIN]\r\n"
                                          u"FINDPAGE=http://www.h.de/a/*.html\r\n"_s.arg(debug)));
        vm::SearchProfiles profiles;
        QVERIFY(profiles.load(plk));
        QStringList written;
        vm::SearchFields fields = emptyFields();
        // Clearing is on and the profile has no BESCHR, so the article is found while the
        // description ends up empty.
        QVERIFY(vm::ExtractArticleDetails(profiles, producer, number, true, fields, context,
                                          [&](const QString& page) { written.append(page); }));
        QCOMPARE(written, debug == u"1" ? QStringList{u"Art.  37018 für"_s} : QStringList());
        QCOMPARE(fields.description, QString());
    }
}

// A cancel at any step ends the search as not found, without the steps after it.
void TestWebSearch::cancelEndsTheSearch_data()
{
    // Names the step at which the cancel flag turns true: before, commands, http or browser.
    QTest::addColumn<QString>("when");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("browser");

    const QString article = u"http://www.h.de/a/37018.html"_s;
    QTest::newRow("before") << u"before"_s << QStringList() << QStringList();
    // Cancelling at the first wait, after DIRECT's navigation, stops before GETLINK and before any
    // request.
    QTest::newRow("during the commands")
        << u"commands"_s << QStringList()
        << QStringList{u"navigate https://www.h.de/suche"_s, u"wait"_s};
    // Cancelling inside the HTTP request leaves that request recorded but skips the browser
    // fallback, although the request failed.
    QTest::newRow("during the HTTP request")
        << u"http"_s << QStringList{article}
        << QStringList{u"navigate https://www.h.de/suche"_s, u"wait"_s, u"wait"_s};
    // HTTP has no answer, so the browser loads the article. Cancelling at its wait skips the
    // refresh and second wait.
    QTest::newRow("while the browser loads the page")
        << u"browser"_s << QStringList{article}
        << QStringList{u"navigate https://www.h.de/suche"_s, u"wait"_s, u"wait"_s,
                       u"navigate "_s + article, u"wait"_s};
}

void TestWebSearch::cancelEndsTheSearch()
{
    QFETCH(QString, when);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, browser);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plk = dir.filePath(u"Velmarotte.plk"_s);
    const QString article = u"http://www.h.de/a/37018.html"_s;
    vm::test::writeBytes(plk, plkText(u"[MAERKLIN]\r\nFINDPAGE=https://www.h.de/suche\r\n"
                                      u"FINDMODE=P\r\nFINDCMD=DIRECT: GETLINK:/a/*\r\n"_s));
    vm::SearchProfiles profiles;
    QVERIFY(profiles.load(plk));

    FakeHttp http;
    FakePages pages;
    pages.documents.insert(u"https://www.h.de/suche"_s, {QString(), {article}, {}});
    pages.documents.insert(article, {u"37018"_s, {}, {}});
    // For "before" the search starts already cancelled, so no step runs at all.
    bool cancelled = when == u"before";
    int waits = 0;
    pages.onWait = [&] {
        ++waits;
        // Waits are counted across the whole search. Wait 1 is DIRECT's and wait 3 is the browser
        // fallback's.
        if ((when == u"commands" && waits == 1) || (when == u"browser" && waits == 3))
            cancelled = true;
        return !cancelled;
    };
    http.onRequest = [&] {
        // Sets the flag during the request, after FakeHttp has recorded it.
        cancelled = cancelled || when == u"http";
    };
    vm::SearchContext context{http, pages};
    context.cancelled = [&] {
        return cancelled;
    };

    vm::SearchFields fields = emptyFields();
    // Every cancel point must end in "not found".
    QVERIFY(!vm::ExtractArticleDetails(profiles, producer, number, false, fields, context));
    QCOMPARE(http.requests, requests);
    QCOMPARE(pages.calls, browser);
}

void TestWebSearch::downloadFileName_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("fileName");

    // The extension runs from the last point to the end. The file name keeps only its leading
    // characters that are allowed in a file name.
    QTest::newRow("picture") << u"http://h.de/bild/123.jpg"_s << u".jpg"_s
                             << u"Velmarotte$$$.jpg"_s;
    QTest::newRow("query after the extension")
        << u"http://h.de/pic.jpg?size=2"_s << u".jpg?size=2"_s << u"Velmarotte$$$.jpg"_s;
    // A backslash or colon after the last point means there is no extension, so the bare name
    // "Velmarotte$$$" is used.
    QTest::newRow("backslash after the point") << u"a.b\\c"_s << QString() << u"Velmarotte$$$"_s;
    QTest::newRow("colon after the point")
        << u"http://www.h.de:80/bild"_s << QString() << u"Velmarotte$$$"_s;
    QTest::newRow("no point") << u"x:80/y"_s << QString() << u"Velmarotte$$$"_s;
    // The last point of "../../x" gives "./x". The '/' after the point leaves nothing usable, so
    // no suffix is added.
    QTest::newRow("parent folders") << u"../../x"_s << u"./x"_s << u"Velmarotte$$$"_s;
    QTest::newRow("parent folders after a picture")
        << u"a.jpg/../../b"_s << u"./b"_s << u"Velmarotte$$$"_s;
    // The suffix stops at the first character Windows forbids: ".pn*g..." keeps ".pn".
    QTest::newRow("characters Windows forbids")
        << u"h/p.pn*g<|>\""_s << u".pn*g<|>\""_s << u"Velmarotte$$$.pn"_s;
    QTest::newRow("control character") << u"h/p.png\tx"_s << u".png\tx"_s << u"Velmarotte$$$.png"_s;
    // The suffix stops at the blank, so ".gif ?x" keeps ".gif".
    QTest::newRow("trailing point and blank")
        << u"h/p.gif ?x"_s << u".gif ?x"_s << u"Velmarotte$$$.gif"_s;
    // The suffix is limited to 32 characters including the point: one hundred 'a' characters keep
    // 31.
    QTest::newRow("long extension") << u"h/p."_s + QString(100, u'a') << u"."_s + QString(100, u'a')
                                    << u"Velmarotte$$$."_s + QString(31, u'a');
}

void TestWebSearch::downloadFileName()
{
    QFETCH(QString, address);
    QFETCH(QString, extension);
    QFETCH(QString, fileName);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(vm::addressExtension(address), extension);
    const QString path = vm::downloadFilePath(dir.path(), address);
    QCOMPARE(path, QDir(dir.path()).filePath(fileName));
    // Whatever the address, the resulting name must pass isPlainFileName.
    QVERIFY(vm::isPlainFileName(QFileInfo(path).fileName()));
}

void TestWebSearch::fetchProducerPicture_data()
{
    QTest::addColumn<QByteArray>("plk");
    QTest::addColumn<QString>("pageLink");
    QTest::addColumn<QString>("fileName"); // empty: no picture
    QTest::addColumn<QStringList>("requests");

    // The large, middle and small templates are tried in that order, with '*' replaced by the
    // number. The first delivered picture ends the search.
    const QByteArray three = plkText(u"[MAERKLIN]\r\nIMAGE_LARGE=http://h.de/gross/*.jpg\r\n"
                                     u"IMAGE_MIDDLE=http://h.de/mittel/*.png\r\n"
                                     u"IMAGE_SMALL=http://h.de/klein/*.gif\r\n"_s);
    // Large has no answer and middle is delivered, so small is never requested.
    QTest::newRow("large fails, middle delivered")
        << three << QString() << u"Velmarotte$$$.png"_s
        << QStringList{u"http://h.de/gross/37018.jpg"_s, u"http://h.de/mittel/37018.png"_s};
    // An empty template is skipped, and the link from the page is used. Its ".jpg?v=2" gives the
    // name "Velmarotte$$$.jpg".
    QTest::newRow("templates empty, page link")
        << plkText(u"[MAERKLIN]\r\nIMAGE_LARGE=\r\nFINDPAGE=x\r\n"_s)
        << u"http://h.de/seite/37018.jpg?v=2"_s << u"Velmarotte$$$.jpg"_s
        << QStringList{u"http://h.de/seite/37018.jpg?v=2"_s};
    // A profile without this producer's section also falls back to the page link.
    QTest::newRow("no section, page link")
        << plkText(u"[ANDERE]\r\nIMAGE_LARGE=http://h.de/*.jpg\r\n"_s)
        << u"http://h.de/seite/37018.jpg?v=2"_s << u"Velmarotte$$$.jpg"_s
        << QStringList{u"http://h.de/seite/37018.jpg?v=2"_s};
    // Each failed download leaves a partial file in FakeHttp, and all of them must be gone
    // afterwards.
    QTest::newRow("every download fails")
        << plkText(u"[MAERKLIN]\r\nIMAGE_LARGE=http://h.de/gross/*.jpg\r\n"
                   u"IMAGE_SMALL=http://h.de/klein/*.gif\r\n"_s)
        << u"http://h.de/fehlt.bmp"_s << QString()
        << QStringList{u"http://h.de/gross/37018.jpg"_s, u"http://h.de/klein/37018.gif"_s,
                       u"http://h.de/fehlt.bmp"_s};
    // Without a profile file nothing is requested, not even the page link.
    QTest::newRow("no profile file")
        << QByteArray() << u"http://h.de/seite/37018.jpg?v=2"_s << QString() << QStringList();
}

void TestWebSearch::fetchProducerPicture()
{
    QFETCH(QByteArray, plk);
    QFETCH(QString, pageLink);
    QFETCH(QString, fileName);
    QFETCH(QStringList, requests);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"bin"_s);
    QVERIFY(QDir().mkpath(folder));
    if (!plk.isEmpty())
        vm::test::writeBytes(dir.filePath(u"Velmarotte.plk"_s), plk);
    vm::SearchProfiles profiles;
    QVERIFY(profiles.load(dir.filePath(u"Velmarotte.plk"_s)));

    FakeHttp http;
    http.bodies.insert(u"http://h.de/mittel/37018.png"_s, "PNG mittel");
    http.bodies.insert(u"http://h.de/seite/37018.jpg?v=2"_s, "JPG seite");
    FakePages pages;
    vm::SearchContext context{http, pages};

    // The error is preset to a failure, so error.ok() below proves the fetch reports success even
    // when no picture was delivered.
    vm::Status error = vm::Status::failure(u"unverändert"_s);
    const QString file =
        vm::FetchProducerPicture(profiles, producer, number, pageLink, folder, context, &error);
    QVERIFY(error.ok());
    QCOMPARE(http.requests, requests);
    for (qint64 limit : std::as_const(http.limits))
        QCOMPARE(limit, vm::kMaxPictureBytes);
    // Only the delivered picture is left; a failed download leaves no file.
    if (fileName.isEmpty()) {
        QCOMPARE(file, QString());
        QCOMPARE(folderEntries(folder), QStringList());
    } else {
        QCOMPARE(file, QDir(folder).filePath(fileName));
        QCOMPARE(folderEntries(folder), QStringList{fileName});
        // The kept file holds exactly the body of the last, successful request.
        QCOMPARE(vm::test::readBytes(file), http.bodies.value(http.requests.last()));
    }
}

void TestWebSearch::downloadReplacesALinkInsteadOfWritingThroughIt()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString link = dir.filePath(u"Velmarotte$$$.jpg"_s);
    FakeHttp http;
    http.bodies.insert(u"http://h.de/1.jpg"_s, "JPG");
    FakePages pages;
    vm::SearchContext context{http, pages};

    // One pass with a link to a file inside the download folder and one with a link to a file
    // outside it.
    for (const QString& kept : {dir.filePath(u"LOK.CSV"_s), outside.filePath(u"LOK.CSV"_s)}) {
        vm::test::writeBytes(kept, "Daten");
        QFile::remove(link);
        // The download target name is made a link to the kept file before downloading.
        QVERIFY(QFile::link(kept, link));
        vm::Status error = vm::Status::success();
        QCOMPARE(vm::DownloadToTempFile(u"http://h.de/1.jpg"_s, dir.path(), context, &error), link);
        QVERIFY(error.ok());
        // The link itself is replaced by a regular file holding the download, and the file it
        // pointed to keeps "Daten".
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(vm::test::readBytes(link), QByteArray("JPG"));
        QCOMPARE(vm::test::readBytes(kept), QByteArray("Daten"));
    }
}

void TestWebSearch::downloadIntoMissingFolderFails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plk = dir.filePath(u"Velmarotte.plk"_s);
    vm::test::writeBytes(plk, plkText(u"[MAERKLIN]\r\nIMAGE_LARGE=http://h.de/*.jpg\r\n"
                                      u"IMAGE_SMALL=http://h.de/*.png\r\n"_s));
    vm::SearchProfiles profiles;
    QVERIFY(profiles.load(plk));
    FakeHttp http;
    http.bodies.insert(u"http://h.de/37018.jpg"_s, "JPG");
    FakePages pages;
    vm::SearchContext context{http, pages};

    // An empty address downloads nothing and returns an empty path.
    QCOMPARE(vm::DownloadToTempFile(QString(), dir.path(), context), QString());

    // The file cannot be made: the fetch stops with a message, sends nothing.
    vm::Status error = vm::Status::success();
    // The folder "fehlt" does not exist. The error is expected to name the first target file,
    // "Velmarotte$$$.jpg".
    QCOMPARE(vm::FetchProducerPicture(profiles, producer, number, QString(),
                                      dir.filePath(u"fehlt"_s), context, &error),
             QString());
    QVERIFY(!error.ok());
    QVERIFY2(error.message().contains(u"Velmarotte$$$.jpg"_s), qPrintable(error.message()));
    QVERIFY(http.requests.isEmpty());
}

void TestWebSearch::removeDownloadFilesLeavesOthers()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString target = outside.filePath(u"Velmarotte$$$.jpg"_s);
    vm::test::writeBytes(target, "fremd");
    // Three names belong to downloads and are removed. "bild.jpg" and "velmarotte.jpg", which
    // differs only in case, are kept.
    for (const QString& name : {u"Velmarotte$$$.jpg"_s, u"Velmarotte$$$"_s, u"Velmarotte$$$.png"_s,
                                u"bild.jpg"_s, u"velmarotte.jpg"_s})
        vm::test::writeBytes(dir.filePath(name), "x");
    // A folder and a link with the download prefix must both survive removal.
    QVERIFY(QDir(dir.path()).mkdir(u"Velmarotte$$$.d"_s));
    QVERIFY(QFile::link(target, dir.filePath(u"Velmarotte$$$.lnk"_s)));

    vm::removeDownloadFiles(dir.path());
    QCOMPARE(folderEntries(dir.path()), (QStringList{u"Velmarotte$$$.d"_s, u"Velmarotte$$$.lnk"_s,
                                                     u"bild.jpg"_s, u"velmarotte.jpg"_s}));
    // The file the kept link points to is left untouched.
    QCOMPARE(vm::test::readBytes(target), QByteArray("fremd"));
}

// Runs the tests with a QCoreApplication only, since no widgets are needed.
QTEST_GUILESS_MAIN(TestWebSearch)
#include "tst_websearch.moc"
