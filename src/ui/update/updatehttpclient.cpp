/*
 * Hands each update download to the program's HTTP client and calls onTransfer, when set, just
 * before the request and again after it, whether it succeeded or failed.
 */
#include "ui/update/updatehttpclient.h"

#include "platform/httpclient.h"

#include <QUrl>

namespace vm {

UpdateHttpClient::UpdateHttpClient(HttpClient& client)
    : m_client(client)
{}

Status UpdateHttpClient::getToFile(const QString& address, qint64 maxBytes, const QString& filePath)
{
    if (onTransfer) {
        onTransfer(true);
    }
    const Status fetched = m_client.getToFile(QUrl(address), maxBytes, filePath);
    if (onTransfer) {
        onTransfer(false);
    }
    return fetched;
}

} // namespace vm
