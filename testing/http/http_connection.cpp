/*
 * Carries a client socket from its first bytes to its close or handover. Between requests, and
 * only if websocket or stream routes exist, the next head is peeked at, so that such a request can
 * leave with its socket. Other bytes go through the parser to the server, whose plan decides
 * whether the reply is written now, held or never sent. The held and closing flags stop the
 * request loop, and releasing a held reply restarts it.
 */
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
    // The socket now dies with this object, until a handover clears the parent again.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::readIncoming);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Bytes that came before the connect above raise no further readyRead, so they are read here.
    readIncoming();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        deleteLater(); // the client left before we took the connection
}

void HttpConnection::readIncoming()
{
    // Peeking works only at a request boundary: once the parser holds bytes, the socket no longer
    // starts with a request line.
    if (!m_parser.hasBufferedBytes() && !m_held && !m_closing
        && (!m_server->webSockets().isEmpty() || !m_server->streamRoutes().isEmpty()) && takeOverConnection())
        return;
    m_parser.append(m_socket->readAll());
    processBuffered();
}

// Looks at the next request without reading it. True when its bytes must stay in
// the socket: an incomplete head (it may be a handshake), a request that went to a
// stream route, or a websocket handshake that went to the websocket routes or was
// answered by a fault.
bool HttpConnection::takeOverConnection()
{
    const QByteArray peeked = m_socket->peek(HttpRequestParser::maxHeadBytes + 4);
    const qsizetype headEnd = peeked.indexOf("\r\n\r\n");
    // Up to 65536 bytes without an end may still become a head, so wait. With more, the parser
    // gets them and answers 431.
    if (headEnd < 0)
        return peeked.size() <= HttpRequestParser::maxHeadBytes;
    if (takeStream(peeked.first(headEnd), headEnd + 4))
        return true;
    HttpRequestParser head;
    head.append(peeked.first(headEnd + 4));
    if (head.parse() != HttpRequestParser::Result::Complete || !m_server->webSockets().wants(head.request()))
        return false;

    HttpRequest request = head.request();
    describeConnection(request);
    m_closing = true;
    if (std::optional<PreparedReply> refusal = m_server->prepareUpgrade(request)) {
        // The head was only peeked at, so it is removed before the answer goes out.
        m_socket->skip(headEnd + 4);
        if (refusal->plan.refuse)
            m_socket->abort();
        else
            write({std::move(refusal->response), FaultPlan::Ending::Complete, false, false});
        return true;
    }
    QTcpSocket *socket = m_socket;
    // Without these two steps the socket would still call into this object and be deleted along
    // with it.
    disconnect(socket, nullptr, this, nullptr);
    socket->setParent(nullptr);
    m_server->webSockets().upgrade(socket, request);
    deleteLater();
    return true;
}

bool HttpConnection::takeStream(QByteArrayView head, qsizetype headLength)
{
    std::optional<HttpRequest> request = HttpRequestParser::readHead(head);
    const StreamHandler *handler = request ? m_server->streamHandler(*request) : nullptr;
    if (!handler)
        return false;
    describeConnection(*request);
    // Set before prepareStream() emits requestReceived, so a slot that makes the endpoint refuse
    // does not drop this connection: isAt() is already false.
    m_closing = true;
    const FaultPlan plan = m_server->prepareStream(*request);
    QTcpSocket *socket = m_socket;
    // Leaves the first body byte next in the socket, for the handler to read.
    socket->skip(headLength);
    disconnect(socket, nullptr, this, nullptr);
    socket->setParent(nullptr);
    deleteLater();
    if (plan.refuse) {
        socket->abort();
        // The socket has no parent any more, so it must be deleted explicitly.
        socket->deleteLater();
        return true;
    }
    (*handler)(socket, *request, plan);
    return true;
}

void HttpConnection::describeConnection(HttpRequest &request) const
{
    request.localAddress = m_socket->localAddress();
    request.localPort = m_socket->localPort();
    request.peerPort = m_socket->peerPort();
    request.encrypted = qobject_cast<QSslSocket *>(m_socket) != nullptr;
}

bool HttpConnection::isAt(const QHostAddress &address, quint16 port) const
{
    // A closing connection ends by itself; a handed-over one no longer owns its socket.
    return !m_closing && m_socket->localPort() == port && m_socket->localAddress().isEqual(address);
}

void HttpConnection::drop()
{
    // Set before abort(), which can emit signals, so that nothing more is parsed or answered.
    m_closing = true;
    m_socket->abort();
    deleteLater();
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
    describeConnection(request);

    PreparedReply prepared = m_server->prepareReply(request);
    if (prepared.plan.refuse) {
        m_closing = true;
        m_socket->abort();
        return;
    }
    // Kept in a member because a held reply outlives this call.
    m_pending = {std::move(prepared.response), prepared.plan.ending, keepAlive, request.method == "HEAD"};
    if (!prepared.plan.held) {
        write(m_pending);
        return;
    }
    m_held = true;
    // Ties the timer to this hold. If hold 1 is released by hand and a later request starts hold
    // 2, the timer of hold 1 finds 2 and leaves the newer reply alone.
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
    // Cleared first, as processBuffered() does nothing while a reply is held. It then answers the
    // requests that queued up meanwhile.
    m_held = false;
    write(m_pending);
    processBuffered();
}

void HttpConnection::write(const PendingReply &reply)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return; // the client gave up while the reply was held
    const HttpResponse &response = reply.response;
    // A reply cut short must end the connection, or the client would keep waiting for the
    // announced bytes.
    const bool keepAlive = reply.keepAlive && reply.ending == FaultPlan::Ending::Complete;

    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                       + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        bytes += name + ": " + value + "\r\n";
    // Announces the whole body even when less follows: a truncated body of 11 bytes says 11 and
    // sends 5.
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
