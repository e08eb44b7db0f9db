#pragma once

#include "update/updaterunner.h"

#include <functional>

namespace vm {

class HttpClient;

// The update's requests over the program's HTTP client.
class UpdateHttpClient : public UpdateHttp {
public:
    explicit UpdateHttpClient(HttpClient& client);

    Status getToFile(const QString& address, qint64 maxBytes, const QString& filePath) override;

    // Told when a download begins (true) and when it has ended (false).
    std::function<void(bool running)> onTransfer;

private:
    HttpClient& m_client;
};

} // namespace vm
