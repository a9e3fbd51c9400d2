#include "testing/http/http_connection.h"

#include "testing/http/http_server.h"

#include <QSslSocket>
#include <QTcpSocket>

namespace fixture {

HttpConnection::HttpConnection(QTcpSocket *socket, HttpServer *server)
    : QObject(server)
    , m_socket(socket)
    , m_server(server)
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::readIncoming);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    readIncoming();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        deleteLater(); // the client left before we took the connection
}

void HttpConnection::readIncoming()
{
    m_parser.append(m_socket->readAll());
    processBuffered();
}

void HttpConnection::processBuffered()
{
    // One request at a time: while a reply is held, later requests wait, as they
    // would behind a slow handler on a real server.
    while (!m_held && !m_closing) {
        switch (m_parser.parse()) {
        case HttpRequestParser::Result::NeedMore:
            return;
        case HttpRequestParser::Result::Invalid: {
            const int status = m_parser.errorStatus();
            write({HttpResponse::text(status, reasonPhrase(status)), FaultPlan::Ending::Complete, false, false});
            return;
        }
        case HttpRequestParser::Result::Complete:
            handle(m_parser.request(), m_parser.keepAlive());
            break;
        }
    }
}

void HttpConnection::handle(HttpRequest request, bool keepAlive)
{
    request.localAddress = m_socket->localAddress();
    request.localPort = m_socket->localPort();
    request.peerPort = m_socket->peerPort();
    request.encrypted = qobject_cast<QSslSocket *>(m_socket) != nullptr;

    PreparedReply prepared = m_server->prepareReply(request);
    if (prepared.plan.refuse) {
        m_closing = true;
        m_socket->abort();
        return;
    }
    m_pending = {std::move(prepared.response), prepared.plan.ending, keepAlive, request.method == "HEAD"};
    if (!prepared.plan.held) {
        write(m_pending);
        return;
    }
    m_held = true;
    const quint64 generation = ++m_holdGeneration;
    if (prepared.plan.releaseAfter) {
        FixtureClock &clock = m_server->clock();
        clock.callAt(clock.now() + *prepared.plan.releaseAfter, this, [this, generation] {
            if (generation == m_holdGeneration)
                releaseHeld();
        });
    }
    emit m_server->replyHeld();
}

void HttpConnection::releaseHeld()
{
    if (!m_held)
        return;
    m_held = false;
    write(m_pending);
    processBuffered();
}

void HttpConnection::write(const PendingReply &reply)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return; // the client gave up while the reply was held
    const HttpResponse &response = reply.response;
    const bool keepAlive = reply.keepAlive && reply.ending == FaultPlan::Ending::Complete;

    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                       + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        bytes += name + ": " + value + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    bytes += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    bytes += "\r\n";

    switch (reply.ending) {
    case FaultPlan::Ending::Complete:
        if (!reply.headOnly)
            bytes += response.body;
        break;
    case FaultPlan::Ending::AfterHeaders:
        break;
    case FaultPlan::Ending::TruncatedBody:
        bytes += response.body.first(response.body.size() / 2);
        break;
    }
    m_socket->write(bytes);
    if (!keepAlive)
        closeGracefully();
}

void HttpConnection::closeGracefully()
{
    m_closing = true;
    m_socket->disconnectFromHost(); // after the written bytes have gone out
}

} // namespace fixture
