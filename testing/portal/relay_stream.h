#pragma once

#include "testing/http/fault.h"
#include "testing/http/held_reply.h"
#include "testing/http/http_message.h"
#include "testing/http/http_server.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QSslSocket;
class QTcpSocket;

namespace fixture {

class DeviceRelay;

// One relayed request and its reply. The request goes to the device as it came
// (hop-by-hop headers aside) and its body follows as the client sends it: the
// announced length, or all until the connection ends. The device's reply head
// is read and passed on with the first bytes of its body, or once it has no
// more: a device that breaks off before any byte of an announced body is answered
// as a lost device, as the portal does for a device it cannot reach. Either side
// leaving ends both. A child of the portal's server, which counts its held
// reply; deletes itself once the client connection has closed.
class RelayStream : public QObject, public HeldReply
{
    Q_OBJECT

public:
    // To the device at link, or answered with `answer` when given; without
    // either, answered as a lost device.
    RelayStream(QTcpSocket *client, const HttpRequest &head, const FaultPlan &plan,
                std::optional<HttpResponse> answer, std::optional<Endpoint> link, DeviceRelay &relay);

    bool isHeld() const override { return m_held; }
    void releaseHeld() override;

private:
    struct ReplyHead;

    void connectDevice(const Endpoint &link);
    void sendRequestHead();
    void pumpRequest();
    void pumpReply();
    bool readReplyHead();
    void frameReply(const ReplyHead &head);
    // Bytes of the reply that come next: those already taken, then the device's.
    QByteArray takeUpstream(qint64 maxBytes);
    // The device has nothing more to give (or there is none).
    bool deviceDone() const;
    bool upstreamEnded() const;
    void sendToClient(const QByteArray &bytes);
    // Of wanted bytes, how many may still pass before the relay's cut.
    qint64 allowance(qint64 wanted) const;
    // Counts passed bytes; true when the relay's cut has come.
    bool pass(qint64 bytes);
    void answerLost();
    // Sends what is left of the reply head, then closes both sides.
    void finish();
    void stopDevice();
    void onClientGone();
    void noteBuffered();

    QPointer<QTcpSocket> m_client;
    QPointer<QSslSocket> m_device;
    DeviceRelay &m_relay;
    FaultPlan m_plan;
    QByteArray m_requestHead;
    qint64 m_requestLeft = -1; // -1: until the connection ends
    bool m_headOnly = false;   // a HEAD request: the reply has no body
    QByteArray m_upstream;     // reply bytes taken and not yet passed on
    bool m_headRead = false;
    QByteArray m_pendingHead;  // the reply head, until the first body bytes go with it
    qint64 m_bodyLeft = -1;    // -1: until the device closes
    qint64 m_sendLeft = -1;    // body bytes the faults let through; -1: all
    std::optional<qint64> m_dropAfter;
    qint64 m_passed = 0;
    bool m_held = false;
    bool m_finished = false;
};

} // namespace fixture
