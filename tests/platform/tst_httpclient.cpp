/*
 * Tests HttpClient against LocalHttpServer, a loopback server whose answers are set per path with
 * serve() and which records every request it receives. get() returns only when the request has
 * ended, but timers still fire meanwhile, so a test can call busy(), abort(), nested requests or
 * even delete the client during a request. init() gives each test a fresh server and temporary
 * folder, and cleanup() deletes them. The tests check bodies and size limits, the text of each
 * failure (which must name the address), time-outs, headers and cookies, downloads into files, and
 * which addresses are accepted. The last test checks the server itself.
 */
#include "platform/httpclient.h"
#include "support/localhttpserver.h"
#include "support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vm;
using Response = vmtest::LocalHttpServer::Response;

// Lets Response be used as a QTest data column and read with QFETCH.
Q_DECLARE_METATYPE(Response)

namespace {

// Far above the short time-outs the tests set, far below the defaults: a
// request that ends within it ended by the time-out the test asked for.
constexpr qint64 kGenerousMs = 10000;

// The limit of the downloads into files.
constexpr qint64 kFileLimit = 1024 * 1024;

// A plain answer with the given status and body; every other field keeps Response's default.
Response page(const QByteArray& body, int status = 200)
{
    Response response;
    response.status = status;
    response.body = body;
    return response;
}

// An answer whose bytes the server makes up; the rows expect them all to be 'x'. Without
// Content-Length the client cannot know the size in advance.
Response generated(qint64 bytes, bool contentLength = true)
{
    Response response;
    response.contentType = "application/octet-stream";
    response.generatedBytes = bytes;
    response.contentLength = contentLength;
    return response;
}

// A 302 pointing at location, with an optional Set-Cookie so that a cookie arrives with the
// redirect itself.
Response redirect(const QByteArray& location, const QByteArray& cookie = {})
{
    Response response = page({}, 302);
    response.headers.append({"Location", location});
    if (!cookie.isEmpty()) {
        response.headers.append({"Set-Cookie", cookie});
    }
    return response;
}

} // namespace

class TestHttpClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void deadOrSilentServersFail_data();
    void deadOrSilentServersFail();
    void abortEndsTheRequestAndNestedCallsAreRefused();
    void destroyingTheClientEndsTheRequest();
    void sendsAcceptHeaderAgentAndCookies();
    void getToFile_data();
    void getToFile();
    void addresses_data();
    void addresses();
    void localServerRoutesAndRecordsRequests();

private:
    vmtest::LocalHttpServer* m_server = nullptr;
    QTemporaryDir* m_dir = nullptr;
};

void TestHttpClient::init()
{
    // listen() opens the server, whose url() then builds addresses for the tests. /neu is served
    // in every test as the target of the redirect rows.
    m_server = new vmtest::LocalHttpServer;
    QVERIFY(m_server->listen());
    m_server->serve(QStringLiteral("/neu"), page("Ziel erreicht"));
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TestHttpClient::cleanup()
{
    // Both objects are made again in init(), so every test starts with an empty request record and
    // an empty folder.
    delete m_server;
    m_server = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

// Each row's answer is served at "/frage"; "/neu" answers "Ziel erreicht".
void TestHttpClient::answers_data()
{
    QTest::addColumn<Response>("response");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("messagePart");

    const QByteArray html = "<html><body>Lok BR 218</body></html>";
    QTest::newRow("200 with body") << page(html) << qint64(1000) << true << html << QString();
    QTest::newRow("200 empty") << page({}) << qint64(1000) << true << QByteArray() << QString();
    // A body of exactly maxBytes is accepted and the one-byte-over row below is refused, so the
    // limit is inclusive.
    QTest::newRow("body exactly at the limit")
        << generated(1000) << qint64(1000) << true << QByteArray(1000, 'x') << QString();
    // 3 MiB sent without Content-Length arrives over many reads, and every piece must be kept.
    QTest::newRow("large body in pieces")
        << generated(3 * 1024 * 1024, false) << qint64(10 * 1024 * 1024) << true
        << QByteArray(3 * 1024 * 1024, 'x') << QString();
    QTest::newRow("redirect to 200")
        << redirect("/neu") << qint64(1000) << true << QByteArray("Ziel erreicht") << QString();

    QTest::newRow("404") << page("nicht da", 404) << qint64(1000) << false << QByteArray()
                         << QStringLiteral("404 (Not Found)");
    QTest::newRow("500") << page("kaputt", 500) << qint64(1000) << false << QByteArray()
                         << QStringLiteral("500");
    // /frage redirects to itself, so the client has to give up with an error.
    QTest::newRow("endless redirect") << redirect("/frage") << qint64(1000) << false << QByteArray()
                                      << QStringLiteral("zu oft weiter");
    // Refused on the Content-Length header; the message writes 1000 with a thousands separator.
    QTest::newRow("Content-Length above the limit")
        << generated(5 * 1024 * 1024) << qint64(1000) << false << QByteArray()
        << QStringLiteral("größer als 1.000 Bytes");
    // Without Content-Length the client has to count the bytes as they arrive and stop at the
    // limit.
    QTest::newRow("streamed body above the limit, no Content-Length")
        << generated(5 * 1024 * 1024, false) << qint64(1000) << false << QByteArray()
        << QStringLiteral("größer als 1.000 Bytes");
    QTest::newRow("one byte above the limit, no Content-Length")
        << generated(1001, false) << qint64(1000) << false << QByteArray()
        << QStringLiteral("größer als 1.000 Bytes");

    Response broken = page("kurz");
    broken.contentLength = false;
    // With the automatic header turned off, this header promises 1000 bytes but only four are sent
    // before the connection closes, and the client must report the cut.
    broken.headers.emplaceBack("Content-Length", "1000");
    QTest::newRow("connection closed within the body")
        << broken << qint64(5000) << false << QByteArray() << QStringLiteral("getrennt");
}

void TestHttpClient::answers()
{
    QFETCH(Response, response);
    QFETCH(qint64, maxBytes);
    QFETCH(bool, ok);
    QFETCH(QByteArray, body);
    QFETCH(QString, messagePart);

    m_server->serve(QStringLiteral("/frage"), response);
    HttpClient client;
    const QString address = m_server->url(QStringLiteral("/frage"));
    // Preset so that a failure can be seen emptying the buffer and a success replacing it.
    QByteArray received = "vorher";
    const Status status = client.get(QUrl(address), maxBytes, received);

    QCOMPARE(status.ok(), ok);
    // busy() is false again once get() has returned, whatever the outcome.
    QCOMPARE(client.busy(), false);
    if (ok) {
        QCOMPARE(received.size(), body.size());
        QCOMPARE(received, body);
    } else {
        QVERIFY(received.isEmpty());
        // Every failure message names the requested address.
        QVERIFY2(status.message().contains(address), qPrintable(status.message()));
        QVERIFY2(status.message().contains(messagePart), qPrintable(status.message()));
    }
}

void TestHttpClient::deadOrSilentServersFail_data()
{
    QTest::addColumn<bool>("portClosed");
    QTest::addColumn<Response>("response");
    QTest::addColumn<QString>("messagePart");

    Response silent;
    silent.neverAnswer = true;
    QTest::newRow("refused port") << true << Response() << QStringLiteral("abgelehnt");
    QTest::newRow("server never answers")
        << false << silent << QStringLiteral("0,3 Sekunden lang nichts gesendet");
}

void TestHttpClient::deadOrSilentServersFail()
{
    QFETCH(bool, portClosed);
    QFETCH(Response, response);
    QFETCH(QString, messagePart);

    QString address;
    if (portClosed) {
        // This server only reserves a free port. It is destroyed at the end of the block, so
        // nothing listens there when the client connects.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        address = QStringLiteral("http://127.0.0.1:%1/frage").arg(closed.serverPort());
    } else {
        m_server->serve(QStringLiteral("/frage"), response);
        address = m_server->url(QStringLiteral("/frage"));
    }

    HttpClient client;
    // With 300 ms time-outs a silent server fails quickly; the message states them as 0,3 seconds.
    client.setTimeouts(300, 300);
    QElapsedTimer elapsed;
    elapsed.start();
    QByteArray body;
    const Status status = client.get(QUrl(address), 1000, body);

    QVERIFY(!status.ok());
    QVERIFY2(elapsed.elapsed() < kGenerousMs, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY2(status.message().contains(address), qPrintable(status.message()));
    QVERIFY2(status.message().contains(messagePart), qPrintable(status.message()));
    QVERIFY(!client.busy());
}

void TestHttpClient::abortEndsTheRequestAndNestedCallsAreRefused()
{
    Response silent;
    silent.neverAnswer = true;
    m_server->serve(QStringLiteral("/still"), silent);
    m_server->serve(QStringLiteral("/seite"), page("Seite"));
    const QUrl stillUrl(m_server->url(QStringLiteral("/still")));
    const QUrl pageUrl(m_server->url(QStringLiteral("/seite")));

    HttpClient client; // default time-outs: only abort() ends the request soon
    bool busyMeanwhile = false;
    std::optional<Status> nested;
    std::optional<Status> nestedToFile;
    const QString filePath = QDir(m_dir->path()).filePath(QStringLiteral("bild.jpg"));
    // Existing contents that the refused getToFile must leave unchanged.
    vm::test::writeBytes(filePath, "in Arbeit");
    QByteArray nestedBody = "vorher";
    // Fires while the get() below waits on /still: it records busy(), tries both kinds of nested
    // request, then aborts the outer one.
    QTimer::singleShot(200, &client, [&] {
        busyMeanwhile = client.busy();
        nested = client.get(pageUrl, 1000, nestedBody);
        nestedToFile = client.getToFile(pageUrl, 1000, filePath);
        client.abort();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    QByteArray body;
    const Status status = client.get(stillUrl, 1000, body);

    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains(QStringLiteral("Abgebrochen.")),
             qPrintable(status.message()));
    QVERIFY(elapsed.elapsed() < kGenerousMs);
    QVERIFY(busyMeanwhile);
    QVERIFY(nested.has_value());
    QVERIFY(!nested->ok());
    QVERIFY2(nested->message().contains(QStringLiteral("noch eine Anfrage")),
             qPrintable(nested->message()));
    QVERIFY(nestedBody.isEmpty());
    QVERIFY(nestedToFile.has_value());
    QVERIFY(!nestedToFile->ok());
    QCOMPARE(vm::test::readBytes(filePath), QByteArray("in Arbeit"));
    // The nested requests were refused before anything was sent.
    QVERIFY(m_server->requests(QStringLiteral("/seite")).isEmpty());
    QVERIFY(!client.busy());

    // The client serves the next request as usual; abort() without a request
    // does nothing.
    client.abort();
    QVERIFY(client.get(pageUrl, 1000, body).ok());
    QCOMPARE(body, QByteArray("Seite"));
}

void TestHttpClient::destroyingTheClientEndsTheRequest()
{
    Response silent;
    silent.neverAnswer = true;
    m_server->serve(QStringLiteral("/still"), silent);

    auto* client = new HttpClient;
    // Deletes the client from inside its own running get(); the pointer is captured by reference
    // so the null written here can be checked afterwards.
    QTimer::singleShot(100, [&client] {
        delete client;
        client = nullptr;
    });
    QByteArray body;
    const Status status = client->get(QUrl(m_server->url(QStringLiteral("/still"))), 1000, body);

    // get() still returned, with an aborted status, after its object was deleted.
    QCOMPARE(client, nullptr);
    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains(QStringLiteral("Abgebrochen.")),
             qPrintable(status.message()));
}

void TestHttpClient::sendsAcceptHeaderAgentAndCookies()
{
    Response withCookie = page("Willkommen");
    // Path=/ makes the cookie apply to every path on the server.
    withCookie.headers.emplaceBack("Set-Cookie", "sitzung=4711; Path=/");
    m_server->serve(QStringLiteral("/anmelden"), withCookie);
    m_server->serve(QStringLiteral("/umweg"), redirect("/neu", "umweg=ja; Path=/"));
    m_server->serve(QStringLiteral("/katalog"), page("Katalog"));

    HttpClient client;
    QByteArray body;
    QVERIFY(client.get(QUrl(m_server->url(QStringLiteral("/anmelden"))), 1000, body).ok());
    QVERIFY(client.get(QUrl(m_server->url(QStringLiteral("/katalog?seite=2"))), 1000, body).ok());
    QCOMPARE(body, QByteArray("Katalog"));
    // A cookie set by a redirect goes with the request it leads to.
    QVERIFY(client.get(QUrl(m_server->url(QStringLiteral("/umweg"))), 1000, body).ok());

    const QList<vmtest::LocalHttpServer::Request> first =
        m_server->requests(QStringLiteral("/anmelden"));
    QCOMPARE(first.size(), 1);
    QCOMPARE(first[0].method, QByteArray("GET"));
    // The first request carries a fixed Accept value and a User-Agent with a fixed prefix.
    QCOMPARE(first[0].header("Accept"), QByteArray("text/html, */*"));
    QVERIFY2(first[0].header("User-Agent").startsWith("Velmarotte/"),
             first[0].header("User-Agent").constData());
    // The first request has no cookie yet.
    QVERIFY(first[0].header("Cookie").isEmpty());

    const QList<vmtest::LocalHttpServer::Request> next =
        m_server->requests(QStringLiteral("/katalog"));
    QCOMPARE(next.size(), 1);
    // The query is sent unchanged as part of the request target.
    QCOMPARE(next[0].target, QByteArray("/katalog?seite=2"));
    QVERIFY2(next[0].header("Cookie").contains("sitzung=4711"), next[0].header("Cookie"));

    const QList<vmtest::LocalHttpServer::Request> target =
        m_server->requests(QStringLiteral("/neu"));
    QCOMPARE(target.size(), 1);
    // The request that followed the redirect carried the cookie set by the redirect.
    QVERIFY2(target[0].header("Cookie").contains("umweg=ja"), target[0].header("Cookie"));

    // The cookies belong to that client.
    HttpClient other;
    QVERIFY(other.get(QUrl(m_server->url(QStringLiteral("/katalog"))), 1000, body).ok());
    // The last /katalog request is the second client's, and it carried no cookie.
    QVERIFY(m_server->requests(QStringLiteral("/katalog")).last().header("Cookie").isEmpty());
}

void TestHttpClient::getToFile_data()
{
    QTest::addColumn<Response>("response");
    QTest::addColumn<QByteArray>("existing"); // the file before; null: no file
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("expected"); // the file after
    QTest::addColumn<qint64>("total");        // the size progress announced
    QTest::addColumn<QString>("messagePart");

    // 300 KiB, below the 1 MiB kFileLimit; tooBig is one byte over the limit.
    const qint64 big = 300 * 1024;
    const qint64 tooBig = kFileLimit + 1;
    QTest::newRow("new file, announced size")
        << generated(big) << QByteArray() << QStringLiteral("bild.jpg") << true
        << QByteArray(big, 'x') << big << QString();
    // A total of -1 in progress means the size was not announced.
    QTest::newRow("new file, size not announced")
        << generated(big, false) << QByteArray() << QStringLiteral("bild.jpg") << true
        << QByteArray(big, 'x') << qint64(-1) << QString();
    // The old 10000-byte file must end up as exactly the four new bytes, with no old bytes left
    // behind them.
    QTest::newRow("longer file emptied first")
        << page("kurz") << QByteArray(10000, 'y') << QStringLiteral("bild.jpg") << true
        << QByteArray("kurz") << qint64(4) << QString();
    // A 404 page must never land in the file; the old contents may remain.
    QTest::newRow("error page not written")
        << page("nicht da", 404) << QByteArray("alt") << QStringLiteral("bild.jpg") << false
        << QByteArray() << qint64(0) << QStringLiteral("404");
    QTest::newRow("above the limit")
        << generated(tooBig, false) << QByteArray() << QStringLiteral("bild.jpg") << false
        << QByteArray() << qint64(0) << QStringLiteral("größer");
    // The missing subfolder is not created, and the message names the path.
    QTest::newRow("folder missing")
        << page("Bild") << QByteArray() << QStringLiteral("fehlt/bild.jpg") << false << QByteArray()
        << qint64(0) << QStringLiteral("fehlt/bild.jpg");
    // The temporary folder itself is given as the target path.
    QTest::newRow("path is a folder")
        << page("Bild") << QByteArray() << QStringLiteral(".") << false << QByteArray() << qint64(0)
        << QStringLiteral("nicht angelegt");
}

void TestHttpClient::getToFile()
{
    QFETCH(Response, response);
    QFETCH(QByteArray, existing);
    QFETCH(QString, fileName);
    QFETCH(bool, ok);
    QFETCH(QByteArray, expected);
    QFETCH(qint64, total);
    QFETCH(QString, messagePart);

    const QString path = QDir(m_dir->path()).filePath(fileName);
    // A null array means no file; an empty but non-null one would write an empty file.
    if (!existing.isNull()) {
        vm::test::writeBytes(path, existing);
    }
    m_server->serve(QStringLiteral("/bild"), response);
    HttpClient client;
    // progress carries the bytes received and the total; the last emission gives the final counts.
    QSignalSpy progress(&client, &HttpClient::progress);
    const Status status =
        client.getToFile(QUrl(m_server->url(QStringLiteral("/bild"))), kFileLimit, path);

    QVERIFY2(status.ok() == ok, qPrintable(status.message()));
    if (ok) {
        QCOMPARE(vm::test::readBytes(path), expected);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(expected.size()));
        QCOMPARE(progress.last().at(1).toLongLong(), total);
    } else {
        QVERIFY2(status.message().contains(messagePart), qPrintable(status.message()));
        if (QFileInfo(path).isFile()) {
            // Never more than the limit, never an error page.
            QVERIFY(QFileInfo(path).size() <= kFileLimit);
            QVERIFY(!vm::test::readBytes(path).contains("nicht da"));
        }
        if (fileName.contains(QLatin1Char('/')) || fileName == QLatin1String(".")) {
            // The file is refused before anything is asked of the server.
            QVERIFY(m_server->requests().isEmpty());
        }
    }
}

void TestHttpClient::addresses_data()
{
    QTest::addColumn<QString>("localFile"); // written with 'content' first when set
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("messagePart");

    // Rows with a local file pass an empty URL, which the test replaces with a file: URL to the
    // written file.
    QTest::newRow("local file") << QStringLiteral("seite.html") << QByteArray("<html>Lok</html>")
                                << QUrl() << true << QString();
    QTest::newRow("local file above the limit")
        << QStringLiteral("gross.html") << QByteArray(2000, 'a') << QUrl() << false
        << QStringLiteral("größer als 1.000 Bytes");
    // Empty content means the file is never written.
    QTest::newRow("missing local file") << QStringLiteral("fehlt.html") << QByteArray() << QUrl()
                                        << false << QStringLiteral("nicht gefunden");
    QTest::newRow("empty address")
        << QString() << QByteArray() << QUrl() << false << QStringLiteral("keine Adresse");
    QTest::newRow("http without host") << QString() << QByteArray() << QUrl("http:///katalog")
                                       << false << QStringLiteral("ungültig");
    QTest::newRow("other scheme") << QString() << QByteArray() << QUrl("ftp://127.0.0.1/katalog")
                                  << false << QStringLiteral("nicht unterstützt");
}

void TestHttpClient::addresses()
{
    QFETCH(QString, localFile);
    QFETCH(QByteArray, content);
    QFETCH(QUrl, url);
    QFETCH(bool, ok);
    QFETCH(QString, messagePart);

    if (!localFile.isEmpty()) {
        const QString path = QDir(m_dir->path()).filePath(localFile);
        if (!content.isEmpty()) {
            vm::test::writeBytes(path, content);
        }
        // A file: URL is read from disk under the same size limit.
        url = QUrl::fromLocalFile(path);
    }
    HttpClient client;
    QByteArray body = "vorher";
    const Status status = client.get(url, 1000, body);

    QVERIFY2(status.ok() == ok, qPrintable(status.message()));
    if (ok) {
        QCOMPARE(body, content);
    } else {
        QVERIFY(body.isEmpty());
        QVERIFY2(status.message().contains(messagePart), qPrintable(status.message()));
    }
    // Only the three refused-address rows have no local file.
    if (localFile.isEmpty()) {
        // An address refused as such leaves the download file alone.
        const QString path = QDir(m_dir->path()).filePath(QStringLiteral("bild.jpg"));
        vm::test::writeBytes(path, "alt");
        const Status toFile = client.getToFile(url, 1000, path);
        // getToFile reports the same reason as get().
        QVERIFY(toFile.message().contains(messagePart));
        QCOMPARE(vm::test::readBytes(path), QByteArray("alt"));
    }
}

// The test server the other tests of the program use: matching on path and
// query before the path alone, files served as they are when asked, and a
// POST body recorded whole.
void TestHttpClient::localServerRoutesAndRecordsRequests()
{
    const QString file = QDir(m_dir->path()).filePath(QStringLiteral("katalog.html"));
    vm::test::writeBytes(file, "erste Fassung");
    m_server->serve(QStringLiteral("/suche"), page("alle"));
    // Both routes share the path /suche; the one with the query wins when the query matches
    // exactly.
    m_server->serve(QStringLiteral("/suche?nr=4711"), page("genau"));
    // The file is read each time it is asked for, so later edits and its removal show up.
    m_server->serveFile(QStringLiteral("/katalog.html"), file, "text/html");

    HttpClient client;
    const auto fetch = [&](const QString& target) {
        QByteArray body;
        const Status status = client.get(QUrl(m_server->url(target)), 1000, body);
        // Status converts to true on success; on failure the message comes back in angle brackets,
        // so a failed comparison shows it.
        return status ? body : QByteArray("<" + status.message().toUtf8() + ">");
    };
    QCOMPARE(fetch(QStringLiteral("/suche?nr=4711")), QByteArray("genau"));
    // A different query falls back to the route for the path alone.
    QCOMPARE(fetch(QStringLiteral("/suche?nr=1")), QByteArray("alle"));
    vm::test::writeBytes(file, "zweite Fassung");
    QCOMPARE(fetch(QStringLiteral("/katalog.html")), QByteArray("zweite Fassung"));
    // A path without a route gives 404.
    QVERIFY(fetch(QStringLiteral("/fehlt")).contains("404"));
    QVERIFY(QFile::remove(file));
    // A served file that no longer exists also gives 404.
    QVERIFY(fetch(QStringLiteral("/katalog.html")).contains("404"));

    // HttpClient's get() sends GET, so a POST is made through QNetworkAccessManager directly.
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(m_server->url(QStringLiteral("/suche"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // About 100 KB, so the server has to gather the body over several reads.
    const QByteArray form = "nr=4711&hersteller=" + QByteArray(100000, 'h');
    QNetworkReply* reply = manager.post(request, form);
    // The POST runs asynchronously; QTRY_VERIFY_WITH_TIMEOUT spins the event loop for up to 20
    // seconds until it finishes.
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
    QCOMPARE(reply->readAll(), QByteArray("alle"));
    delete reply;

    const vmtest::LocalHttpServer::Request post = m_server->requests().last();
    QCOMPARE(post.method, QByteArray("POST"));
    QCOMPARE(post.target, QByteArray("/suche"));
    // The header lookup ignores case, since the request sent Content-Type.
    QCOMPARE(post.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(post.body, form);
    // requests() with a path ignores the query: the GETs with nr=4711 and nr=1 plus the POST make
    // three.
    QCOMPARE(m_server->requests(QStringLiteral("/suche")).size(), 3);
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
