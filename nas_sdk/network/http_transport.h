#pragma once

// Sends one request over QNetworkAccessManager and hands back the whole reply,
// or its head with a stream of its body. Both the shared device client and the
// clients of their own stand on it.
#include "nas_sdk/network/reply_deadlines.h"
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

// What ended a reply before the network did; set by the transport's watchers.
struct ReplyEnding
{
    bool cancelled = false;
    std::optional<QString> timedOut; // what it missed
};

// Why a reply ended without a usable answer: cancelled, timed out or a
// transport error. An HTTP status is an answer, whatever its value.
std::optional<TransportFailure> replyFailure(const QNetworkReply &reply, const ReplyEnding &ending,
                                             std::optional<int> status);

class ReplyStream;

class HttpTransport
{
public:
    static constexpr std::chrono::seconds connectTimeout{10};
    // No byte moved for this long ends a request; a long poll may ask for more.
    static constexpr std::chrono::seconds idleTimeout{30};

    struct Options
    {
        // Until the request has been sent on a connection.
        std::chrono::milliseconds connectTimeout = HttpTransport::connectTimeout;
        std::chrono::milliseconds idleTimeout = HttpTransport::idleTimeout;
        // Every HTTP status is a reply; otherwise only 2xx are.
        bool acceptEveryStatus = false;
    };

    // Qt gives each pooled connection one TLS context, and OpenSSL keeps in it
    // every session a new handshake brings (two tickets each under TLS 1.3),
    // for hours: a pooled connection to a server that closes its idle sockets
    // grows all session long. After this many handshakes the pool is emptied
    // once no reply is open, and the contexts go with it.
    static constexpr int tlsHandshakesPerPool = 32;

    explicit HttpTransport(Options options);

    // Sends `request` to `url`. Throws HttpError when no usable reply came.
    QCoro::Task<NasReply> send(NasRequest request, QUrl url);
    // Sends `request` to `url` and completes once the reply's head has arrived;
    // its body is then read from the stream as it comes, under the same
    // time-outs. Throws HttpError like send.
    QCoro::Task<std::unique_ptr<ReplyStream>> openStream(NasRequest request, QUrl url);

private:
    QNetworkRequest networkRequest(const NasRequest &request, const QUrl &url);
    QNetworkReply *open(const NasRequest &request, const QUrl &url);
    // Opens the request with its time-outs and its cancel token; what ended it
    // early goes into the returned ending.
    std::pair<QNetworkReply *, std::shared_ptr<ReplyEnding>> start(const NasRequest &request, const QUrl &url);
    void requireAcceptedStatus(std::optional<int> status) const;

    // Deleted later, with its replies: a reply's own signal may resume the
    // request's awaiter, which may end this transport before the reply's
    // emission has returned.
    struct DeleteLater
    {
        void operator()(QObject *object) const { object->deleteLater(); }
    };

    Options m_options;
    std::unique_ptr<QNetworkAccessManager, DeleteLater> m_manager{new QNetworkAccessManager};
    ReplyDeadlines m_deadlines;
    // Shared with the manager's handlers, which may outlive the transport.
    struct PoolUse
    {
        int openReplies = 0;
        int tlsHandshakes = 0;
    };
    std::shared_ptr<PoolUse> m_poolUse = std::make_shared<PoolUse>();
};

// The system's certificate authorities and those of the "trustedCaFile" setting.
QSslConfiguration trustedSslConfiguration();
