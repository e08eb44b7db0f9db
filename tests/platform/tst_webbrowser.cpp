/*
 * Tests WebBrowser against a local TestServer that is created fresh for every test function, so
 * each test sees only its own recorded requests. The browser is driven through navigate, post,
 * navigateBlank and the form helpers. waitUntilReady then blocks until the load ends or its
 * timeout runs out. Only after that are html, links, lastLoadOk and the server's request log
 * checked. The cases cover address parsing, reading pages after their scripts ran, posted bodies,
 * form filling, local files, the blank page, and loads that fail or never end.
 */
#include "platform/webbrowser.h"
#include "support/testfiles.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace vm;

namespace {

// Timeout in milliseconds for every load wait and every page read, except the 300 ms wait that
// must run out on /slow.
constexpr int kLoadMs = 20000;

// A small HTTP server on 127.0.0.1: "/page" is a page with a search form and
// links, a POST to "/search" answers with the body it received, "/slow"
// never answers. Every request is recorded.
class TestServer : public QObject {
public:
    // One parsed request: the method and path come from the request line, and the path keeps any
    // query string. The body is exactly Content-Length bytes.
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray contentType;
        QByteArray body;
    };

    TestServer()
    {
        // Several connections may be pending at once, so the loop takes all of them; each socket
        // is read through read() and deletes itself once the peer disconnects.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // With no port given, QTcpServer picks a free one, and url() reads it back through
    // serverPort().
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(m_server.serverPort())
            .arg(QLatin1String(path));
    }
    // The requests to path, favicon requests left aside.
    QList<Request> requests(const QByteArray& path) const
    {
        QList<Request> result;
        for (const Request& r : m_requests) {
            // The comparison is exact, so a path with a query string does not match the bare path.
            if (r.path == path) {
                result.append(r);
            }
        }
        return result;
    }

    QByteArray page() const
    {
        // The first link is relative and the second absolute, so the links check sees whether
        // relative hrefs come back resolved. The closing script rewrites the heading, so only the
        // live document, not the served bytes, contains "geändert".
        return "<html><head><meta charset=\"utf-8\"><title>Suche</title></head><body>"
               "<h1 id=\"state\">geladen</h1>"
               "<a href=\"/artikel/4711\">Artikel</a>"
               "<form method=\"post\" action=\"/search\">"
               "<input name=\"query\"><input type=\"submit\" name=\"submit\" value=\"Suchen\">"
               "</form>"
               "<a href=\"" +
               url("/artikel/0815").toUtf8() +
               "\">Noch ein Artikel</a>"
               "<script>document.getElementById('state').textContent = 'geändert';</script>"
               "</body></html>";
    }

private:
    void read(QTcpSocket* socket)
    {
        // Data may arrive in several chunks, so bytes pile up per socket until a whole request is
        // there.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        // A request line such as "POST /search HTTP/1.1" yields method "POST" and path "/search";
        // value() gives empty arrays for a short line instead of going out of range.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        Request request{first.value(0), first.value(1), {}, {}};
        qsizetype length = 0;
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            // Lines were split on '\n' alone; trimming drops the leftover '\r', and lowering makes
            // the header name match in any case.
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                length = value.toLongLong();
            } else if (name == "content-type") {
                request.contentType = value;
            }
        }
        // The body starts after the four bytes of the blank line. For example, headers ending at
        // 120 with Content-Length 18 need 142 buffered bytes; until then the read waits for more
        // data.
        if (buffer.size() < headerEnd + 4 + length) {
            return;
        }
        request.body = buffer.mid(headerEnd + 4, length);
        // Dropping the buffer once the request is complete makes each socket yield one recorded
        // request.
        m_buffers.remove(socket);
        m_requests.append(request);

        // The request is logged, but no answer is written and the socket stays open, which keeps
        // the browser's load pending.
        if (request.path == "/slow") {
            return;
        }
        QByteArray status = "200 OK";
        QByteArray content;
        if (request.path == "/page") {
            content = page();
        } else if (request.path == "/search" && request.method == "POST") {
            // The posted body is echoed verbatim, so the tests can find its exact bytes in the
            // result page.
            content = "<html><body><p>Ergebnis f&uuml;r " + request.body + "</p></body></html>";
        } else {
            status = "404 Not Found";
            content = "<html><body>nicht da</body></html>";
        }
        // Connection: close plus disconnectFromHost gives each request its own connection, which
        // matches read() parsing one request per socket.
        socket->write("HTTP/1.1 " + status +
                      "\r\nContent-Type: text/html; charset=utf-8\r\n"
                      "Content-Length: " +
                      QByteArray::number(content.size()) + "\r\nConnection: close\r\n\r\n" +
                      content);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
};

} // namespace

class TestWebBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void addressForATextOrAFile_data();
    void addressForATextOrAFile();
    void loadsAPageAndReadsItBack();
    void postsABody_data();
    void postsABody();
    void fillsAndSubmitsAFormOfThePage();
    void showsLocalFilesAndTheBlankPage();
    void failedAndEndlessLoadsEnd();

private:
    TestServer* m_server = nullptr;
    WebBrowser* m_browser = nullptr;
};

void TestWebBrowser::init()
{
    m_server = new TestServer;
    QVERIFY(m_server->listen());
    m_browser = new WebBrowser;
    m_browser->resize(640, 480);
    m_browser->show();
}

void TestWebBrowser::cleanup()
{
    // If init stopped at the listen check, m_browser is still null here, and deleting null does
    // nothing.
    delete m_browser;
    m_browser = nullptr;
    delete m_server;
    m_server = nullptr;
}

void TestWebBrowser::addressForATextOrAFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QUrl>("url");

    // Empty text maps to the blank page.
    QTest::newRow("empty") << "" << QUrl(QStringLiteral("about:blank"));
    QTest::newRow("blank page") << "about:blank" << QUrl(QStringLiteral("about:blank"));
    QTest::newRow("local file") << "/daten/Ersatzteile BR 01.pdf"
                                << QUrl::fromLocalFile(
                                       QStringLiteral("/daten/Ersatzteile BR 01.pdf"));
    QTest::newRow("blanks around a file")
        << "  /daten/a.pdf " << QUrl::fromLocalFile(QStringLiteral("/daten/a.pdf"));
    QTest::newRow("address") << "https://example.com/et/4711.pdf?x=1"
                             << QUrl(QStringLiteral("https://example.com/et/4711.pdf?x=1"));
    // Text without a scheme gets http prepended.
    QTest::newRow("address without scheme")
        << "www.example.com/et/4711.pdf"
        << QUrl(QStringLiteral("http://www.example.com/et/4711.pdf"));
}

void TestWebBrowser::addressForATextOrAFile()
{
    QFETCH(QString, text);
    QFETCH(QUrl, url);
    QCOMPARE(WebBrowser::urlFor(text), url);
}

void TestWebBrowser::loadsAPageAndReadsItBack()
{
    // The spy counts how many loads really finished, and with what result.
    QSignalSpy finished(m_browser, &QWebEngineView::loadFinished);
    const QString address = m_server->url("/page");
    m_browser->navigate(address);
    // busy and shows must already hold right after navigate, before the event loop has run the
    // load.
    QVERIFY(m_browser->busy());
    QVERIFY(m_browser->shows(address));

    QVERIFY(m_browser->waitUntilReady(kLoadMs));
    QVERIFY(!m_browser->busy());
    QVERIFY2(m_browser->lastLoadOk(), qPrintable(m_browser->lastLoadError()));
    // Exactly one loadFinished, carrying true, means no second load happened.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), true);

    // The live document, as its script left it.
    const std::optional<QString> html = m_browser->html(kLoadMs);
    QVERIFY(html);
    QVERIFY2(html->contains(QStringLiteral("<h1 id=\"state\">geändert</h1>")), qPrintable(*html));
    QVERIFY(html->contains(QStringLiteral("name=\"query\"")));

    const std::optional<QStringList> links = m_browser->links(kLoadMs);
    QVERIFY(links);
    // Both links come back absolute and in document order, with the relative "/artikel/4711"
    // resolved against the page address.
    QCOMPARE(*links, (QStringList{m_server->url("/artikel/4711"), m_server->url("/artikel/0815")}));
    // Reading html and links must not fetch the page again.
    QCOMPARE(m_server->requests("/page").size(), 1);
}

void TestWebBrowser::postsABody_data()
{
    QTest::addColumn<QByteArray>("contentType");

    // An empty value selects the two-argument overload, which must send the form content type.
    QTest::newRow("form") << QByteArray();
    QTest::newRow("other type") << QByteArray("text/plain");
}

void TestWebBrowser::postsABody()
{
    QFETCH(QByteArray, contentType);

    const QByteArray body = "query=BR%2001%2F12";
    if (contentType.isEmpty()) {
        m_browser->post(QUrl(m_server->url("/search")), body);
    } else {
        m_browser->post(QUrl(m_server->url("/search")), body, contentType);
    }
    QVERIFY(m_browser->busy());
    QVERIFY(m_browser->waitUntilReady(kLoadMs));

    const QList<TestServer::Request> posts = m_server->requests("/search");
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts.first().method, QByteArray("POST"));
    QCOMPARE(posts.first().body, body);
    QCOMPARE(posts.first().contentType,
             contentType.isEmpty() ? QByteArray("application/x-www-form-urlencoded") : contentType);
    const std::optional<QString> html = m_browser->html(kLoadMs);
    QVERIFY(html);
    // The server's echo shows the body arrived unchanged and the result page was loaded.
    QVERIFY2(html->contains(QStringLiteral("Ergebnis für query=BR%2001%2F12")), qPrintable(*html));
}

void TestWebBrowser::fillsAndSubmitsAFormOfThePage()
{
    m_browser->navigate(m_server->url("/page"));
    QVERIFY(m_browser->waitUntilReady(kLoadMs));

    // The value holds a blank, an umlaut, an ampersand and a quote, so the encoding of each is
    // checked in the posted body.
    QVERIFY(m_browser->setFormField(QStringLiteral("query"), QStringLiteral("36 ä&\"x"), kLoadMs));
    QVERIFY(!m_browser->setFormField(QStringLiteral("missing"), QStringLiteral("1"), kLoadMs));
    // The page has only form 0, so index 1 fails and starts no load, which keeps busy false.
    QVERIFY(!m_browser->submitForm(1, kLoadMs));
    QVERIFY(!m_browser->busy());

    // The form has a field named "submit", which hides the form's own method.
    QVERIFY(m_browser->submitForm(0, kLoadMs));
    QVERIFY(m_browser->waitUntilReady(kLoadMs));
    const QList<TestServer::Request> posts = m_server->requests("/search");
    QCOMPARE(posts.size(), 1);
    // Form encoding turns the blank into '+', the umlaut into its UTF-8 bytes, and '&' and '"'
    // into percent escapes.
    QCOMPARE(posts.first().body, QByteArray("query=36+%C3%A4%26%22x"));
    const std::optional<QString> html = m_browser->html(kLoadMs);
    QVERIFY(html && html->contains(QStringLiteral("Ergebnis für query=36")));
}

void TestWebBrowser::showsLocalFilesAndTheBlankPage()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Ersatzteile 4711.html"));
    test::writeBytes(file, "<html><body><p>Explosionszeichnung</p></body></html>");

    m_browser->navigate(file);
    QVERIFY(m_browser->waitUntilReady(kLoadMs));
    QVERIFY2(m_browser->lastLoadOk(), qPrintable(m_browser->lastLoadError()));
    QVERIFY(m_browser->lastLoadError().isEmpty());
    // shows accepts the same local path that navigate was given.
    QVERIFY(m_browser->shows(file));
    std::optional<QString> html = m_browser->html(kLoadMs);
    QVERIFY(html && html->contains(QStringLiteral("Explosionszeichnung")));

    m_browser->navigateBlank();
    QVERIFY(m_browser->waitUntilReady(kLoadMs));
    QCOMPARE(m_browser->address(), QUrl(QStringLiteral("about:blank")));
    QVERIFY(!m_browser->shows(file));
    html = m_browser->html(kLoadMs);
    QVERIFY(html);
    QVERIFY(!html->contains(QStringLiteral("Explosionszeichnung")));
    // On the blank page links yields an empty list rather than nullopt, so a page without links
    // differs from a failed read.
    QCOMPARE(m_browser->links(kLoadMs), std::optional<QStringList>(QStringList()));
}

void TestWebBrowser::failedAndEndlessLoadsEnd()
{
    // A refused connection: the load ends, as a failure.
    QTcpServer closed;
    // The port is closed again right away, so a connection to it is refused.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    m_browser->navigate(QStringLiteral("http://127.0.0.1:%1/weg").arg(port));
    QVERIFY(m_browser->waitUntilReady(kLoadMs));
    QVERIFY(!m_browser->lastLoadOk());
    QVERIFY2(m_browser->lastLoadError().contains(QLatin1String("CONNECTION_REFUSED")),
             qPrintable(m_browser->lastLoadError()));

    // A server that never answers: the wait gives up in time.
    m_browser->navigate(m_server->url("/slow"));
    QElapsedTimer elapsed;
    elapsed.start();
    // The short wait must return false by itself, well inside the 5000 ms bound, and not hang
    // until the server answers.
    QVERIFY(!m_browser->waitUntilReady(300));
    QVERIFY(elapsed.elapsed() < 5000);
    // The log shows the request did reach the server; that load is still running, so busy stays
    // true.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests("/slow").size(), 1, kLoadMs);
    QVERIFY(m_browser->busy());

    // The next navigation takes over.
    m_browser->navigateBlank();
    QVERIFY(m_browser->waitUntilReady(kLoadMs));
    QVERIFY(!m_browser->busy());
    QCOMPARE(m_browser->address(), QUrl(QStringLiteral("about:blank")));
}

QTEST_MAIN(TestWebBrowser)
#include "tst_webbrowser.moc"
