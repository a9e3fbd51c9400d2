#pragma once

#include "testing/http/fault.h"
#include "testing/http/held_reply.h"
#include "testing/http/http_message.h"
#include "testing/http/http_request_parser.h"

#include <QObject>

class QHostAddress;
class QTcpSocket;

namespace fixture {

class HttpServer;

// One client connection: reads requests in order, answers each through the
// server, and carries out the transport side of the faults.
class HttpConnection : public QObject, public HeldReply
{
    Q_OBJECT

public:
    HttpConnection(QTcpSocket *socket, HttpServer *server);

    bool isHeld() const override { return m_held; }
    void releaseHeld() override;

    // Whether the client connected to this local address and port; false once closing.
    bool isAt(const QHostAddress &address, quint16 port) const;
    // Closes at once, without a reply.
    void drop();

private:
    struct PendingReply
    {
        HttpResponse response;
        FaultPlan::Ending ending = FaultPlan::Ending::Complete;
        bool keepAlive = true;
        bool headOnly = false;
    };

    void readIncoming();
    bool takeOverConnection();
    bool takeStream(QByteArrayView head, qsizetype headLength);
    void describeConnection(HttpRequest &request) const;
    void processBuffered();
    void handle(HttpRequest request, bool keepAlive);
    void write(const PendingReply &reply);
    void closeGracefully();

    QTcpSocket *m_socket;
    HttpServer *m_server;
    HttpRequestParser m_parser;
    PendingReply m_pending;
    bool m_held = false;
    quint64 m_holdGeneration = 0;
    bool m_closing = false;
};

} // namespace fixture
