/*
 * Joins each websocket that QWebSocketServer has established to the HTTP request that began it.
 * upgrade() files the request under the client's address and port and hands over the socket;
 * newConnection later runs takeEstablished(), which looks the request up and calls its path's
 * handler.
 */
#include "testing/http/websocket_routes.h"

#include <QTcpSocket>
#include <QWebSocket>

namespace fixture {

namespace {

QString peerKey(const QHostAddress &address, quint16 port)
{
    return address.toString() + u'#' + QString::number(port);
}

} // namespace

WebSocketRoutes::WebSocketRoutes(QObject *parent)
    : QObject(parent)
    // Non-secure: a TLS listener has already done the handshake of the socket.
    , m_server(QStringLiteral("fixture"), QWebSocketServer::NonSecureMode)
{
    connect(&m_server, &QWebSocketServer::newConnection, this, &WebSocketRoutes::takeEstablished);
}

void WebSocketRoutes::add(const QString &path, WebSocketHandler handler)
{
    m_handlers.insert(path, std::move(handler));
}

bool WebSocketRoutes::wants(const HttpRequest &request) const
{
    return request.method == "GET" && m_handlers.contains(request.path)
           && request.header("Upgrade").value_or(QByteArray()).toLower().contains("websocket");
}

void WebSocketRoutes::upgrade(QTcpSocket *socket, const HttpRequest &request)
{
    // Filed before the handover, so the entry exists whenever the server reports the connection.
    m_handshakes.insert(peerKey(socket->peerAddress(), socket->peerPort()), request);
    m_server.handleConnection(socket);
}

void WebSocketRoutes::takeEstablished()
{
    while (QWebSocket *socket = m_server.nextPendingConnection()) {
        // take() also removes the entry, so a later connection from the same port does not meet an
        // old request.
        const HttpRequest handshake = m_handshakes.take(peerKey(socket->peerAddress(), socket->peerPort()));
        const auto handler = m_handlers.constFind(handshake.path);
        if (handler == m_handlers.cend()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        // Websockets that have deleted themselves after disconnecting leave null pointers, dropped
        // here so the list does not keep growing.
        m_sockets.removeAll(nullptr);
        m_sockets.append(socket);
        (*handler)(socket, handshake);
    }
}

void WebSocketRoutes::closeAll()
{
    for (const QPointer<QWebSocket> &socket : std::as_const(m_sockets)) {
        if (socket)
            socket->abort();
    }
    m_sockets.clear();
    m_handshakes.clear();
}

} // namespace fixture
