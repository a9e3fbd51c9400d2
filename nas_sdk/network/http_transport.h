#pragma once

// Sends one request over QNetworkAccessManager and hands back the whole reply.
// Both the shared device client and the clients of their own stand on it.
#include "nas_sdk/network/connect_deadlines.h"
#include "nas_sdk/network/nas_request.h"

#include <qcoro/qcorotask.h>

#include <QNetworkAccessManager>
#include <QSslConfiguration>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

// Why a request got no usable reply.
struct TransportFailure
{
    enum class Kind {
        cancelled,       // its cancel token was used
        transport,       // no connection, time-out, TLS, dropped connection, refused status
        undecodableBody, // a reply announced as JSON that is not JSON
    };

    Kind kind = Kind::transport;
    QString message;
    std::optional<int> statusCode; // of the reply, when one began
};

class HttpError : public std::runtime_error
{
public:
    explicit HttpError(TransportFailure failure);
    const TransportFailure &failure() const { return m_failure; }

private:
    TransportFailure m_failure;
};

class HttpTransport
{
public:
    struct Options
    {
        // Until the request has been sent on a connection; none: no limit.
        std::optional<std::chrono::milliseconds> connectTimeout;
        // Every HTTP status is a reply; otherwise only 2xx are.
        bool acceptEveryStatus = false;
    };

    explicit HttpTransport(Options options);

    // Sends `request` to `url`. Throws HttpError when no usable reply came.
    QCoro::Task<NasReply> send(NasRequest request, QUrl url);

private:
    QNetworkRequest networkRequest(const NasRequest &request, const QUrl &url);
    QNetworkReply *open(const NasRequest &request, const QUrl &url);

    Options m_options;
    QNetworkAccessManager m_manager;
    std::unique_ptr<ConnectDeadlines> m_connectDeadlines;
};

// The system's certificate authorities and those of the "trustedCaFile" setting.
QSslConfiguration trustedSslConfiguration();
