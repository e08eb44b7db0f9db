#pragma once

#include "search/websearch.h"

#include <QPointer>
#include <functional>

class QWidget;

namespace vm {

class HttpClient;
class WebBrowser;

// The article search's HTTP requests, made by the program's HTTP client.
class HttpClientSource : public HttpSource {
public:
    explicit HttpClientSource(HttpClient& client)
        : m_client(client)
    {}

    Status get(const QString& address, qint64 maxBytes, QByteArray& body) override;
    Status getToFile(const QString& address, qint64 maxBytes, const QString& filePath) override;

private:
    HttpClient& m_client;
};

// The article search's pages in an embedded browser that stays hidden. The
// browser is made on the first request, so a search that needs none never
// starts the browser engine. Every wait ends after its bound, or at once when
// cancelled() says so.
class BrowserPageSource : public PageSource {
public:
    BrowserPageSource(QWidget* host, std::function<bool()> cancelled);

    void navigate(const QString& address) override;
    void post(const QString& address, const QByteArray& body,
              const QByteArray& extraHeaders) override;
    bool submitForm(int index) override;
    void refresh() override;
    bool waitUntilReady() override;
    QStringList links() override;
    QString documentHtml() override;

    // Stops a load under way (the user cancelled the search).
    void stop();
    // The browser, when one was made.
    WebBrowser* browser() const { return m_browser; }
    // The longest wait for one page.
    void setWaitLimit(int ms) { m_waitMs = ms; }

private:
    WebBrowser* ensureBrowser();

    QWidget* m_host;
    std::function<bool()> m_cancelled;
    QPointer<WebBrowser> m_browser;
    int m_waitMs;
};

} // namespace vm
