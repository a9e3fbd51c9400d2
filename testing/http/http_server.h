#pragma once

#include "testing/http/fault.h"
#include "testing/http/fixture_clock.h"
#include "testing/http/held_reply.h"
#include "testing/http/http_message.h"
#include "testing/http/request_log.h"
#include "testing/http/route_table.h"
#include "testing/http/stream_routes.h"
#include "testing/http/websocket_routes.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QUrl>

#include <optional>
#include <vector>

class QTcpServer;

namespace fixture {

// One address and port the server listens on.
struct Endpoint
{
    QHostAddress address;
    quint16 port = 0;
    bool tls = false;

    QString authority() const; // "127.0.0.2:41234"
    QUrl url() const;          // "http://127.0.0.2:41234"
};

// The certificate a TLS listener shows, with its private key and the
// certificates between it and the authority.
struct TlsIdentity
{
    QSslCertificate certificate;
    QSslKey privateKey;
    QList<QSslCertificate> chain;
};

// The reply prepared for one request, before transport faults act on it.
struct PreparedReply
{
    HttpResponse response;
    FaultPlan plan;
};

// HTTP/1.1 server of the fixture: keep-alive, Content-Length bodies, a route
// table, a request log and per-path faults. It binds 127.0.0.0/8 addresses only,
// and runs on the event loop of the thread that created it.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    explicit HttpServer(QObject *parent = nullptr);
    ~HttpServer() override;

    // The clock of delayed replies and of the log's times; not owned.
    // nullptr goes back to the system clock.
    void setClock(FixtureClock *clock);
    FixtureClock &clock() const;

    // Port 0 lets the system choose. Nothing when the address is not in
    // 127.0.0.0/8 or cannot be bound; errorString() says why.
    std::optional<Endpoint> listen(const QHostAddress &address, quint16 port = 0);
    std::optional<Endpoint> listenTls(const QHostAddress &address, const TlsIdentity &identity,
                                      quint16 port = 0);
    QString errorString() const { return m_error; }
    QList<Endpoint> endpoints() const;
    // Stops listening and closes every connection.
    void close();
    // A refusing endpoint stops listening and drops its open connections, so
    // connecting to it fails at once; ending the refusal listens on the same port
    // again. False when the endpoint is not one of this server's or cannot listen again.
    bool setRefusing(const Endpoint &endpoint, bool refusing);

    void route(QByteArray method, const QString &pathPattern, RouteHandler handler);
    // A path that upgrades to a websocket. Of its faults, refuse, status and
    // answer act on the handshake; the others are ignored.
    void webSocket(const QString &path, WebSocketHandler handler);
    WebSocketRoutes &webSockets() { return m_webSockets; }
    // A route that takes the connection over once the request head has arrived;
    // it comes before the ordinary routes of the same path, and after a websocket
    // path or an ordinary route that names the path more closely.
    void streamRoute(QByteArray method, const QString &pathPattern, StreamHandler handler);
    const StreamRoutes &streamRoutes() const { return m_streamRoutes; }
    // The stream route that takes this request, with request.wildcardTail set; nullptr when none does.
    const StreamHandler *streamHandler(HttpRequest &request) const;
    FaultTable &faults() { return m_faults; }
    RequestLog &log() { return m_log; }
    const RequestLog &log() const { return m_log; }

    // Replies held by a fault: those of the connections and of the server's other
    // children that are HeldReply (such as a stream route's).
    int heldReplyCount() const;
    // Sends every held reply now, or only the `atMost` first of them; returns how many.
    int releaseHeldReplies(int atMost = -1);

    static bool isBindable(const QHostAddress &address);

    // Used by the connections: logs the request and builds its reply.
    PreparedReply prepareReply(HttpRequest &request);
    // Used by the connections for a websocket handshake: logs it and takes its
    // faults; the reply to send instead when they refuse or answer it.
    std::optional<PreparedReply> prepareUpgrade(HttpRequest &request);
    // Used by the connections for a stream route: logs the request and takes its faults.
    FaultPlan prepareStream(HttpRequest &request);

signals:
    void requestReceived(const fixture::HttpRequest &request);
    void replyHeld();

private:
    struct Listener
    {
        QTcpServer *server; // nullptr while refusing
        Endpoint endpoint;
        std::optional<QSslConfiguration> tls;
    };

    std::optional<Endpoint> startListening(const QHostAddress &address, quint16 port,
                                           std::optional<QSslConfiguration> tls);
    QTcpServer *openServer(const QHostAddress &address, quint16 port,
                           const std::optional<QSslConfiguration> &tls);
    void acceptPending(QTcpServer *server);
    QList<HeldReply *> heldReplies() const;

    SystemClock m_systemClock;
    FixtureClock *m_clock = &m_systemClock;
    std::vector<Listener> m_listeners;
    RouteTable m_routes;
    WebSocketRoutes m_webSockets;
    StreamRoutes m_streamRoutes;
    FaultTable m_faults;
    RequestLog m_log;
    QString m_error;
};

} // namespace fixture
