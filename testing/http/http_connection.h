#pragma once

#include "testing/http/fault.h"
#include "testing/http/http_message.h"
#include "testing/http/http_request_parser.h"

#include <QObject>

class QTcpSocket;

namespace fixture {

class HttpServer;

// One client connection: reads requests in order, answers each through the
// server, and carries out the transport side of the faults.
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    HttpConnection(QTcpSocket *socket, HttpServer *server);

    bool isHeld() const { return m_held; }
    void releaseHeld();

private:
    struct PendingReply
    {
        HttpResponse response;
        FaultPlan::Ending ending = FaultPlan::Ending::Complete;
        bool keepAlive = true;
        bool headOnly = false;
    };

    void readIncoming();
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
