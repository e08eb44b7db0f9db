#pragma once

#include "common/status.h"
#include "search/searchprofile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace vm {

// The web side of the article search works on two sources that the platform
// provides: plain HTTP requests and an embedded browser that can run a page's
// scripts. Both keep every wait bounded and fail once their time is up or the
// user cancelled, so a dead server never holds the search.

// Largest page and picture the search accepts.
inline constexpr qint64 kMaxPageBytes = 10 * 1024 * 1024;
inline constexpr qint64 kMaxPictureBytes = 50 * 1024 * 1024;

class HttpSource {
public:
    virtual ~HttpSource() = default;
    // GET of address; the body of a successful answer (status 2xx). An error
    // status, a refused or broken connection, a time-out, a body larger than
    // maxBytes or a cancel is a failure whose message names the address.
    virtual Status get(const QString& address, qint64 maxBytes, QByteArray& body) = 0;
    // The same, writing the body into filePath (created or emptied first).
    // After a failure the file may hold part of the body.
    virtual Status getToFile(const QString& address, qint64 maxBytes, const QString& filePath) = 0;
};

class PageSource {
public:
    virtual ~PageSource() = default;
    virtual void navigate(const QString& address) = 0;
    // Posts body (its bytes, nothing appended) with the extra header lines.
    virtual void post(const QString& address, const QByteArray& body,
                      const QByteArray& extraHeaders) = 0;
    // Submits form number index (from 0, document order); false when there
    // is no document or no such form.
    virtual bool submitForm(int index) = 0;
    virtual void refresh() = 0;
    // Waits until the source is no longer busy; false when the bounded wait
    // ran out or the user cancelled.
    virtual bool waitUntilReady() = 0;
    // The full addresses of the current document's links in document order.
    virtual QStringList links() = 0;
    // The current document as HTML, or empty when it cannot be had.
    virtual QString documentHtml() = 0;
};

// What the search needs besides its sources: whether the user cancelled, a
// line naming the step for the window, and a chance for the window to
// process its events between the steps.
struct SearchContext {
    HttpSource& http;
    PageSource& pages;
    std::function<bool()> cancelled = [] { return false; };
    std::function<void(const QString& step)> progress = [](const QString&) {};
    std::function<void()> processEvents = [] {};
};

// A choice box of the search window: its entries, its selection (-1: none)
// and the text it shows (an editable box may show a text that is no entry).
struct SearchChoice {
    QStringList entries;
    int selected = -1;
    QString text;

    void select(int index);   // selects and shows the entry; -1 clears both
    void clearSelection();    // a selected entry is dropped with its text
    // Selects the first entry equal to text, letter case ignored; without one
    // the box has no selection (and shows nothing) and the result is false.
    bool selectText(const QString& text);
    std::optional<QString> selectedEntry() const;
};

// The search result fields of the search window while the page is read.
struct SearchFields {
    SearchChoice art;
    SearchChoice company;
    SearchChoice epoch;   // entries: catalogueEpochs()
    SearchChoice scale;   // entries: catalogueScales()
    SearchChoice decoder;
    QString series;
    QString years;
    int length = 0;
    QString description;  // plain text
    bool pictureCleared = false; // the window empties its picture view
    QString pictureLink;  // the article picture's address in the page
    QString pictureFile;  // the result picture file, or empty
    bool pictureIsDownload = false;
};

// Any field holds a value: a selection in kind, company, epoch, scale or
// decoder, a length above 0, a series, years or description, or a picture.
bool HasSearchResult(const SearchFields& fields);

// Fills the fields from an article page (CR and LF already blanks): scale,
// epoch, length, description, series, kind, railway company, decoder and the
// picture link, each by the profile's pattern and the fixed keywords. With
// clear, the fields are emptied first (the decoder keeps its selection).
void FillFromPage(QStringView page, const SearchProfile& profile, const QString& articleNumber,
                  const QString& pageAddress, bool clear, SearchFields& fields);

// A fetched page as text: UTF-8 when the bytes are valid UTF-8 and give a
// text, else Windows-1252.
QString decodeFetchedPage(const QByteArray& bytes);

// The result links of a search engine page, in order, cut as the search
// needs them: after "Suchergebnisse" the "a href=\"" links, else the
// "href=\"/url?" ones; encoded "=", "?", "&" decoded, a cache prefix dropped,
// an address cut after its first ".html".
QStringList searchEngineLinks(QStringView page);

// The first result of a search engine query page; "about:blank" when the
// page is empty or says it found nothing; the address itself when no link.
QString FirstSearchEngineLink(const QString& address, SearchContext& context);

// The browser's page for an address: navigate, wait, refresh, the document.
QString BrowserPageHtml(const QString& address, SearchContext& context);

// Runs the "FINDCMD" commands of a profile on its "FINDPAGE" ("*" replaced by
// the number) and returns the article page's address found by "GETLINK", or
// empty.
QString RunFindCommands(const SearchProfile& profile, const QString& articleNumber,
                        SearchContext& context);

// Finds, fetches and reads a producer's article page into fields: false when
// the profiles do not exist, the producer has no "FINDPAGE", no address or
// page came, the page lacks the article number, or the user cancelled.
bool ExtractArticleDetails(const SearchProfiles& profiles, const QString& producer,
                           const QString& articleNumber, bool clear, SearchFields& fields,
                           SearchContext& context,
                           const std::function<void(const QString& page)>& debugPage = {});

// The extension of an address: from its last "." to the end, unless a "\" or
// ":" follows that "."; else empty.
QString addressExtension(const QString& address);
// The temporary download file for an address, in folder: "Velmarotte$$$"
// followed by the address's extension (cut to what a file name may hold).
QString downloadFilePath(const QString& folder, const QString& address);

// Downloads address into its temporary download file in folder: the file's
// full path, or empty when the address is empty or the download failed. A
// file that cannot be created gives a failure in error.
QString DownloadToTempFile(const QString& address, const QString& folder, SearchContext& context,
                           Status* error = nullptr);

// The producer's picture by the templates "IMAGE_LARGE", "IMAGE_MIDDLE",
// "IMAGE_SMALL" ("*" replaced by the number), then the page's picture link:
// the first download that worked, or empty.
QString FetchProducerPicture(const SearchProfiles& profiles, const QString& producer,
                             const QString& articleNumber, const QString& pagePictureLink,
                             const QString& folder, SearchContext& context,
                             Status* error = nullptr);

// Removes the temporary download files left in folder.
void removeDownloadFiles(const QString& folder);

} // namespace vm
