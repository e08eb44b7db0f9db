/*
 * Carries out blocking GET requests for HttpClient: get and getToFile check what they must, then
 * hand over to run, which sends the request and spins a local event loop until the request has a
 * result. All the state of one request lives in a Transfer on run's stack, and m_transfer points
 * at it only while run waits; busy, abort and the destructor go through that pointer. Reply
 * signals feed lambdas that restart one single-shot timer, check the HTTP status and read the body
 * in bounded chunks into a buffer or a file. The first call to Transfer::finish decides the
 * outcome, and later calls are ignored.
 */
#include "platform/httpclient.h"

#include "common/version.h"

#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <limits>
#include <optional>

namespace vm {

namespace {

// What the client takes from the network in one step; QNetworkAccessManager
// keeps no more than this in its own buffer before it stops reading.
constexpr qint64 kChunkBytes = 64 * 1024;

// Leaves out any password; when the display form comes out empty, the full string is shown
// instead.
QString addressText(const QUrl& url)
{
    const QString text = url.toDisplayString(QUrl::RemovePassword);
    return text.isEmpty() ? url.toString() : text;
}

Status loadFailure(const QString& address, const QString& reason)
{
    return Status::failure(
        QStringLiteral("Die Adresse \"%1\" konnte nicht geladen werden.\n%2").arg(address, reason));
}

Status busyFailure(const QString& address)
{
    return Status::failure(
        QStringLiteral("Die Adresse \"%1\" wurde nicht geladen: es läuft noch eine Anfrage.")
            .arg(address));
}

// Whether the client can load url: an http or https address with a host, or
// a file address.
Status checkAddress(const QUrl& url)
{
    const QString address = addressText(url);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // An empty url gets a message without an address, since there is none to name.
    if (url.isEmpty()) {
        return Status::failure(QStringLiteral("Es ist keine Adresse angegeben."));
    }
    // Only http and https addresses need a host; a file address is not checked for one.
    if (!url.isValid() || (web && url.host().isEmpty())) {
        return Status::failure(QStringLiteral("Die Adresse \"%1\" ist ungültig.").arg(address));
    }
    if (!web && scheme != QLatin1String("file")) {
        return Status::failure(QStringLiteral("Die Adresse \"%1\" wird nicht unterstützt; nur "
                                              "http-, https- und Datei-Adressen können geladen "
                                              "werden.")
                                   .arg(address));
    }
    return Status::success();
}

// German decimal comma with at most four significant digits, e.g. 15000 -> "15" and 1500 -> "1,5".
QString secondsText(int ms)
{
    return QLocale(QLocale::German).toString(ms / 1000.0, 'g', 4);
}

bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

// Every 3xx status counts as a redirect here.
bool isRedirectStatus(int status)
{
    return status >= 300 && status <= 399;
}

// The reason of a failed transfer as the user reads it, with the system's
// own text.
QString networkReason(QNetworkReply::NetworkError error, const QString& systemText)
{
    QString reason;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        reason = QStringLiteral("Der Server hat die Verbindung abgelehnt.");
        break;
    case QNetworkReply::RemoteHostClosedError:
        reason = QStringLiteral("Der Server hat die Verbindung vorzeitig getrennt.");
        break;
    case QNetworkReply::HostNotFoundError:
        reason = QStringLiteral("Der Server wurde nicht gefunden.");
        break;
    case QNetworkReply::TimeoutError:
        reason = QStringLiteral("Die Verbindung hat zu lange gedauert.");
        break;
    case QNetworkReply::SslHandshakeFailedError:
        reason = QStringLiteral("Die sichere Verbindung kam nicht zustande.");
        break;
    case QNetworkReply::TooManyRedirectsError:
        reason = QStringLiteral("Die Adresse leitet zu oft weiter.");
        break;
    case QNetworkReply::InsecureRedirectError:
        reason = QStringLiteral("Die Adresse leitet auf eine unsichere Adresse weiter.");
        break;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        reason = QStringLiteral("Der Proxy-Server ist nicht erreichbar.");
        break;
    case QNetworkReply::ContentNotFoundError:
        reason = QStringLiteral("Die Datei wurde nicht gefunden.");
        break;
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
        reason = QStringLiteral("Der Zugriff wurde verweigert.");
        break;
    case QNetworkReply::ProtocolUnknownError:
        reason = QStringLiteral("Die Art der Adresse wird nicht unterstützt.");
        break;
    default:
        reason = QStringLiteral("Die Übertragung ist fehlgeschlagen.");
        break;
    }
    // The system's text, when there is one, goes on a line of its own after the German reason.
    return systemText.isEmpty() ? reason : reason + QLatin1Char('\n') + systemText;
}

} // namespace

// The state of the running request. It lives on the stack of run(), so it
// outlasts the client when the client is destroyed during the request.
struct HttpClient::Transfer {
    QString address;
    // Already bounded by run; 0 makes any non-empty body fail.
    qint64 maxBytes = 0;
    // get sets buffer and getToFile sets sink; each chunk goes to whichever is set.
    QByteArray* buffer = nullptr;
    QIODevice* sink = nullptr;
    // Only used to name the file in a write failure.
    QString filePath;
    QNetworkReply* reply = nullptr;
    QEventLoop loop;
    // One single-shot timer serves both waits; connecting tells which one runs.
    QTimer timer;
    // Before the request went out the connect time applies, afterwards the
    // idle time.
    bool connecting = true;
    qint64 received = 0;
    // Taken from Content-Length; -1 while the server has not announced a size.
    qint64 total = -1;
    // Empty while the request runs; run returns this value.
    std::optional<Status> result;

    // Only the first call counts: it stores the status, stops the timer and quits the loop so that
    // run can go on.
    void finish(const Status& status)
    {
        if (!result) {
            result = status;
            timer.stop();
            loop.quit();
        }
    }
};

HttpClient::HttpClient(QObject* parent)
    : QObject(parent)
{
    // The jar keeps the cookies of every answer until the client goes.
    m_manager.setCookieJar(new QNetworkCookieJar(&m_manager));
    // Redirects are followed by the manager itself, never from https to http; run caps their
    // number per request.
    m_manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

HttpClient::~HttpClient()
{
    // A request still waiting in its event loop ends as cancelled; the
    // manager's destruction then takes the reply with it.
    if (m_transfer) {
        // The pointer is cleared before finishing, so nothing reached from here treats the client
        // as busy any more.
        Transfer* transfer = m_transfer;
        m_transfer = nullptr;
        transfer->finish(loadFailure(transfer->address, QStringLiteral("Abgebrochen.")));
        if (transfer->reply) {
            // Handlers called during the abort find the result already set and return; run sees
            // the client gone through its QPointer and leaves the reply alone.
            transfer->reply->abort();
            transfer->reply = nullptr;
        }
    }
}

void HttpClient::setTimeouts(int connectMs, int idleMs)
{
    // Bounds of at least 1 ms; run copies them when a request starts, so a running request keeps
    // its old bounds.
    m_connectMs = qMax(1, connectMs);
    m_idleMs = qMax(1, idleMs);
}

void HttpClient::abort()
{
    if (m_transfer) {
        // Quits the loop in run, which then aborts and deletes the reply; a second call changes
        // nothing because finish keeps the first result.
        m_transfer->finish(loadFailure(m_transfer->address, QStringLiteral("Abgebrochen.")));
    }
}

Status HttpClient::get(const QUrl& url, qint64 maxBytes, QByteArray& body)
{
    // Cleared first so that every failure, including a refused address or a busy client, leaves
    // body empty.
    body.clear();
    QByteArray received;
    // The body collects in a local buffer and reaches the caller only on success, so a partly read
    // body is never handed out.
    const Status status = run(url, maxBytes, &received, nullptr, QString());
    if (status) {
        body = std::move(received);
    }
    return status;
}

Status HttpClient::getToFile(const QUrl& url, qint64 maxBytes, const QString& filePath)
{
    // Both checked before the file is touched: the running request may be
    // writing it, and a bad address must not empty it.
    if (busy()) {
        return busyFailure(addressText(url));
    }
    if (const Status checked = checkAddress(url); !checked) {
        return checked;
    }
    QFile file(filePath);
    // Truncate empties an existing file before the transfer starts.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return Status::failure(QStringLiteral("Die Datei \"%1\" konnte nicht angelegt werden.\n%2")
                                   .arg(filePath, file.errorString()));
    }
    Status status = run(url, maxBytes, nullptr, &file, filePath);
    // A transfer that succeeded can still fail when the buffered bytes cannot be written out.
    if (status && !file.flush()) {
        status = Status::failure(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben "
                                                "werden.\n%2")
                                     .arg(filePath, file.errorString()));
    }
    file.close();
    return status;
}

Status HttpClient::run(const QUrl& url, qint64 maxBytes, QByteArray* buffer, QIODevice* sink,
                       const QString& filePath)
{
    const QString address = addressText(url);
    // A request asked for while another waits in its loop, e.g. from a handler, fails at once.
    if (m_transfer) {
        return busyFailure(address);
    }
    if (const Status checked = checkAddress(url); !checked) {
        return checked;
    }

    Transfer t;
    t.address = address;
    // Bounded so that the room left plus one byte never overflows.
    t.maxBytes = qBound(qint64(0), maxBytes, std::numeric_limits<qint64>::max() / 2);
    t.buffer = buffer;
    t.sink = sink;
    t.filePath = filePath;
    t.timer.setSingleShot(true);

    // The request is built only after the address passed checkAddress.
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QByteArrayLiteral("Velmarotte/" VM_VERSION_TEXT));
    // Going beyond this number ends the reply with TooManyRedirectsError.
    request.setMaximumRedirectsAllowed(kMaxRedirects);

    QNetworkReply* reply = m_manager.get(request);
    // Limits what the reply holds in memory; readBody drains it as readyRead arrives.
    reply->setReadBufferSize(kChunkBytes);
    t.reply = reply;
    // Set only once the reply exists, so busy(), abort() and the destructor always find a complete
    // Transfer.
    m_transfer = &t;
    // Shows after the loop whether the client was destroyed during the request.
    const QPointer<HttpClient> self(this);

    // Copied so the lambdas keep this request's bounds even if setTimeouts is called meanwhile.
    const int connectMs = m_connectMs;
    const int idleMs = m_idleMs;
    // Every sign of life ends the connect phase and restarts the idle time, so the idle bound runs
    // from the last event, not from the start.
    const auto connected = [&t, idleMs] {
        t.connecting = false;
        if (!t.result) {
            t.timer.start(idleMs);
        }
    };
    const auto httpStatus = [&t] {
        // 0 when the reply carries no HTTP status, e.g. for a file address; callers treat 0 like
        // success.
        return t.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    // e.g. "Der Server antwortete mit dem Status 404 (Not Found)."; the phrase part is left out
    // when the server sends none.
    const auto statusFailure = [&t, httpStatus] {
        const QString phrase =
            t.reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        QString reason =
            QStringLiteral("Der Server antwortete mit dem Status %1").arg(httpStatus());
        if (!phrase.isEmpty()) {
            reason += QStringLiteral(" (%1)").arg(phrase);
        }
        t.finish(loadFailure(t.address, reason + QLatin1Char('.')));
    };
    const auto tooLarge = [&t] {
        t.finish(loadFailure(t.address, QStringLiteral("Die Antwort ist größer als %1 Bytes.")
                                            .arg(QLocale(QLocale::German).toString(t.maxBytes))));
    };
    // Takes what has arrived, chunk by chunk, and stops at the first byte
    // beyond the limit, so no more than the limit is ever kept.
    const auto readBody = [this, &t, httpStatus, statusFailure, tooLarge] {
        const int status = httpStatus();
        // A redirect's body is skipped because the manager goes on to the next address; any other
        // non-2xx status ends the request.
        if (status != 0 && !isSuccessStatus(status)) {
            if (isRedirectStatus(status)) {
                // The body of a redirect is not the page asked for.
                t.reply->skip(t.reply->bytesAvailable());
            } else {
                statusFailure();
            }
            return;
        }
        const qint64 before = t.received;
        while (!t.result && t.reply->bytesAvailable() > 0) {
            // Reading up to room + 1 bytes reveals an overflow without keeping it: with maxBytes
            // 100, 90 received and 50 available, room is 10, 11 bytes are read, 11 > 10, and the
            // request fails as too large.
            const qint64 room = t.maxBytes - t.received;
            const QByteArray chunk =
                t.reply->read(qMin(qMin(t.reply->bytesAvailable(), kChunkBytes), room + 1));
            // Guards against looping forever when bytesAvailable reports data that read does not
            // deliver.
            if (chunk.isEmpty()) {
                break;
            }
            if (chunk.size() > room) {
                tooLarge();
                return;
            }
            if (t.buffer) {
                t.buffer->append(chunk);
            }
            // A short write into the file ends the request with the sink's own error text.
            if (t.sink && t.sink->write(chunk) != chunk.size()) {
                t.finish(Status::failure(
                    QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\n%2")
                        .arg(t.filePath, t.sink->errorString())));
                return;
            }
            t.received += chunk.size();
        }
        // progress is emitted only when this call took new bytes.
        if (t.received != before) {
            Q_EMIT progress(t.received, t.total);
        }
    };

    // All connections have t's timer or the reply as context: they end with
    // the request.
    connect(&t.timer, &QTimer::timeout, &t.timer, [&t, connectMs, idleMs] {
        t.finish(loadFailure(
            t.address,
            t.connecting
                ? QStringLiteral("Innerhalb von %1 Sekunden kam keine Verbindung zustande.")
                      .arg(secondsText(connectMs))
                : QStringLiteral("Der Server hat %1 Sekunden lang nichts gesendet.")
                      .arg(secondsText(idleMs))));
    });
    // Sending the request or finishing the TLS handshake counts as connected.
    connect(reply, &QNetworkReply::requestSent, &t.timer, connected);
    connect(reply, &QNetworkReply::encrypted, &t.timer, connected);
    // Each redirect goes back to the connect phase with a fresh connect time.
    connect(reply, &QNetworkReply::redirected, &t.timer, [&t, connectMs] {
        // The next address may need a connection of its own.
        t.connecting = true;
        if (!t.result) {
            t.timer.start(connectMs);
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, &t.timer, connected);
    // Rejects the answer by its status or announced size before any of the body is read.
    connect(reply, &QNetworkReply::metaDataChanged, &t.timer,
            [&t, connected, httpStatus, statusFailure, tooLarge] {
                connected();
                if (t.result) {
                    return;
                }
                const int status = httpStatus();
                // Redirect headers are skipped; the next hop brings its own.
                if (isRedirectStatus(status)) {
                    return;
                }
                if (status != 0 && !isSuccessStatus(status)) {
                    statusFailure();
                    return;
                }
                const QVariant length = t.reply->header(QNetworkRequest::ContentLengthHeader);
                if (length.isValid()) {
                    t.total = length.toLongLong();
                    // e.g. Content-Length 2000 with maxBytes 1000 fails here without reading;
                    // without a Content-Length the limit is enforced in readBody.
                    if (t.total > t.maxBytes) {
                        tooLarge();
                    }
                }
            });
    connect(reply, &QNetworkReply::readyRead, &t.timer, [&t, connected, readBody] {
        connected();
        if (!t.result) {
            readBody();
        }
    });
    // Redirect errors come first, since the reply then holds a 3xx status and would otherwise be
    // reported by status number; a non-2xx status comes before other network errors so the
    // server's own status is named.
    const auto finished = [this, &t, httpStatus, statusFailure, readBody] {
        if (t.result) {
            return;
        }
        const QNetworkReply::NetworkError error = t.reply->error();
        const int status = httpStatus();
        if (error == QNetworkReply::TooManyRedirectsError ||
            error == QNetworkReply::InsecureRedirectError) {
            t.finish(loadFailure(t.address, networkReason(error, t.reply->errorString())));
        } else if (status != 0 && !isSuccessStatus(status)) {
            statusFailure();
        } else if (error != QNetworkReply::NoError) {
            t.finish(loadFailure(t.address, networkReason(error, t.reply->errorString())));
        } else {
            // Takes whatever is still buffered before the final progress and success.
            readBody();
            if (!t.result) {
                Q_EMIT progress(t.received, t.total);
                t.finish(Status::success());
            }
        }
    };
    // Every connection uses t.timer as context, so they end when t is destroyed on return.
    connect(reply, &QNetworkReply::finished, &t.timer, finished);

    t.timer.start(connectMs);
    // Covers a reply that is already finished when the handlers are connected.
    if (reply->isFinished()) {
        finished();
    }
    if (!t.result) {
        t.loop.exec();
    }

    // After the destructor, m_transfer and the reply belong to a dead client and must not be
    // touched.
    if (!self) {
        // The client was destroyed meanwhile, and the reply with it.
        return *t.result;
    }
    m_transfer = nullptr;
    // Handlers called by the abort see the result and leave it.
    if (!reply->isFinished()) {
        reply->abort();
    }
    // Deleted here, while t still exists, rather than left to the manager.
    delete reply;
    return *t.result;
}

} // namespace vm
