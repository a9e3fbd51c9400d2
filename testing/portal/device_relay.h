#pragma once

#include "testing/http/http_server.h"
#include "testing/http/path_pattern.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class QTcpSocket;

namespace fixture {

class RelayStream;

// The portal's relay to its device, a streaming reverse proxy: each relayed
// request goes to the device over the device's link to the portal, its body
// passed on as it arrives (the upload stream has no length and ends with the
// connection), and the reply comes back the same way. Neither body is ever held
// whole: each side is read only as fast as the other side takes the bytes. One
// request per client connection; the reply says so.
class DeviceRelay : public QObject
{
    Q_OBJECT

public:
    // Bytes taken from one side at a time, and the most queued for the other
    // side before reading stops.
    static constexpr qint64 chunkBytes = 256 * 1024;
    static constexpr qint64 queueLimitBytes = 1024 * 1024;

    // Relayed streams are children of portal, which counts and releases their held replies.
    DeviceRelay(HttpServer &portal, HttpServer &device, QObject *parent = nullptr);
    ~DeviceRelay() override;

    // Makes the device listen for relayed requests on the portal's address over
    // TLS, so that they reach it from there, encrypted. False when it cannot.
    bool listen(const QHostAddress &address, const TlsIdentity &identity);

    // Takes the client's connection, whose request body is still unread: passes
    // the request on to the device, or answers it with `answer` when given. The
    // path's faults at the portal act on the reply.
    void pass(QTcpSocket *client, const HttpRequest &head, const FaultPlan &plan, std::optional<HttpResponse> answer);

    // The next relayed request to a path that matches the pattern is cut on both
    // sides once this many body bytes have passed, the request's and the reply's
    // together: the bytes that passed arrive, nothing more does. Beside the
    // portal's faults, which act on the relayed paths as on its own.
    void cutNext(const QString &pathPattern, qint64 afterBytes);
    void clearFaults() { m_cut.reset(); }
    // The most bytes one relayed connection held at once in its buffers and
    // socket queues, over every connection since the last reset.
    qint64 peakBufferedBytes() const { return m_peakBufferedBytes; }
    void resetPeak() { m_peakBufferedBytes = 0; }

private:
    friend class RelayStream;

    void noteBuffered(qint64 bytes) { m_peakBufferedBytes = std::max(m_peakBufferedBytes, bytes); }
    // The cut of a request, taken from the faults.
    std::optional<qint64> takeCut(const HttpRequest &head);

    struct Cut
    {
        PathPattern pattern;
        qint64 afterBytes;
    };

    HttpServer &m_portal;
    HttpServer &m_device;
    std::optional<Endpoint> m_link;
    std::optional<Cut> m_cut;
    qint64 m_peakBufferedBytes = 0;
    QList<QPointer<RelayStream>> m_streams;
};

} // namespace fixture
