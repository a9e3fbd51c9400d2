/*
 * Opens loopback listeners and wraps each accepted socket in a connection object that is a child
 * of the server. Connections call back with a parsed request, and one of three prepare methods
 * stamps its arrival time, takes its faults, logs it and announces it. Ordinary requests also run
 * their route handler there, while upgrades and streams only learn whether to go ahead. Held
 * replies are found by searching the children, so no separate list has to be kept.
 */
#include "testing/http/http_server.h"

#include "testing/http/http_connection.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>

#include <exception>

namespace fixture {

QString Endpoint::authority() const
{
    return address.toString() + u':' + QString::number(port);
}

QUrl Endpoint::url() const
{
    QUrl url;
    url.setScheme(tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(address.toString());
    url.setPort(port);
    return url;
}

HttpServer::HttpServer(QObject *parent)
    : QObject(parent)
{
}

HttpServer::~HttpServer()
{
    // Closes while the members still exist; left to the base destructor, the children would
    // outlive the members they use.
    close();
}

void HttpServer::setClock(FixtureClock *clock)
{
    // Passing null goes back to the server's own system clock.
    m_clock = clock ? clock : &m_systemClock;
}

FixtureClock &HttpServer::clock() const
{
    return *m_clock;
}

bool HttpServer::isBindable(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol && (address.toIPv4Address() >> 24) == 127;
}

std::optional<Endpoint> HttpServer::listen(const QHostAddress &address, quint16 port)
{
    return startListening(address, port, std::nullopt);
}

std::optional<Endpoint> HttpServer::listenTls(const QHostAddress &address, const TlsIdentity &identity,
                                              quint16 port)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The server's own certificate must come first, followed by its issuers.
    configuration.setLocalCertificateChain(QList<QSslCertificate>{identity.certificate} + identity.chain);
    configuration.setPrivateKey(identity.privateKey);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    return startListening(address, port, configuration);
}

std::optional<Endpoint> HttpServer::startListening(const QHostAddress &address, quint16 port,
                                                   std::optional<QSslConfiguration> tls)
{
    QTcpServer *server = openServer(address, port, tls);
    if (!server)
        return std::nullopt;
    // With port 0 the system picks one, so the port is read back from the server and not taken
    // from the argument.
    const Endpoint endpoint{address, server->serverPort(), tls.has_value()};
    m_listeners.push_back({server, endpoint, std::move(tls)});
    return endpoint;
}

QTcpServer *HttpServer::openServer(const QHostAddress &address, quint16 port,
                                   const std::optional<QSslConfiguration> &tls)
{
    if (!isBindable(address)) {
        m_error = QStringLiteral("refusing to listen on %1: only 127.0.0.0/8 addresses are allowed")
                      .arg(address.toString());
        return nullptr;
    }
    QTcpServer *server = nullptr;
    if (tls) {
        auto *sslServer = new QSslServer(this);
        sslServer->setSslConfiguration(*tls);
        server = sslServer;
    } else {
        server = new QTcpServer(this);
    }
    if (!server->listen(address, port)) {
        m_error = QStringLiteral("cannot listen on %1:%2: %3")
                      .arg(address.toString(), QString::number(port), server->errorString());
        delete server;
        return nullptr;
    }
    // This signal comes once a socket is ready to be taken, which for TLS means after the
    // handshake.
    connect(server, &QTcpServer::pendingConnectionAvailable, this, [this, server] { acceptPending(server); });
    return server;
}

void HttpServer::acceptPending(QTcpServer *server)
{
    // Takes every waiting socket. The connection objects delete themselves when their client
    // leaves.
    while (QTcpSocket *socket = server->nextPendingConnection())
        new HttpConnection(socket, this);
}

bool HttpServer::setRefusing(const Endpoint &endpoint, bool refusing)
{
    for (Listener &listener : m_listeners) {
        if (listener.endpoint.port != endpoint.port || listener.endpoint.address != endpoint.address)
            continue;
        // Deleting the listening socket makes the system turn new clients away. The entry stays in
        // the list, so the same port and TLS settings can be used again later.
        if (refusing) {
            delete listener.server;
            listener.server = nullptr;
            for (HttpConnection *connection : findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly)) {
                // Connections that are closing or have handed their socket over report false and
                // are left alone.
                if (connection->isAt(endpoint.address, endpoint.port))
                    connection->drop();
            }
            return true;
        }
        // An endpoint that is already listening is left as it is. Reopening can fail if the port
        // has been taken since, and the result then is false.
        if (!listener.server)
            listener.server = openServer(endpoint.address, endpoint.port, listener.tls);
        return listener.server != nullptr;
    }
    return false;
}

QList<Endpoint> HttpServer::endpoints() const
{
    QList<Endpoint> result;
    for (const Listener &listener : m_listeners)
        result.append(listener.endpoint);
    return result;
}

void HttpServer::close()
{
    // Listeners go first, so no new connection can appear while the existing ones are deleted.
    for (const Listener &listener : m_listeners)
        delete listener.server;
    m_listeners.clear();
    qDeleteAll(findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly));
    // Upgraded sockets are no longer children of a connection, so deleting the connections does
    // not reach them.
    m_webSockets.closeAll();
}

void HttpServer::route(QByteArray method, const QString &pathPattern, RouteHandler handler)
{
    m_routes.add(std::move(method), pathPattern, std::move(handler));
}

void HttpServer::streamRoute(QByteArray method, const QString &pathPattern, StreamHandler handler)
{
    m_streamRoutes.add(std::move(method), pathPattern, std::move(handler));
}

void HttpServer::webSocket(const QString &path, WebSocketHandler handler)
{
    m_webSockets.add(path, std::move(handler));
}

const StreamHandler *HttpServer::streamHandler(HttpRequest &request) const
{
    // A websocket handshake takes precedence over a stream route on the same path.
    if (m_webSockets.wants(request))
        return nullptr;
    return m_streamRoutes.find(request, m_routes.specificity(request).value_or(0));
}

QList<HeldReply *> HttpServer::heldReplies() const
{
    QList<HeldReply *> held;
    for (QObject *child : children()) {
        // HeldReply is not a QObject, so the child is cross-cast to it; other children give null.
        if (auto *reply = dynamic_cast<HeldReply *>(child); reply && reply->isHeld())
            held.append(reply);
    }
    return held;
}

int HttpServer::heldReplyCount() const
{
    return int(heldReplies().size());
}

int HttpServer::releaseHeldReplies(int atMost)
{
    // The list is fixed before the first release. Releasing one reply may start the next buffered
    // request, and if that is held too, it stays held after this call.
    QList<HeldReply *> held = heldReplies();
    // With three held and a limit of 2, the first two children go out and 2 is returned. A
    // negative limit releases all.
    if (atMost >= 0 && held.size() > atMost)
        held.resize(atMost);
    for (HeldReply *reply : held)
        reply->releaseHeld();
    return int(held.size());
}

PreparedReply HttpServer::prepareReply(HttpRequest &request)
{
    request.receivedAt = m_clock->now();
    // Taking the plan uses up fault counts, so it happens exactly once for each request.
    PreparedReply prepared{HttpResponse(), m_faults.take(request)};
    // With a fixed answer or a refusal the handler is skipped, so its side effects do not happen
    // either.
    if (prepared.plan.answer) {
        prepared.response = *prepared.plan.answer;
    } else if (!prepared.plan.refuse) {
        try {
            prepared.response = m_routes.dispatch(request);
        } catch (const std::exception &error) {
            // A handler that chokes on odd input answers 500 instead of ending the test run.
            prepared.response = HttpResponse::text(500, QByteArray("handler failed: ") + error.what());
        }
    }
    // Applied after the handler, so a status fault changes the finished reply and the handler's
    // work still counts.
    prepared.plan.applyTo(prepared.response);
    // Logged before the signal, so a slot already finds the request in the log.
    m_log.append(request);
    emit requestReceived(request);
    return prepared;
}

std::optional<PreparedReply> HttpServer::prepareUpgrade(HttpRequest &request)
{
    request.receivedAt = m_clock->now();
    // 101 stands for "go ahead". If a fault turns it into 503, say, the reply goes back to be
    // sent; if it is still 101 and nothing refuses, the empty result lets the upgrade proceed.
    PreparedReply prepared{HttpResponse::text(101, QByteArray()), m_faults.take(request)};
    if (prepared.plan.answer)
        prepared.response = *prepared.plan.answer;
    prepared.plan.applyTo(prepared.response);
    m_log.append(request);
    emit requestReceived(request);
    if (prepared.plan.refuse || prepared.response.status != 101)
        return prepared;
    return std::nullopt;
}

// Builds no response: the caller acts on a refusal itself and passes any other plan on to the
// stream handler.
FaultPlan HttpServer::prepareStream(HttpRequest &request)
{
    request.receivedAt = m_clock->now();
    FaultPlan plan = m_faults.take(request);
    m_log.append(request);
    emit requestReceived(request);
    return plan;
}

} // namespace fixture
