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
    close();
}

void HttpServer::setClock(FixtureClock *clock)
{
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
    return startListening(new QTcpServer(this), address, port, false);
}

std::optional<Endpoint> HttpServer::listenTls(const QHostAddress &address, const TlsIdentity &identity,
                                              quint16 port)
{
    auto *server = new QSslServer(this);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(QList<QSslCertificate>{identity.certificate} + identity.chain);
    configuration.setPrivateKey(identity.privateKey);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    server->setSslConfiguration(configuration);
    return startListening(server, address, port, true);
}

std::optional<Endpoint> HttpServer::startListening(QTcpServer *server, const QHostAddress &address,
                                                   quint16 port, bool tls)
{
    if (!isBindable(address)) {
        m_error = QStringLiteral("refusing to listen on %1: only 127.0.0.0/8 addresses are allowed")
                      .arg(address.toString());
        delete server;
        return std::nullopt;
    }
    if (!server->listen(address, port)) {
        m_error = QStringLiteral("cannot listen on %1:%2: %3")
                      .arg(address.toString(), QString::number(port), server->errorString());
        delete server;
        return std::nullopt;
    }
    connect(server, &QTcpServer::pendingConnectionAvailable, this, [this, server] { acceptPending(server); });
    const Endpoint endpoint{address, server->serverPort(), tls};
    m_listeners.push_back({server, endpoint});
    return endpoint;
}

void HttpServer::acceptPending(QTcpServer *server)
{
    while (QTcpSocket *socket = server->nextPendingConnection())
        new HttpConnection(socket, this);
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
    for (const Listener &listener : m_listeners)
        delete listener.server;
    m_listeners.clear();
    qDeleteAll(findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly));
}

void HttpServer::route(QByteArray method, const QString &pathPattern, RouteHandler handler)
{
    m_routes.add(std::move(method), pathPattern, std::move(handler));
}

int HttpServer::heldReplyCount() const
{
    int count = 0;
    for (const HttpConnection *connection : findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly))
        count += connection->isHeld() ? 1 : 0;
    return count;
}

int HttpServer::releaseHeldReplies()
{
    int released = 0;
    for (HttpConnection *connection : findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly)) {
        if (connection->isHeld()) {
            connection->releaseHeld();
            ++released;
        }
    }
    return released;
}

PreparedReply HttpServer::prepareReply(HttpRequest &request)
{
    request.receivedAt = m_clock->now();
    PreparedReply prepared{HttpResponse(), m_faults.take(request.segments)};
    if (!prepared.plan.refuse) {
        try {
            prepared.response = m_routes.dispatch(request);
        } catch (const std::exception &error) {
            // A handler that chokes on odd input answers 500 instead of ending the test run.
            prepared.response = HttpResponse::text(500, QByteArray("handler failed: ") + error.what());
        }
        prepared.plan.applyTo(prepared.response);
    }
    m_log.append(request);
    emit requestReceived(request);
    return prepared;
}

} // namespace fixture
