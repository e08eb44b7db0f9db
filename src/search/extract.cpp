/*
 * Cuts article details out of a page's text. ExtractValue takes either the text between two marks
 * or the word at a keyword. MarkByKeyword turns a found keyword into a choice-box selection.
 * FindPictureLink finds the picture address, either after the first href or through the IMAGE_HTTP
 * pattern. The keyword and pattern functions at the end supply the marks these routines look for:
 * fixed tables are static constants built on first use, and keywords that depend on an entry are
 * built anew on each call. No other state is kept between calls.
 */
#include "search/extract.h"

using namespace Qt::StringLiterals;

namespace vm {

namespace {

// Where needle first occurs in text at or after from, or -1. An empty needle
// occurs nowhere.
qsizetype findText(QStringView text, QStringView needle, qsizetype from = 0)
{
    // QStringView::indexOf reports an empty needle as found at from, so without this guard an
    // empty mark or keyword would match every page.
    if (needle.isEmpty())
        return -1;
    return text.indexOf(needle, from);
}

// "MINITRIX" in any letter case is the scale N.
QString scaleAlias(QString value)
{
    // The size test skips the upper-case copy for any value that cannot be the alias: "minitrix"
    // becomes "N", while "Minitrix-Set" stays as it is.
    if (value.size() == 8 && value.toUpper() == u"MINITRIX")
        return u"N"_s;
    return value;
}

// The scheme ("http://" or "https://") and host of a page address, without a
// trailing "/"; empty when the address names neither scheme.
QString schemeAndHost(QStringView address)
{
    const qsizetype http = address.indexOf(u"http://", 0, Qt::CaseInsensitive);
    const qsizetype https = address.indexOf(u"https://", 0, Qt::CaseInsensitive);
    QString scheme;
    qsizetype at = -1;
    if (http >= 0 && (https < 0 || http < https)) {
        scheme = u"http://"_s;
        at = http + 7;
    } else if (https >= 0) {
        scheme = u"https://"_s;
        at = https + 8;
    } else {
        return {};
    }
    const QStringView rest = address.mid(at);
    const qsizetype slash = rest.indexOf(u'/');
    return scheme + (slash < 0 ? rest : rest.left(slash)).toString();
}

bool isAbsoluteLink(QStringView link)
{
    return link.contains(u"http://", Qt::CaseInsensitive) ||
           link.contains(u"https://", Qt::CaseInsensitive);
}

// These characters bound an address in markup; firstHrefPicture walks back from an extension until
// it meets one.
bool endsAddress(QChar c)
{
    return c == u'"' || c == u'\'' || c == u'<' || c == u'>' || c == u' ' || c == u'\t' ||
           c == u'\r' || c == u'\n';
}

// The first picture address after the first href of the page.
QString firstHrefPicture(QStringView page, QStringView articleNumber)
{
    const qsizetype href = page.indexOf(u"href=");
    if (href < 0)
        return {};
    // 5 skips "href=". One opening quote is also skipped, so a quoted link does not begin with the
    // quote.
    QStringView rest = page.mid(href + 5);
    if (!rest.isEmpty() && (rest.front() == u'"' || rest.front() == u'\''))
        rest = rest.mid(1);
    // Each extension is searched over the whole rest of the page before the next one is tried, so
    // a ".jpg" anywhere later wins over an earlier ".png".
    qsizetype ext = rest.indexOf(u".jpg");
    if (ext < 0)
        ext = rest.indexOf(u".bmp");
    if (ext < 0)
        ext = rest.indexOf(u".png");
    if (ext < 0)
        return {};
    qsizetype begin = ext;
    // The walk goes back to the nearest bounding character: for the rest `a.html">x <img
    // src="p/123.jpg"`, the walk stops at the quote before "p" and yields "p/123.jpg".
    while (begin > 0 && !endsAddress(rest[begin - 1]))
        --begin;
    // ext + 4 keeps the four-character extension in the link.
    const QStringView link = rest.mid(begin, ext + 4 - begin);
    // findText finds nothing for an empty article number, so in that case no link is returned.
    if (findText(link, articleNumber) < 0)
        return {};
    return link.toString();
}

// The link that the pattern imageHttp cuts from the page, made absolute.
QString patternPicture(QStringView page, QStringView pageAddress, QStringView imageHttp)
{
    // Only the first "|" splits the pattern; any later bar stays part of the end mark.
    const qsizetype bar = imageHttp.indexOf(u'|');
    if (bar < 0)
        return {};
    const QStringView startMark = imageHttp.left(bar);
    const QStringView endMark = imageHttp.mid(bar + 1);
    const qsizetype start = findText(page, startMark);
    if (start < 0)
        return {};
    const qsizetype from = start + startMark.size();
    // The end mark is searched only after the start mark, so the two never overlap.
    const qsizetype end = findText(page, endMark, from);
    if (end < 0)
        return {};
    const QStringView link = page.mid(from, end - from);
    // An empty link arises when the end mark follows the start mark at once; it is returned as
    // empty text, which means no picture.
    if (link.isEmpty() || isAbsoluteLink(link))
        return link.toString();
    const QString base = schemeAndHost(pageAddress);
    if (base.isEmpty())
        return link.toString();
    return link.startsWith(u'/') ? base + link.toString() : base + u'/' + link.toString();
}

} // namespace

std::optional<QString> ExtractValue(QStringView page, QStringView pattern, qsizetype maxLength)
{
    const qsizetype bar = pattern.indexOf(u'|');
    // bar <= 0 rejects both a pattern without "|" and one whose start mark is empty.
    if (bar <= 0)
        return std::nullopt;
    const QStringView startMark = pattern.left(bar);
    QStringView endMark = pattern.mid(bar + 1);
    if (endMark.isEmpty())
        endMark = u" ";

    // Tabs are replaced in a copy of the page, so a tab in the page matches a blank in either
    // mark.
    QString text = page.toString();
    text.replace(u'\t', u' ');

    const qsizetype start = text.indexOf(startMark);
    if (start < 0)
        return std::nullopt;
    const QStringView rest = QStringView(text).mid(start + startMark.size());
    const qsizetype end = rest.indexOf(endMark);
    // end <= 0 also rejects an end mark that follows the start mark directly, so a returned value
    // is never empty at this step.
    if (end <= 0)
        return std::nullopt;

    // The alias is applied before the length check, so "MINITRIX" (8 characters) still fits the
    // scale limit of 3, as "N".
    const QString value = scaleAlias(rest.left(end).toString());
    if (value.size() <= maxLength)
        return value;
    // Too long: the start mark may repeat before the end mark, and the value
    // then begins after its last occurrence.
    const qsizetype last = value.lastIndexOf(startMark);
    if (last < 0)
        return std::nullopt;
    // With pattern "Spur: |<" and limit 3, the page "Spur: x Spur: H0<" first gives "x Spur: H0"
    // (10 characters); cutting after the last "Spur: " leaves "H0".
    QString tail = scaleAlias(value.mid(last + startMark.size()));
    if (tail.size() <= maxLength)
        return tail;
    return std::nullopt;
}

std::optional<QString> ExtractValue(QStringView page, QStringView keyword)
{
    // The result keeps its trailing blank: keyword "Ep" in "Epoche III" gives "Epoche ".
    const qsizetype at = findText(page, keyword);
    if (at < 0)
        return std::nullopt;
    // The blank is searched from the keyword's start, so a blank inside the keyword ends the
    // result there: keyword "der DB" in "der DB x" gives "der ".
    const qsizetype blank = page.indexOf(u' ', at);
    if (blank < 0)
        return page.mid(at).toString();
    return page.mid(at, blank - at + 1).toString();
}

int MarkByKeyword(QStringView page, QStringView keyword, QStringView entry,
                  const QStringList& entries, int selected)
{
    // An existing selection returns before the page is searched, so once an entry is chosen, later
    // calls passing that selection leave it unchanged.
    if (selected >= 0)
        return selected;
    const std::optional<QString> found = ExtractValue(page, keyword);
    // The ".HTML" test rejects a keyword met inside a file name of a link.
    if (!found || found->toUpper().contains(u".HTML"))
        return selected;
    // The first entry equal to entry wins. If none matches, the selection stays as it was, even
    // though the keyword was found.
    for (int i = 0; i < entries.size(); ++i) {
        if (QStringView(entries[i]).compare(entry, Qt::CaseInsensitive) == 0)
            return i;
    }
    return selected;
}

QString FindPictureLink(QStringView page, QStringView pageAddress, QStringView imageHttp,
                        QStringView articleNumber)
{
    if (imageHttp.isEmpty())
        return firstHrefPicture(page, articleNumber);
    return patternPicture(page, pageAddress, imageHttp);
}

const QList<KeywordEntry>& kindKeywords()
{
    // The keywords ending in a blank, "." or "," match only where the word ends in that character,
    // so "Dampflokomotive " does not match "Dampflokomotiven".
    static const QList<KeywordEntry> table = {
        {u"Dampflokomotive "_s, u"Dampf"_s},
        {u"Dampflokomotive."_s, u"Dampf"_s},
        {u"Schlepptender"_s, u"Dampf"_s},
        {u"schlepptender"_s, u"Dampf"_s},
        {u"Tenderlokomotive"_s, u"Dampf"_s},
        {u"Elektrolokomotive "_s, u"Elektro"_s},
        {u"Elektrolokomotive."_s, u"Elektro"_s},
        {u"Ellok"_s, u"Elektro"_s},
        {u"Diesellokomotive "_s, u"Diesel"_s},
        {u"Diesellokomotive."_s, u"Diesel"_s},
        {u"Diesellokomotive,"_s, u"Diesel"_s},
        {u"Triebwagen "_s, u"Triebwagen"_s},
        {u"Triebwagen."_s, u"Triebwagen"_s},
        {u"triebwagen "_s, u"Triebwagen"_s},
        {u"triebwagen."_s, u"Triebwagen"_s},
        {u"Personenw"_s, u"Personen"_s},
        {u"Güterw"_s, u"Güter"_s},
        {u"Schlafw"_s, u"Schlafwagen"_s},
        {u"Speisew"_s, u"Speisewagen"_s},
        {u"Spezialw"_s, u"Spezial"_s},
    };
    return table;
}

QStringList railwayCompanyKeywords(const QString& entry)
{
    return {u'(' + entry + u")."_s, u'(' + entry + u'/',
            u'(' + entry + u' ',    u'/' + entry + u")."_s,
            u"der "_s + entry,      u"<span class=\"dos\">"_s + entry + u"</span>"_s};
}

const QList<KeywordEntry>& fixedRailwayCompanyKeywords()
{
    static const QList<KeywordEntry> table = {
        {u"Deutsche Bundesbahn"_s, u"DB"_s},
        {u"Deutschen Bundesbahn"_s, u"DB"_s},
        {u"Deutsche Reichsbahn"_s, u"DR"_s},
        {u"Deutschen Reichsbahn"_s, u"DR"_s},
    };
    return table;
}

QStringList decoderKeywords(const QString& entry)
{
    return {entry + u' ', entry + u'.', u"<td>"_s + entry + u"</td>"_s,
            entry.toLower() + u".png"_s};
}

KeywordEntry digitalDecoderKeyword()
{
    return {u"Digital-Decoder"_s, u"Digital"_s};
}

const QList<LengthPattern>& lengthFallbackPatterns()
{
    // Each abbreviation is listed both with the reference "&uuml;" and with the letter "ü", so
    // either spelling in the page is found; the cm forms set millimetres to false.
    static const QList<LengthPattern> table = {
        {u"L&uuml;P | mm"_s, true},
        {u"L&uuml;P | cm"_s, false},
        {u"LüP | mm"_s, true},
        {u"LüP | cm"_s, false},
    };
    return table;
}

QString seriesFallbackPattern()
{
    // The start mark is "Serie " and the end mark " der", so the value is the text between them.
    return u"Serie | der"_s;
}

} // namespace vm
