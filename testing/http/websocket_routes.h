#pragma once

#include "testing/http/http_message.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWebSocketServer>

#include <functional>

class QTcpSocket;
class QWebSocket;

namespace fixture {

using WebSocketHandler = std::function<void(QWebSocket *socket, const HttpRequest &handshake)>;

// The paths of an HTTP server that upgrade to websockets. A connection whose
// first request asks for such a path is handed over here with the handshake
// still unread, so the websocket server reads it itself.
class WebSocketRoutes : public QObject
{
    Q_OBJECT

public:
    explicit WebSocketRoutes(QObject *parent = nullptr);

    // Adds or replaces the handler of an exact path.
    void add(const QString &path, WebSocketHandler handler);
    bool isEmpty() const { return m_handlers.isEmpty(); }

    // A GET with "Upgrade: websocket" to a path that has a handler.
    bool wants(const HttpRequest &request) const;

    // Takes the socket; its unread bytes still begin with the handshake of request.
    // The path's handler gets the websocket once the handshake is done; the
    // websocket lives until it disconnects or closeAll().
    void upgrade(QTcpSocket *socket, const HttpRequest &request);

    void closeAll();

private:
    void takeEstablished();

    QWebSocketServer m_server;
    QHash<QString, WebSocketHandler> m_handlers;
    QHash<QString, HttpRequest> m_handshakes; // by the client's address and port
    QList<QPointer<QWebSocket>> m_sockets;
};

} // namespace fixture
