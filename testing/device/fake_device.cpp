/*
 * Puts the device's calls on one HTTP server over shared state. Construction registers the
 * handlers, and on() wraps each in the session check it asks for. The listen functions open
 * addresses on that same server, so a call answers alike on the wired and the wireless one.
 */
#include "testing/device/fake_device.h"

#include "testing/device/device_calls.h"

namespace fixture {

FakeDevice::FakeDevice(QString serial, QObject *parent)
    : QObject(parent)
    , m_state(std::move(serial))
{
    // Runs once the members exist, since registered handlers may keep references into them.
    registerDeviceCalls(*this);
}

std::optional<Endpoint> FakeDevice::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

std::optional<Endpoint> FakeDevice::listenWired(quint16 port)
{
    const auto endpoint = listen(QHostAddress(QString::fromLatin1(wiredAddress)), port);
    // Recorded only after listening succeeded, so a failed attempt leaves the earlier address in
    // place.
    if (endpoint)
        m_state.profile().eth0Ip = endpoint->authority();
    return endpoint;
}

std::optional<Endpoint> FakeDevice::listenWireless(quint16 port)
{
    const auto endpoint = listen(QHostAddress(QString::fromLatin1(wirelessAddress)), port);
    if (endpoint)
        m_state.profile().wlan0Ip = endpoint->authority();
    return endpoint;
}

// "filesvr" and "getSambaStatus" give "/hollvue/filesvr/getSambaStatus".
QString FakeDevice::callPath(const QString &group, const QString &call)
{
    return QStringLiteral("/hollvue/") + group + u'/' + call;
}

void FakeDevice::on(QByteArray method, const QString &group, const QString &call, DeviceCallHandler handler,
                    Access access)
{
    m_server.route(std::move(method), callPath(group, call),
                   [this, handler = std::move(handler), access](const HttpRequest &request) {
                       const DeviceUser *user = nullptr;
                       // The session is looked up on each request, so one that has ended is
                       // refused from then on. Open calls skip the lookup and their handlers get a
                       // null user.
                       if (access == Access::Session) {
                           user = m_state.sessionUser(request.queryValue(QStringLiteral("sid")).value_or(QString()),
                                                      request.queryValue(QStringLiteral("nas")).value_or(QString()));
                           if (!user)
                               return HttpResponse::failure(QString::fromLatin1(sessionInvalidMsg));
                       }
                       // The DeviceCall refers to the request instead of copying it, so a handler
                       // must not keep it beyond its return.
                       return handler(DeviceCall{request, m_state, user});
                   });
}

} // namespace fixture
