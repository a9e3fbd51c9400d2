/*
 * Opens the device's TLS listener and starts a RelayStream for each client passed in, giving it
 * the link endpoint and this relay. Guarded pointers track the streams, since one may be destroyed
 * before the relay.
 */
#include "testing/portal/device_relay.h"

#include "testing/portal/relay_stream.h"

namespace fixture {

DeviceRelay::DeviceRelay(HttpServer &portal, HttpServer &device, QObject *parent)
    : QObject(parent)
    , m_portal(portal)
    , m_device(device)
{
}

DeviceRelay::~DeviceRelay()
{
    // They live among the portal's connections, but use this relay.
    for (const QPointer<RelayStream> &stream : std::as_const(m_streams))
        delete stream.data();
}

bool DeviceRelay::listen(const QHostAddress &address, const TlsIdentity &identity)
{
    m_link = m_device.listenTls(address, identity);
    return m_link.has_value();
}

void DeviceRelay::cutNext(const QString &pathPattern, qint64 afterBytes)
{
    // Only one cut can be pending; a new one replaces it.
    m_cut = Cut{PathPattern(pathPattern), afterBytes};
}

std::optional<qint64> DeviceRelay::takeCut(const HttpRequest &head)
{
    if (!m_cut || !m_cut->pattern.match(head.segments))
        return std::nullopt;
    // The exchange clears the cut as it is read, so it serves a single request; requests that do
    // not match leave it waiting.
    return std::exchange(m_cut, std::nullopt)->afterBytes;
}

void DeviceRelay::pass(QTcpSocket *client, const HttpRequest &head, const FaultPlan &plan,
                       std::optional<HttpResponse> answer)
{
    m_streams.removeAll(nullptr);
    m_streams.append(new RelayStream(client, head, plan, std::move(answer), m_link, *this));
}

} // namespace fixture
