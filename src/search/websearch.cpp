/*
 * Looks up a producer's article page on the web and reads its details into the search window's
 * fields. ExtractArticleDetails first gets the page address by the profile's find mode: the find
 * page as it is, the first search-engine result, or the address that FINDCMD commands reach in the
 * embedded browser. It then fetches the page over HTTP, falling back to the browser, and
 * FillFromPage reads each field by profile pattern or keyword. SearchChoice keeps a box's selected
 * index and shown text in step. Pictures go into one temporary download file per extension:
 * FetchProducerPicture tries the templates, then the page link, and removeDownloadFiles deletes
 * leftovers.
 */
#include "search/websearch.h"

#include "digital/decoder.h"

#include "common/safepath.h"
#include "common/win1252.h"
#include "search/catalogue.h"
#include "search/extract.h"
#include "search/htmltext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <limits>

using namespace Qt::StringLiterals;

namespace vm {

namespace {

// Base name of the temporary download files; the address's extension follows.
const QString kDownloadBaseName = u"Velmarotte$$$"_s;
// Longest extension a download file keeps.
constexpr qsizetype kMaxExtensionLength = 32;

// The first entry equal to text, letter case ignored; -1 when there is none.
int entryIndex(const QStringList& entries, QStringView text)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The comparison ignores letter case, so "iii" finds the entry "III".
        if (QStringView(entries[i]).compare(text, Qt::CaseInsensitive) == 0) {
            return int(i);
        }
    }
    return -1;
}

// Page and pattern text never match an empty needle: an empty pattern or
// article number finds nothing.
bool containsText(QStringView haystack, QStringView needle)
{
    return !needle.isEmpty() && haystack.contains(needle, Qt::CaseSensitive);
}

QString withNumber(QString templateText, const QString& articleNumber)
{
    return templateText.replace(u'*', articleNumber);
}

void markKeyword(QStringView page, QStringView keyword, QStringView entry, SearchChoice& choice)
{
    const int selected = MarkByKeyword(page, keyword, entry, choice.entries, choice.selected);
    // Only a changed index goes through select, so an unchanged selection keeps the text the box
    // shows.
    if (selected != choice.selected) {
        choice.select(selected);
    }
}

void fillScale(QStringView page, const SearchProfile& profile, SearchFields& fields)
{
    const std::optional<QString> value = ExtractValue(page, profile.spur, ScaleMaxLength);
    if (!value) {
        return;
    }
    // A value that matches no entry leaves the scale's earlier selection in place.
    const int index = entryIndex(fields.scale.entries, value->toUpper());
    if (index >= 0) {
        fields.scale.select(index);
    }
}

void fillEpoch(QStringView page, const SearchProfile& profile, SearchFields& fields)
{
    const std::optional<QString> found = ExtractValue(page, profile.epoche, EpochMaxLength);
    if (!found) {
        return;
    }
    QString value = *found;
    const qsizetype plus = value.indexOf(u'+');
    if (plus >= 0) {
        value = value.mid(plus + 1); // "III+IV" names the later epoch
    }
    // The value is first looked up as an entry name and read as a number only when no entry
    // matches.
    const int index = entryIndex(fields.epoch.entries, value);
    if (index >= 0) {
        fields.epoch.select(index);
        return;
    }
    const std::optional<int> number = readWholeNumber(value);
    if (!number) {
        return;
    }
    // Epoch numbers count I, II, III, ...; the list has IIa between II and
    // III, so from 3 on the number is also the list position.
    const qint64 position = *number <= 2 ? qint64(*number) - 1 : qint64(*number);
    const QStringList& epochs = catalogueEpochs();
    // Number 0 gives position -1 and clears the selection, as does a number past the list. The
    // qint64 arithmetic keeps the smallest int from overflowing on the -1. Example: 4 gives
    // position 4, the list's fifth entry.
    if (position < 0 || position >= epochs.size()) {
        fields.epoch.select(-1);
        return;
    }
    // The catalogue's epoch name is looked up in the box's own entries; if the box lacks it,
    // select(-1) clears the selection.
    fields.epoch.select(entryIndex(fields.epoch.entries, epochs[position]));
}

void fillLength(QStringView page, const SearchProfile& profile, SearchFields& fields)
{
    std::optional<QString> value = ExtractValue(page, profile.luep, LengthMaxLength);
    // The profile's pattern counts as millimetres when its text holds "mm"; a fallback pattern
    // brings its own unit.
    bool millimetres = profile.luep.contains(u"mm"_s);
    if (!value) {
        // Fallback patterns are tried in order, and the first that yields a value also decides the
        // unit.
        for (const LengthPattern& fallback : lengthFallbackPatterns()) {
            value = ExtractValue(page, fallback.pattern, LengthMaxLength);
            if (value) {
                millimetres = fallback.millimetres;
                break;
            }
        }
    }
    if (!value) {
        return;
    }
    QString text = *value;
    if (!millimetres) {
        // Centimetres to millimetres as text: "24" is 240, "24,2" is 242.
        if (text.contains(u',')) {
            text.remove(u',');
        } else {
            text.append(u'0');
        }
    }
    // A text that cannot be read as a whole number leaves the length unchanged.
    const std::optional<int> length = readWholeNumber(text);
    // A length below 0 is no length; the field keeps its value.
    if (length && *length >= 0) {
        fields.length = *length;
    }
}

void fillSeries(QStringView page, const SearchProfile& profile, SearchFields& fields)
{
    fields.series = ExtractValue(page, profile.baureihe, SeriesMaxLength).value_or(QString());
    // A series under two characters, such as nothing or a single digit, is replaced by the
    // fallback pattern's value, even when that value is empty.
    if (fields.series.size() < 2) {
        fields.series =
            ExtractValue(page, seriesFallbackPattern(), SeriesMaxLength).value_or(QString());
    }
}

void fillKind(QStringView page, SearchFields& fields)
{
    for (const KeywordEntry& k : kindKeywords()) {
        // This is checked before each keyword, so a kind already selected before the call (without
        // clear) stays and no keyword is tried. Otherwise the first keyword that selects wins.
        if (fields.art.selected >= 0) {
            return;
        }
        markKeyword(page, k.keyword, k.entry, fields.art);
    }
}

void fillRailwayCompany(QStringView page, SearchFields& fields)
{
    SearchChoice& company = fields.company;
    // Unlike the kind, the company is searched afresh on every call: its selection is dropped even
    // without clear.
    company.clearSelection();
    // The first entry is the list's empty entry.
    for (qsizetype i = 1; i < company.entries.size() && company.selected < 0; ++i) {
        const QString entry = company.entries[i];
        // An entry's keywords are tried in order. Once one selects, both loops stop, so earlier
        // entries take precedence.
        for (const QString& keyword : railwayCompanyKeywords(entry)) {
            markKeyword(page, keyword, entry, company);
            if (company.selected >= 0) {
                break;
            }
        }
    }
    // The fixed keywords are tried only when no list entry's own keywords matched.
    for (const KeywordEntry& k : fixedRailwayCompanyKeywords()) {
        if (company.selected >= 0) {
            return;
        }
        markKeyword(page, k.keyword, k.entry, company);
    }
}

void fillDecoder(QStringView page, SearchFields& fields)
{
    SearchChoice& decoder = fields.decoder;
    // Neither this function nor clear drops the decoder, so an earlier selection keeps it and
    // neither search runs.
    for (qsizetype i = 1; i < decoder.entries.size() && decoder.selected < 0; ++i) {
        const QString entry = decoder.entries[i];
        for (const QString& keyword : decoderKeywords(entry)) {
            markKeyword(page, keyword, entry, decoder);
            if (decoder.selected >= 0) {
                break;
            }
        }
    }
    if (decoder.selected < 0) {
        // The digital keyword is tried last, only when no named decoder matched.
        const KeywordEntry digital = digitalDecoderKeyword();
        markKeyword(page, digital.keyword, digital.entry, decoder);
    }
}

// Every LF and CR becomes a blank, so that values and keywords match across
// the page's line breaks.
QByteArray blankLineBreaks(QByteArray bytes)
{
    bytes.replace('\n', ' ');
    bytes.replace('\r', ' ');
    return bytes;
}

QString blankLineBreaks(QString text)
{
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

// The cached page's own address in a search engine's cache link: what
// follows "cache:" and the cache entry's id ("cache:AbC123:www.x.de/a.html").
QString withoutCachePrefix(const QString& link)
{
    const qsizetype cache = link.indexOf(u"cache:"_s);
    if (cache < 0) {
        return link;
    }
    // 6 is the length of "cache:".
    QString rest = link.mid(cache + 6);
    if (!rest.startsWith(u"http"_s)) {
        const qsizetype colon = rest.indexOf(u':');
        if (colon >= 0) {
            const QStringView id = QStringView(rest).left(colon);
            if (!id.contains(u'.') && !id.contains(u'/')) {
                rest.remove(0, colon + 1);
            }
        }
    }
    if (rest.isEmpty() || rest.startsWith(u"http"_s)) {
        return rest;
    }
    return u"http://"_s + rest;
}

// A character a file name cannot hold on any system the program runs on.
bool unsafeInFileName(QChar c)
{
    // This covers control characters below 32 and the characters that Windows forbids in file
    // names.
    return c.unicode() < 32 || u"/\\:*?\"<>|"_s.contains(c);
}

} // namespace

void SearchChoice::select(int index)
{
    // Any index outside the entries, not only -1, clears both the selection and the shown text.
    if (index < 0 || index >= entries.size()) {
        selected = -1;
        text.clear();
        return;
    }
    selected = index;
    text = entries[index];
}

void SearchChoice::clearSelection()
{
    // Only an existing selection is dropped, so a typed text shown without a selection stays.
    if (selected >= 0) {
        select(-1);
    }
}

bool SearchChoice::selectText(const QString& wanted)
{
    const int index = entryIndex(entries, wanted);
    select(index);
    return index >= 0;
}

std::optional<QString> SearchChoice::selectedEntry() const
{
    // selected is a public field and may point past entries after they change, so it is
    // bounds-checked here.
    if (selected < 0 || selected >= entries.size()) {
        return std::nullopt;
    }
    return entries[selected];
}

bool HasSearchResult(const SearchFields& fields)
{
    // Counted through selectedEntry, so a box that only shows typed text counts as empty.
    for (const SearchChoice* choice :
         {&fields.art, &fields.company, &fields.epoch, &fields.scale, &fields.decoder}) {
        if (choice->selectedEntry()) {
            return true;
        }
    }
    return fields.length > 0 || !fields.series.isEmpty() || !fields.years.isEmpty() ||
           !fields.description.isEmpty() || !fields.pictureFile.isEmpty();
}

void FillFromPage(QStringView page, const SearchProfile& profile, const QString& articleNumber,
                  const QString& pageAddress, bool clear, SearchFields& fields)
{
    // Clearing leaves the decoder and years alone. The picture file itself is not touched;
    // pictureCleared only tells the window to empty its view.
    if (clear) {
        fields.scale.select(-1);
        fields.epoch.select(-1);
        fields.art.select(-1);
        fields.company.select(-1);
        fields.length = 0;
        fields.description.clear();
        fields.series.clear();
        fields.pictureCleared = true;
    }
    fillScale(page, profile, fields);
    fillEpoch(page, profile, fields);
    fillLength(page, profile, fields);
    // The description, series and picture link are replaced even without clear; each becomes empty
    // when its pattern finds nothing.
    fields.description =
        HtmlToText(ExtractValue(page, profile.beschr, DescriptionMaxLength).value_or(QString()));
    fillSeries(page, profile, fields);
    fillKind(page, fields);
    fillRailwayCompany(page, fields);
    fillDecoder(page, fields);
    fields.pictureLink = FindPictureLink(page, pageAddress, profile.imageHttp, articleNumber);
}

QString decodeFetchedPage(const QByteArray& bytes)
{
    // Any invalid UTF-8 sequence sets hasError, and the whole page is then read as Windows-1252
    // instead. Empty input also takes that path.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError() && !text.isEmpty()) {
        return text;
    }
    return decodeWindows1252(bytes);
}

QStringList searchEngineLinks(QStringView page)
{
    QStringView rest = page;
    QString marker = u"href=\"/url?"_s;
    // A page holding "Suchergebnisse" is read from that word on, using plain anchors. Any other
    // page is searched for redirect links of the form href="/url?.
    const qsizetype results = page.indexOf(u"Suchergebnisse"_s);
    if (results >= 0) {
        rest = page.mid(results);
        marker = u"a href=\""_s;
    }
    QStringList links;
    while (true) {
        const qsizetype at = rest.indexOf(marker);
        if (at < 0) {
            break;
        }
        rest = rest.mid(at + marker.size());
        // Skipping to the first "http" after the marker drops a redirect's own prefix, such as
        // "/url?q=".
        const qsizetype http = rest.indexOf(u"http"_s);
        if (http < 0) {
            break;
        }
        rest = rest.mid(http);
        const qsizetype quote = rest.indexOf(u'"');
        if (quote < 0) {
            break; // an address that never ends is no link
        }
        QString link = rest.left(quote).toString();
        link.replace(u"%3D"_s, u"="_s);
        link.replace(u"%3F"_s, u"?"_s);
        link.replace(u"%26"_s, u"&"_s);
        link.replace(u"&amp;"_s, u"&"_s);
        if (link.contains(u"webcache"_s)) {
            link = withoutCachePrefix(link);
        }
        const qsizetype html = link.indexOf(u".html"_s);
        if (html >= 0) {
            link.truncate(html + 5);
        }
        // A cache link with nothing after "cache:" comes back empty and is skipped.
        if (!link.isEmpty()) {
            links.append(link);
        }
        // Searching resumes at the closing quote, so each anchor yields at most one link.
        rest = rest.mid(quote);
    }
    return links;
}

QString FirstSearchEngineLink(const QString& address, SearchContext& context)
{
    const QString page = BrowserPageHtml(address, context);
    if (page.isEmpty() || page.contains(u"Keine Ergebnisse für"_s)) {
        // A non-empty "about:blank" is returned rather than an empty address.
        return u"about:blank"_s;
    }
    const QStringList links = searchEngineLinks(page);
    // Without any link, the query page's own address is used, so that page itself gets read.
    return links.isEmpty() ? address : links.first();
}

QString BrowserPageHtml(const QString& address, SearchContext& context)
{
    context.pages.navigate(address);
    // A failed wait ends the function only when the user cancelled; a plain time-out carries on
    // with whatever the browser holds.
    if (!context.pages.waitUntilReady() && context.cancelled()) {
        return {};
    }
    // The page is loaded a second time and waited for again before its HTML is taken.
    context.pages.refresh();
    if (!context.pages.waitUntilReady() && context.cancelled()) {
        return {};
    }
    return context.pages.documentHtml();
}

QString RunFindCommands(const SearchProfile& profile, const QString& articleNumber,
                        SearchContext& context)
{
    const QString start = withNumber(profile.findPage, articleNumber);
    QString result;
    // Commands run in the profile's order, and cancel is checked before and after each one.
    for (const QString& item : profile.findCommands) {
        if (context.cancelled()) {
            return {};
        }
        const ProfileCommand command = splitProfileCommand(item);
        if (command.name == u"DIRECT"_s) {
            context.pages.navigate(start);
        } else if (command.name == u"POSTFIELD"_s) {
            // The body is the argument, "=", and the form-encoded number, sent as Windows-1252
            // bytes.
            const QByteArray body =
                encodeWindows1252(command.argument + u'=' + FormUrlEncode(articleNumber));
            // LF before CR, as the search pages have always been sent.
            context.pages.post(start, body, "Content-Type: application/x-www-form-urlencoded\n\r");
        } else if (command.name == u"SUBFRAME"_s) {
            // An argument such as "x#2" submits form 2. Without "#" or a readable number that is
            // not negative, the command does nothing.
            const qsizetype hash = command.argument.indexOf(u'#');
            if (hash >= 0) {
                const std::optional<int> form =
                    readWholeNumber(QStringView(command.argument).mid(hash + 1));
                if (form && *form >= 0) {
                    context.pages.submitForm(*form); // a missing form is passed over
                }
            }
        } else if (command.name == u"GETLINK"_s) {
            // The first link containing the pattern wins. A later GETLINK that finds one replaces
            // it, and one that finds none keeps the earlier result.
            const QString pattern = withNumber(command.argument, articleNumber);
            const QStringList links = context.pages.links();
            for (const QString& link : links) {
                if (containsText(link, pattern)) {
                    result = link;
                    break;
                }
            }
        }
        // The wait's result is ignored: a time-out does not stop the remaining commands. Unknown
        // command names only wait.
        context.pages.waitUntilReady();
        if (context.cancelled()) {
            return {};
        }
    }
    return result;
}

bool ExtractArticleDetails(const SearchProfiles& profiles, const QString& producer,
                           const QString& articleNumber, bool clear, SearchFields& fields,
                           SearchContext& context,
                           const std::function<void(const QString& page)>& debugPage)
{
    if (!profiles.exists() || context.cancelled()) {
        return false;
    }
    const SearchProfile profile = profiles.profile(producer);
    QString address = withNumber(profile.findPage, articleNumber);
    // A producer without FINDPAGE yields an empty address here.
    if (address.isEmpty()) {
        return false;
    }
    context.processEvents();
    if (context.cancelled()) {
        return false;
    }
    switch (profile.findMode) {
    case FindMode::SearchEngine:
        address = FirstSearchEngineLink(address, context);
        break;
    case FindMode::FormCommands:
        address = RunFindCommands(profile, articleNumber, context);
        break;
    case FindMode::Direct:
        break;
    }
    context.processEvents();
    if (context.cancelled() || address.isEmpty()) {
        return false;
    }

    context.progress(u"Herstellerseite wird geladen ..."_s);
    QString page;
    QByteArray body;
    // HTTP is tried first. LF and CR are blanked in the bytes, which works for both encodings
    // decodeFetchedPage may choose.
    if (context.http.get(address, kMaxPageBytes, body)) {
        page = decodeFetchedPage(blankLineBreaks(std::move(body)));
    } else {
        if (context.cancelled()) {
            return false;
        }
        // The browser is tried only when the HTTP failure was not a cancel.
        page = blankLineBreaks(BrowserPageHtml(address, context));
    }
    context.processEvents();
    if (context.cancelled()) {
        return false;
    }
    // The page is handed over before the article-number check, so a page that is then rejected can
    // still be inspected.
    if (profiles.debug() != 0 && debugPage) {
        debugPage(page);
    }
    // The number must occur with exact letter case; an empty number never matches, so it always
    // gives false.
    if (page.isEmpty() || !containsText(page, articleNumber)) {
        return false;
    }
    FillFromPage(page, profile, articleNumber, address, clear, fields);
    return true;
}

QString addressExtension(const QString& address)
{
    const qsizetype dot = address.lastIndexOf(u'.');
    if (dot < 0) {
        return {};
    }
    const QString extension = address.mid(dot);
    if (extension.contains(u'\\') || extension.contains(u':')) {
        return {};
    }
    return extension;
}

namespace {

// "Velmarotte$$$" and the address's extension, cut at the first character a
// file name cannot hold (a query "?size=2", a path "/../x"), so that the name
// never names another folder and Windows can hold it too.
QString downloadFileName(const QString& address)
{
    QString extension = addressExtension(address);
    for (qsizetype i = 0; i < extension.size(); ++i) {
        if (unsafeInFileName(extension[i])) {
            extension.truncate(i);
            break;
        }
    }
    extension.truncate(kMaxExtensionLength);
    // Trailing dots and blanks are dropped because Windows does not keep them in file names.
    while (extension.endsWith(u'.') || extension.endsWith(u' ')) {
        extension.chop(1);
    }
    const QString name = kDownloadBaseName + extension;
    // A name that fails the check falls back to the base name with no extension.
    return isPlainFileName(name) ? name : kDownloadBaseName;
}

} // namespace

QString downloadFilePath(const QString& folder, const QString& address)
{
    return joinSafely(folder, downloadFileName(address)).value_or(QString());
}

QString DownloadToTempFile(const QString& address, const QString& folder, SearchContext& context,
                           Status* error)
{
    // error is reset first, so a failed download that is not a creation failure still reports
    // success.
    if (error) {
        *error = Status::success();
    }
    if (address.isEmpty() || context.cancelled()) {
        return {};
    }
    const QString name = downloadFileName(address);
    const auto cannotCreate = [&](const QString& reason) {
        if (error) {
            *error = Status::failure(
                u"Die temporäre Bilddatei \"%1\" kann nicht angelegt werden: %2"_s.arg(
                    QDir::toNativeSeparators(QDir(folder).filePath(name)), reason));
        }
        return QString();
    };
    // A link of that name is removed, never written through: the download
    // file is the program's own.
    const QString plain = QDir(folder).filePath(name);
    if (QFileInfo(plain).isSymLink() && !QFile::remove(plain)) {
        return cannotCreate(u"Eine Verknüpfung gleichen Namens lässt sich nicht entfernen."_s);
    }
    const QString path = joinSafely(folder, name).value_or(QString());
    if (path.isEmpty()) {
        return cannotCreate(u"Der Ordner ist nicht erreichbar."_s);
    }
    {
        // The file is created or emptied in its own block, so the handle is closed before
        // getToFile writes. A creation failure is reported, while a download failure is not.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return cannotCreate(file.errorString());
        }
    }
    if (!context.http.getToFile(address, kMaxPictureBytes, path)) {
        // An empty or half-written file would pass for a picture download.
        QFile::remove(path);
        return {};
    }
    return path;
}

QString FetchProducerPicture(const SearchProfiles& profiles, const QString& producer,
                             const QString& articleNumber, const QString& pagePictureLink,
                             const QString& folder, SearchContext& context, Status* error)
{
    if (error) {
        *error = Status::success();
    }
    if (!profiles.exists()) {
        return {};
    }
    const SearchProfile profile = profiles.profile(producer);
    QStringList addresses;
    // Addresses are tried largest template first; a template without "*" is used as it stands.
    for (const QString& templateText :
         {profile.imageLarge, profile.imageMiddle, profile.imageSmall}) {
        addresses.append(withNumber(templateText, articleNumber));
    }
    addresses.append(pagePictureLink);
    for (const QString& address : addresses) {
        if (address.isEmpty()) {
            continue;
        }
        if (context.cancelled()) {
            return {};
        }
        Status status = Status::success();
        const QString file = DownloadToTempFile(address, folder, context, &status);
        // Only a file that cannot be created ends the search, since every later address would use
        // a file in the same folder. A failed download moves on to the next address.
        if (!status) {
            if (error) {
                *error = status;
            }
            return {};
        }
        if (!file.isEmpty()) {
            return file;
        }
    }
    return {};
}

void removeDownloadFiles(const QString& folder)
{
    // QDir filters ignore letter case by default, so the match is checked again below with exact
    // case.
    const QFileInfoList files = QDir(folder).entryInfoList(
        {kDownloadBaseName + u'*'}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& info : files) {
        // Links and other non-files are skipped as well, so nothing outside the folder's own files
        // is removed.
        if (info.isSymLink() || !info.isFile() || !info.fileName().startsWith(kDownloadBaseName)) {
            continue;
        }
        QFile::remove(info.absoluteFilePath());
    }
}

} // namespace vm
