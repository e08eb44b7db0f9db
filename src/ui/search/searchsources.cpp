/*
 * Provides two page sources for the search. HttpClientSource fetches an address through its HTTP
 * client, into memory or into a file. BrowserPageSource drives a hidden WebBrowser that is created
 * by its first navigate or post. Before acting, its methods except stop ask the cancelled
 * callback, and they act only while it returns false, returning false or nothing otherwise. The
 * methods that read or drive a loaded page return nothing until the browser exists, and their
 * waits are bounded by m_waitMs.
 */
#include "ui/search/searchsources.h"

#include "platform/httpclient.h"
#include "platform/webbrowser.h"

#include <QDeadlineTimer>
#include <QUrl>
#include <QWidget>

namespace vm {

namespace {

QUrl addressUrl(const QString& address)
{
    // Surrounding spaces are dropped, and tolerant mode accepts addresses with characters that are
    // not escaped.
    return QUrl(address.trimmed(), QUrl::TolerantMode);
}

// The content type named in header lines such as
// "Content-Type: application/x-www-form-urlencoded\n\r".
QByteArray contentTypeOf(const QByteArray& headers)
{
    // The header name is matched without regard to case and the value is what follows the first
    // colon; for example "content-type: text/xml\r" gives "text/xml", since trimming removes the
    // carriage return.
    for (QByteArray line : headers.split('\n')) {
        line = line.trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-type") {
            return line.mid(colon + 1).trimmed();
        }
    }
    return "application/x-www-form-urlencoded";
}

} // namespace

Status HttpClientSource::get(const QString& address, qint64 maxBytes, QByteArray& body)
{
    return m_client.get(addressUrl(address), maxBytes, body);
}

Status HttpClientSource::getToFile(const QString& address, qint64 maxBytes, const QString& filePath)
{
    return m_client.getToFile(addressUrl(address), maxBytes, filePath);
}

BrowserPageSource::BrowserPageSource(QWidget* host, std::function<bool()> cancelled)
    : m_host(host)
    , m_cancelled(std::move(cancelled))
    , m_waitMs(WebBrowser::kDefaultWaitMs)
{}

WebBrowser* BrowserPageSource::ensureBrowser()
{
    // Created once as a hidden child of the host window and reused for every later page.
    if (!m_browser) {
        m_browser = new WebBrowser(m_host);
        m_browser->setObjectName(QStringLiteral("WebBrowser1"));
        m_browser->hide();
    }
    return m_browser;
}

void BrowserPageSource::navigate(const QString& address)
{
    if (!m_cancelled()) {
        ensureBrowser()->navigate(address);
    }
}

void BrowserPageSource::post(const QString& address, const QByteArray& body,
                             const QByteArray& extraHeaders)
{
    if (!m_cancelled()) {
        ensureBrowser()->post(WebBrowser::urlFor(address), body, contentTypeOf(extraHeaders));
    }
}

bool BrowserPageSource::submitForm(int index)
{
    if (!m_browser || m_cancelled()) {
        return false;
    }
    return m_browser->submitForm(index, m_waitMs);
}

void BrowserPageSource::refresh()
{
    if (m_browser && !m_cancelled()) {
        m_browser->refresh();
    }
}

bool BrowserPageSource::waitUntilReady()
{
    if (!m_browser) {
        // With no browser there is nothing to wait for, so the source counts as ready unless
        // cancelled.
        return !m_cancelled();
    }
    // Short slices, so that a cancel ends the wait at once.
    const QDeadlineTimer deadline(m_waitMs);
    while (m_browser && m_browser->busy()) {
        if (m_cancelled() || deadline.hasExpired()) {
            return false;
        }
        // Each wait lasts 50 ms at most; the deadline bounds the whole loop at m_waitMs.
        m_browser->waitUntilReady(50);
    }
    return m_browser && !m_cancelled();
}

QStringList BrowserPageSource::links()
{
    if (!m_browser || m_cancelled()) {
        return {};
    }
    // A failed or timed-out read gives an empty list.
    return m_browser->links(m_waitMs).value_or(QStringList());
}

QString BrowserPageSource::documentHtml()
{
    // A page that did not load shows the browser's own error page: no
    // document of the producer's.
    if (!m_browser || m_cancelled() || !m_browser->lastLoadOk()) {
        return {};
    }
    return m_browser->html(m_waitMs).value_or(QString());
}

void BrowserPageSource::stop()
{
    // Unlike the other steps, stop does not check for cancellation, so it still stops a load after
    // a cancel.
    if (m_browser) {
        m_browser->stop();
    }
}

} // namespace vm
