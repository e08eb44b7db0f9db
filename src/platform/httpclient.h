#pragma once

#include "common/status.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

class QIODevice;

namespace vm {

// Plain HTTP requests for the user interface thread. A request blocks its
// caller but runs a local event loop meanwhile, so windows stay painted and a
// cancel button can call abort(). Every wait is bounded: the connection must
// come within the connect time, and once it stands the server must send
// something at least every idle time. Cookies are kept for the lifetime of
// the client, redirects are followed (never from https to http), and local
// files (file:// addresses) are read as well. Failures carry a German message
// that names the address and the reason.
class HttpClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultConnectMs = 15000;
    static constexpr int kDefaultIdleMs = 30000;
    static constexpr int kMaxRedirects = 5;

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // GET of url; body receives the answer's body (status 2xx), at most
    // maxBytes of it: a larger body is a failure, and body is empty after any
    // failure.
    Status get(const QUrl& url, qint64 maxBytes, QByteArray& body);
    // The same, writing the body into filePath as it arrives. The file is
    // created or emptied first; after a failure it may hold part of the body.
    // An address that is refused as such, or a call while busy, leaves the
    // file alone.
    Status getToFile(const QUrl& url, qint64 maxBytes, const QString& filePath);

    // Ends the running request at once; it fails as cancelled. Nothing
    // happens when no request runs.
    void abort();
    // Whether a request runs. A request asked for meanwhile fails at once.
    bool busy() const { return m_transfer != nullptr; }
    // The bounds of the waits, in milliseconds (values below 1 count as 1).
    void setTimeouts(int connectMs, int idleMs);

Q_SIGNALS:
    // The bytes of the body received so far and the announced size of the
    // body (-1 when the server did not say).
    void progress(qint64 received, qint64 total);

private:
    struct Transfer;

    Status run(const QUrl& url, qint64 maxBytes, QByteArray* buffer, QIODevice* sink,
               const QString& filePath);

    QNetworkAccessManager m_manager;
    Transfer* m_transfer = nullptr;
    int m_connectMs = kDefaultConnectMs;
    int m_idleMs = kDefaultIdleMs;
};

} // namespace vm
