/*
 * Checks the page-scraping routines with data-driven Qt tests: the value between the start and end
 * marks of a bar-split pattern, the text from a keyword to the next blank, the choice-box index a
 * keyword selects, and the picture link a page yields. The helpers in the anonymous namespace
 * build keyword and entry pairs and feed them one by one to MarkByKeyword. They pass the selected
 * index from call to call, so the first keyword that selects an entry decides. Each _data slot
 * builds rows that the slot of the same name fetches and compares. hugePagesEndQuickly runs the
 * same routines on pages of millions of characters.
 */
#include "search/extract.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The entry a choice box ends with when the keywords are tried in order on
// an empty box, as filling the result from a page does; empty for none.
QString markInOrder(const QString& page, const QList<vm::KeywordEntry>& keywords,
                    const QStringList& entries)
{
    // Starts at -1, meaning no selection; MarkByKeyword hands back an index of 0 or more
    // unchanged, as the row "a selection is kept" shows, so the first keyword that selects an
    // entry fixes the result.
    int selected = -1;
    for (const vm::KeywordEntry& k : keywords)
        selected = vm::MarkByKeyword(page, k.keyword, k.entry, entries, selected);
    // Maps -1 to an empty string, so rows can expect QString() when nothing matched.
    return selected < 0 ? QString() : entries[selected];
}

// The railway company: every entry after the first (the empty one) with its
// own keywords, then the fixed names if none matched.
QString railwayCompany(const QString& page, const QStringList& entries)
{
    QList<vm::KeywordEntry> keywords;
    // Starts at 1 to skip the empty first entry; with entries {"", DB, DR}, every DB keyword is
    // appended before any DR keyword, so on a page matching both, DB wins.
    for (qsizetype i = 1; i < entries.size(); ++i) {
        for (const QString& k : vm::railwayCompanyKeywords(entries[i]))
            keywords.append({k, entries[i]});
    }
    QString found = markInOrder(page, keywords, entries);
    // The fixed names are tried on a fresh empty selection only after no entry keyword matched,
    // which is why (SBB) beats Deutsche Bundesbahn in the row "entry keywords before the fixed
    // names".
    return found.isEmpty() ? markInOrder(page, vm::fixedRailwayCompanyKeywords(), entries) : found;
}

// Collects each non-empty entry's own decoder keywords in entry order, so with Analog, DCC,
// Digital, mfx a page naming both mfx and DCC gives DCC.
QString decoder(const QString& page, const QStringList& entries)
{
    QList<vm::KeywordEntry> keywords;
    for (qsizetype i = 1; i < entries.size(); ++i) {
        for (const QString& k : vm::decoderKeywords(entries[i]))
            keywords.append({k, entries[i]});
    }
    // Appended after every entry keyword, so the digital keyword can only select when no earlier
    // keyword in the list did.
    keywords.append(vm::digitalDecoderKeyword());
    return markInOrder(page, keywords, entries);
}

// Entry lists indexed by the rows: Elektro is index 2 here, the number the markByKeyword rows
// expect.
const QStringList locoKinds = {u"Dampf"_s, u"Diesel"_s, u"Elektro"_s, u"Triebwagen"_s,
                               u"Sonstige"_s};
const QStringList wagonKinds = {u"Güter"_s, u"Personen"_s, u"Schlafwagen"_s, u"Speisewagen"_s,
                                u"Spezial"_s};

} // namespace

// QtTest runs each private slot in declaration order, and a slot named X_data supplies the rows
// that slot X fetches.
class TestExtract : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void patternValue_data();
    void patternValue();
    void keywordValue_data();
    void keywordValue();
    void markByKeyword_data();
    void markByKeyword();
    void kindFromPage_data();
    void kindFromPage();
    void railwayCompanyFromPage_data();
    void railwayCompanyFromPage();
    void decoderFromPage_data();
    void decoderFromPage();
    void fallbackPatterns_data();
    void fallbackPatterns();
    void pictureLink_data();
    void pictureLink();
    void hugePagesEndQuickly();
};

void TestExtract::patternValue_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");

    // An empty end mark stands for a blank, and a tab counts as one, so the value runs from after
    // Spur: to the first blank or tab.
    QTest::newRow("empty end mark is a blank")
        << u"x Spur:H0 Gleich"_s << u"Spur:|"_s << 3 << true << u"H0"_s;
    // When the end mark directly follows the start mark, the result is not found rather than an
    // empty string.
    QTest::newRow("rest begins with the end mark")
        << u"Spur: H0 Gleich"_s << u"Spur:|"_s << 3 << false << QString();
    QTest::newRow("tab in the page is a blank")
        << u"Spur:H0\tGleich"_s << u"Spur:|"_s << 3 << true << u"H0"_s;
    QTest::newRow("start mark missing")
        << u"Baugröße H0 "_s << u"Spur:|"_s << 3 << false << QString();
    QTest::newRow("end mark missing") << u"Spur:H0"_s << u"Spur:|"_s << 3 << false << QString();
    // A pattern without a bar, with nothing before the bar, or empty is rejected.
    QTest::newRow("pattern without bar") << u"Spur:H0 "_s << u"Spur:"_s << 3 << false << QString();
    QTest::newRow("empty start mark") << u"Spur:H0 "_s << u"|Spur:"_s << 3 << false << QString();
    QTest::newRow("empty pattern") << u"Spur:H0 "_s << QString() << 3 << false << QString();
    // Marks keep their blanks and the value is not trimmed: between "LüP " and " mm" lies " 28,5
    // ", six characters, exactly the maximum.
    QTest::newRow("marks with blanks, value as it stands")
        << u"Länge LüP  28,5  mm"_s << u"LüP | mm"_s << 6 << true << u" 28,5 "_s;
    // The first start mark is used with the first end mark after it, so the later Epoche: V is
    // ignored.
    QTest::newRow("first start mark and first end mark after it")
        << u"mm Epoche: IV; Epoche: V;"_s << u"Epoche: |;"_s << 10 << true << u"IV"_s;
    // The value minitrix, in any letter case, comes back as N.
    QTest::newRow("minitrix is N") << u"Spur:minitrix "_s << u"Spur:|"_s << 3 << true << u"N"_s;
    QTest::newRow("MiniTrix is N") << u"Spur:MiniTrix "_s << u"Spur:|"_s << 3 << true << u"N"_s;
    // The maximum is inclusive: H0e with three characters passes, H0em with four fails.
    QTest::newRow("exactly the maximum") << u"Spur:H0e "_s << u"Spur:|"_s << 3 << true << u"H0e"_s;
    QTest::newRow("one over the maximum")
        << u"Spur:H0em "_s << u"Spur:|"_s << 3 << false << QString();
    // When the value after the first start mark is too long, the search tries again after the last
    // start mark; here "</b>Spur:H0" is too long, and the retry gives H0.
    QTest::newRow("too long: after the last start mark")
        << u"<b>Spur:</b>Spur:H0 "_s << u"Spur:|"_s << 3 << true << u"H0"_s;
    // The minitrix mapping also applies to the value found by the retry: xxSpur:Minitrix is too
    // long, then Minitrix gives N.
    QTest::newRow("too long: last start mark gives minitrix")
        << u"Spur:xxSpur:Minitrix "_s << u"Spur:|"_s << 3 << true << u"N"_s;
    // After the last start mark the value is H0em, still four characters, so nothing is found.
    QTest::newRow("too long: still too long after the last start mark")
        << u"Spur:a Spur:H0em; "_s << u"Spur:|;"_s << 3 << false << QString();
    // With only one start mark there is no retry.
    QTest::newRow("too long without a second start mark")
        << u"Epoche: III bis IV;"_s << u"Epoche: |;"_s << 3 << false << QString();
}

void TestExtract::patternValue()
{
    QFETCH(QString, page);
    QFETCH(QString, pattern);
    QFETCH(int, maxLength);
    QFETCH(bool, found);
    QFETCH(QString, value);

    // This overload returns nullopt for not found, so has_value is compared before the value is
    // dereferenced.
    const std::optional<QString> result = vm::ExtractValue(page, pattern, maxLength);
    QCOMPARE(result.has_value(), found);
    if (found)
        QCOMPARE(*result, value);
}

void TestExtract::keywordValue_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");

    // The keyword form returns from the first occurrence of the keyword through the next plain
    // blank, that blank included.
    QTest::newRow("to the next blank, blank included")
        << u"Die Ellok BR 103"_s << u"Ellok"_s << true << u"Ellok "_s;
    QTest::newRow("keyword ending in a blank is itself")
        << u"Eine Dampflokomotive mit"_s << u"Dampflokomotive "_s << true << u"Dampflokomotive "_s;
    QTest::newRow("word goes on after the keyword")
        << u"Tenderlokomotiven der DB"_s << u"Tenderlokomotive"_s << true
        << u"Tenderlokomotiven "_s;
    QTest::newRow("no blank after it: to the end")
        << u"x Ellok"_s << u"Ellok"_s << true << u"Ellok"_s;
    // The keyword first occurs inside the file name, so the value is taken there, not at the later
    // standalone word.
    QTest::newRow("first occurrence only")
        << u"Dampflokomotive.html Dampflokomotive. "_s << u"Dampflokomotive."_s << true
        << u"Dampflokomotive.html "_s;
    // Only a plain blank ends the value here; a tab stays in it, unlike the pattern form.
    QTest::newRow("tab is no blank here")
        << u"Ellok\tBR 103"_s << u"Ellok"_s << true << u"Ellok\tBR "_s;
    // The keyword must match in letter case.
    QTest::newRow("letter case counts") << u"ELLOK BR 103"_s << u"Ellok"_s << false << QString();
    QTest::newRow("empty keyword") << u"Ellok BR 103"_s << QString() << false << QString();
}

void TestExtract::keywordValue()
{
    QFETCH(QString, page);
    QFETCH(QString, keyword);
    QFETCH(bool, found);
    QFETCH(QString, value);

    const std::optional<QString> result = vm::ExtractValue(page, keyword);
    QCOMPARE(result.has_value(), found);
    if (found)
        QCOMPARE(*result, value);
}

void TestExtract::markByKeyword_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("result");

    // Returns the index in locoKinds of the entry, which is looked up without regard to case.
    QTest::newRow("selects the entry")
        << u"Eine Ellok der DB"_s << u"Ellok"_s << u"Elektro"_s << -1 << 2;
    QTest::newRow("entry found without regard to case")
        << u"Eine Ellok der DB"_s << u"Ellok"_s << u"ELEKTRO"_s << -1 << 2;
    // An existing selection of 0 is returned unchanged even though Ellok would select 2.
    QTest::newRow("a selection is kept")
        << u"Eine Ellok der DB"_s << u"Ellok"_s << u"Elektro"_s << 0 << 0;
    QTest::newRow("keyword missing")
        << u"Eine Lok der DB"_s << u"Ellok"_s << u"Elektro"_s << -1 << -1;
    // Güter is not in locoKinds, so a matching keyword still gives -1.
    QTest::newRow("entry not offered")
        << u"Ein Güterwagen"_s << u"Güterw"_s << u"Güter"_s << -1 << -1;
    // When the text from the keyword up to the next blank contains .html, in any letter case, the
    // keyword counts as part of a link and selects nothing.
    QTest::newRow("part of a link to a page file")
        << u"<a href=\"/Ellok.HTML\">"_s << u"Ellok"_s << u"Elektro"_s << -1 << -1;
    QTest::newRow("link in any letter case")
        << u"<a href=/Ellok.Html>"_s << u"Ellok"_s << u"Elektro"_s << -1 << -1;
    QTest::newRow(".html after the next blank does not count")
        << u"Ellok siehe.html"_s << u"Ellok"_s << u"Elektro"_s << -1 << 2;
}

void TestExtract::markByKeyword()
{
    QFETCH(QString, page);
    QFETCH(QString, keyword);
    QFETCH(QString, entry);
    QFETCH(int, selected);
    QFETCH(int, result);

    QCOMPARE(vm::MarkByKeyword(page, keyword, entry, locoKinds, selected), result);
}

void TestExtract::kindFromPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("kind");

    QTest::newRow("steam keywords come before Ellok")
        << u"Ellok und Dampflokomotive mit Tender"_s << locoKinds << u"Dampf"_s;
    // Only the first occurrence of a keyword is checked; when it lies in a link, the keyword
    // selects nothing even if it recurs in plain text.
    QTest::newRow("first occurrence in a link: no kind even if it recurs")
        << u"<a href=\"/Dampflokomotive.html\">x</a> Eine Dampflokomotive. Ende"_s << locoKinds
        << QString();
    // A keyword further down the list can still select after an earlier one fell inside a link.
    QTest::newRow("later keyword still selects")
        << u"<a href=/Dampflokomotive.html> Ellok"_s << locoKinds << u"Elektro"_s;
    // The wagon keyword finds no Güter entry among locoKinds and leaves the box empty, so the
    // diesel keyword can still select.
    QTest::newRow("wagon keyword on locomotive kinds")
        << u"Güterwagen mit Diesellokomotive, Set"_s << locoKinds << u"Diesel"_s;
    QTest::newRow("wagon kinds") << u"Der Speisewagen im Zug"_s << wagonKinds << u"Speisewagen"_s;
    // A lower-case keyword inside a compound word selects the capitalised entry, since entries are
    // matched without regard to case.
    QTest::newRow("lower-case railcar")
        << u"Ein Nahverkehrstriebwagen."_s << locoKinds << u"Triebwagen"_s;
    QTest::newRow("nothing") << u"Ein Stellwerk"_s << locoKinds << QString();
}

void TestExtract::kindFromPage()
{
    QFETCH(QString, page);
    QFETCH(QStringList, entries);
    QFETCH(QString, kind);

    QCOMPARE(markInOrder(page, vm::kindKeywords(), entries), kind);
}

void TestExtract::railwayCompanyFromPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("company");

    // With DB before DR in the entry list, DB's keywords are tried first, so (DB/DR) gives DB.
    QTest::newRow("(DB/DR) gives the first entry") << u"Lok (DB/DR) Ep. III"_s << u"DB"_s;
    QTest::newRow("(DR). gives DR") << u"Lok der Gattung (DR). Ep. IV"_s << u"DR"_s;
    QTest::newRow("/SBB).") << u"(DB/SBB). Lok"_s << u"DB"_s;
    QTest::newRow("der SNCF") << u"Lok der SNCF in Grün"_s << u"SNCF"_s;
    QTest::newRow("span of class dos") << u"<span class=\"dos\">ÖBB</span>"_s << u"ÖBB"_s;
    QTest::newRow("only Deutschen Reichsbahn") << u"Lok der Deutschen Reichsbahn"_s << u"DR"_s;
    QTest::newRow("entry keywords before the fixed names")
        << u"Deutsche Bundesbahn, heute (SBB). "_s << u"SBB"_s;
    // The keyword built for DB lies in a .html link and does not count, so the fixed name Deutsche
    // Reichsbahn gives DR.
    QTest::newRow("built keyword in a link does not count")
        << u"<a href=/Lok(DB).html> Deutsche Reichsbahn"_s << u"DR"_s;
    QTest::newRow("nothing") << u"Eine Lok"_s << QString();
}

void TestExtract::railwayCompanyFromPage()
{
    QFETCH(QString, page);
    QFETCH(QString, company);

    // Entry 0 is the empty entry that the helper skips when building keywords.
    const QStringList entries = {QString(), u"DB"_s, u"DR"_s, u"ÖBB"_s, u"SBB"_s, u"SNCF"_s};
    QCOMPARE(railwayCompany(page, entries), company);
}

void TestExtract::decoderFromPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("drive");

    QTest::newRow("entry and blank") << u"mit DCC Decoder"_s << u"DCC"_s;
    QTest::newRow("entry and full stop") << u"mit mfx."_s << u"mfx"_s;
    QTest::newRow("table cell") << u"<td>Analog</td>"_s << u"Analog"_s;
    QTest::newRow("pictogram in lower case") << u"<img src=/icons/dcc.png>"_s << u"DCC"_s;
    QTest::newRow("Digital-Decoder") << u"mit Digital-Decoder"_s << u"Digital"_s;
    // mfx comes first on the page, but DCC comes earlier in the entry list, so DCC wins.
    QTest::newRow("list order decides") << u"mfx und DCC "_s << u"DCC"_s;
    QTest::newRow("nothing") << u"ohne Antrieb"_s << QString();
}

void TestExtract::decoderFromPage()
{
    QFETCH(QString, page);
    QFETCH(QString, drive);

    const QStringList entries = {QString(), u"Analog"_s, u"DCC"_s, u"Digital"_s, u"mfx"_s};
    QCOMPARE(decoder(page, entries), drive);
}

void TestExtract::fallbackPatterns_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("millimetres");

    // The entity and the literal spelling of ü are both covered; the first pattern that yields a
    // value also decides the unit.
    QTest::newRow("entity, millimetres") << u"L&uuml;P 242 mm"_s << u"242"_s << true;
    QTest::newRow("entity, centimetres") << u"L&uuml;P 24,2 cm"_s << u"24,2"_s << false;
    QTest::newRow("letter, millimetres") << u"LüP 242 mm"_s << u"242"_s << true;
    QTest::newRow("letter, centimetres") << u"LüP 24 cm"_s << u"24"_s << false;
    // 1.234,5 is too long for the field, so no pattern yields a value.
    QTest::newRow("too long for the field") << u"LüP 1.234,5 mm"_s << QString() << true;
    QTest::newRow("none") << u"Länge 24 cm"_s << QString() << true;
}

void TestExtract::fallbackPatterns()
{
    QFETCH(QString, page);
    QFETCH(QString, value);
    QFETCH(bool, millimetres);

    QString found;
    // Starts true, so a page without any length matches rows that expect millimetres.
    bool inMillimetres = true;
    // Patterns are tried in list order and the first one that yields a value stops the loop.
    for (const vm::LengthPattern& p : vm::lengthFallbackPatterns()) {
        if (const auto v = vm::ExtractValue(page, p.pattern, vm::LengthMaxLength)) {
            found = *v;
            inMillimetres = p.millimetres;
            break;
        }
    }
    QCOMPARE(found, value);
    QCOMPARE(inMillimetres, millimetres);

    // The series fallback is checked once, outside the rows: "Serie 218 der DB" gives 218.
    QCOMPARE(vm::ExtractValue(u"Lok der Serie 218 der DB", vm::seriesFallbackPattern(),
                              vm::SeriesMaxLength),
             std::optional<QString>(u"218"_s));
}

void TestExtract::pictureLink_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("imageHttp");
    QTest::addColumn<QString>("link");

    const QString address = u"http://www.example.com/artikel/123.html"_s;

    // The first href of the page
    QTest::newRow("href to the picture")
        << u"<a href=\"/img/123.jpg\">Bild</a>"_s << address << QString() << u"/img/123.jpg"_s;
    // Without a profile pattern, the result is the link that holds the article number followed by
    // a picture extension, here the img src after the style sheet, from the quote to the
    // extension.
    QTest::newRow("style sheet first: the picture address only")
        << u"<link href=\"/css/site.css\"><img src=\"/img/123.jpg\">"_s << address << QString()
        << u"/img/123.jpg"_s;
    // The number appears only in a style-sheet file name, so no picture link is found.
    QTest::newRow("number only in the markup before the picture")
        << u"<link href=\"/css/123.css\"><img src=\"/img/main.jpg\">"_s << address << QString()
        << QString();
    QTest::newRow("unquoted href keeps its first character")
        << u"<a href=/img/123.jpg>"_s << address << QString() << u"/img/123.jpg"_s;
    // jpg is searched before bmp and bmp before png, wherever each stands on the page.
    QTest::newRow("jpg before bmp before png")
        << u"href=\"a/123.png b/123.bmp c/123.jpg\""_s << address << QString() << u"c/123.jpg"_s;
    QTest::newRow("bmp when no jpg")
        << u"href='a/123.png b/123.bmp'"_s << address << QString() << u"b/123.bmp"_s;
    // The extension must match in letter case, so .JPG is not found.
    QTest::newRow("extension letter case counts")
        << u"<a href=\"/img/123.JPG\">"_s << address << QString() << QString();
    QTest::newRow("number missing")
        << u"<a href=\"/img/124.jpg\">"_s << address << QString() << QString();
    QTest::newRow("no href") << u"<img src=\"/img/123.jpg\">"_s << address << QString()
                             << QString();
    // An href with nothing after it gives an empty link.
    QTest::newRow("href at the very end") << u"x href="_s << address << QString() << QString();

    // A pattern of the profile
    const QString pattern = u"id=\"main\" src=\"|\""_s;
    // With a profile pattern, the value between its marks is joined to the scheme and host of the
    // page address with a single slash.
    QTest::newRow("root-relative link gets one slash")
        << u"<img id=\"main\" src=\"/img/123.jpg\">"_s << address << pattern
        << u"http://www.example.com/img/123.jpg"_s;
    // A relative link is also joined to the host, not to the /artikel/ directory of the address.
    QTest::newRow("relative link") << u"<img id=\"main\" src=\"img/123.jpg\">"_s << address
                                   << pattern << u"http://www.example.com/img/123.jpg"_s;
    // An upper-case scheme in the page address comes out in lower case.
    QTest::newRow("address without a path")
        << u"<img id=\"main\" src=\"/img/1.jpg\">"_s << u"HTTP://www.example.com"_s << pattern
        << u"http://www.example.com/img/1.jpg"_s;
    QTest::newRow("https page") << u"<img id=\"main\" src=\"/img/1.jpg\">"_s
                                << u"https://shop.example.com/a/1"_s << pattern
                                << u"https://shop.example.com/img/1.jpg"_s;
    // A link that already has a scheme is kept as it stands, letter case included.
    QTest::newRow("absolute link stays")
        << u"<img id=\"main\" src=\"HTTP://cdn.example.net/1.jpg\">"_s << address << pattern
        << u"HTTP://cdn.example.net/1.jpg"_s;
    QTest::newRow("https link on an http page stays")
        << u"<img id=\"main\" src=\"https://cdn.example.net/1.jpg\">"_s << address << pattern
        << u"https://cdn.example.net/1.jpg"_s;
    // When the address has no http or https scheme, the link is returned unchanged.
    QTest::newRow("address without a scheme") << u"<img id=\"main\" src=\"/img/1.jpg\">"_s
                                              << u"C:/seite.html"_s << pattern << u"/img/1.jpg"_s;
    // The pattern form does not need the article number in the link.
    QTest::newRow("pattern needs no article number")
        << u"<img id=\"main\" src=\"/img/main.jpg\">"_s << address << pattern
        << u"http://www.example.com/img/main.jpg"_s;
    // The quote before the start mark does not serve as the end mark.
    QTest::newRow("end mark missing after the start mark")
        << u"\" <img id=\"main\" src=\"/img/1.jpg>"_s << address << pattern << QString();
    QTest::newRow("start mark missing")
        << u"<img src=\"/img/123.jpg\">"_s << address << pattern << QString();
    // A pattern with an empty end mark or without a bar gives no link.
    QTest::newRow("empty end mark")
        << u"<img id=\"main\" src=\"/img/123.jpg\">"_s << address << u"src=\"|"_s << QString();
    QTest::newRow("no bar") << u"<img id=\"main\" src=\"/img/123.jpg\">"_s << address << u"src=\""_s
                            << QString();
}

void TestExtract::pictureLink()
{
    QFETCH(QString, page);
    QFETCH(QString, address);
    QFETCH(QString, imageHttp);
    QFETCH(QString, link);

    // The last argument is the article number that the link must contain when no profile pattern
    // is given.
    QCOMPARE(vm::FindPictureLink(page, address, imageHttp, u"123"), link);
}

// Pages of megabytes made of near-matches: every routine ends (in linear
// time, or the test would not finish) and gives the right answer.
void TestExtract::hugePagesEndQuickly()
{
    // One million repeats make pages of millions of characters.
    const qsizetype n = 1'000'000;
    const QString marks = u"Spur:"_s.repeated(n);

    // A million start marks come before the value, so the first value is far too long and the
    // retry after the last start mark gives H0.
    QCOMPARE(vm::ExtractValue(marks + u"H0 "_s, u"Spur:|", vm::ScaleMaxLength),
             std::optional<QString>(u"H0"_s));
    // No end mark follows any start mark, so nothing is found.
    QCOMPARE(vm::ExtractValue(marks, u"Spur:|", vm::ScaleMaxLength), std::nullopt);
    QCOMPARE(
        vm::ExtractValue(u"x"_s.repeated(5 * n) + u" Spur:H0 "_s, u"Spur:|", vm::ScaleMaxLength),
        std::optional<QString>(u"H0"_s));
    // A keyword that almost matches at each position of five million characters but never
    // completes.
    QCOMPARE(vm::ExtractValue(u"a"_s.repeated(5 * n), u"aaaaaaaaab"), std::nullopt);

    const QString noBlank = u"Ellok"_s.repeated(n);
    // With no blank, the keyword value runs to the end of the page, so its size equals the page
    // size.
    QCOMPARE(vm::ExtractValue(noBlank, u"Ellok")->size(), noBlank.size());
    // The text checked for .html is the whole page of a million .html repeats, and the keyword
    // still selects nothing.
    QCOMPARE(
        vm::MarkByKeyword(u"Ellok"_s + u".html"_s.repeated(n), u"Ellok", u"Elektro", locoKinds, -1),
        -1);

    const QString hrefs = u"href=\"/img/"_s.repeated(n);
    // A million unfinished href values come before the number, yet the link starts at the last
    // one.
    QCOMPARE(vm::FindPictureLink(hrefs + u"123.jpg"_s, u"", u"", u"123"), u"/img/123.jpg"_s);
    // The link spans from after the quote through .png: a million four-character /123 pieces plus
    // the four characters of .png, 4n+4.
    QCOMPARE(vm::FindPictureLink(u"href=\""_s + u"/123"_s.repeated(n) + u".png"_s, u"", u"", u"123")
                 .size(),
             4 * n + 4);
    // The start mark of the profile pattern never occurs in the page of hrefs, so the link is
    // empty.
    QCOMPARE(vm::FindPictureLink(hrefs, u"http://x/", u"src=\"|\"", u"123"), QString());
}

// Builds a main without a GUI application object, since these tests need no widgets.
QTEST_GUILESS_MAIN(TestExtract)
#include "tst_extract.moc"
