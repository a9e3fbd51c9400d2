#pragma once

#include "testing/device/device_state.h"
#include "testing/http/http_server.h"

#include <QObject>

#include <functional>
#include <optional>

namespace fixture {

// One device call as its handler sees it.
struct DeviceCall
{
    const HttpRequest &request;
    DeviceState &state;
    const DeviceUser *user; // the session's user; nullptr for open calls
};

using DeviceCallHandler = std::function<HttpResponse(const DeviceCall &)>;

// The device's web API under /hollvue/<group>/<call>, over real state. It may
// listen on several loopback addresses at once (wired and wireless).
class FakeDevice : public QObject
{
    Q_OBJECT

public:
    static constexpr auto defaultSerial = "FAKENAS0001";
    static constexpr auto sessionInvalidMsg = "MSG_SID_NAS_INVALID";

    // Session: the handler runs only when the query's sid and nas name an open
    // session on this device; otherwise the reply is a failed envelope.
    enum class Access { Session, Open };

    explicit FakeDevice(QString serial = QString::fromLatin1(defaultSerial), QObject *parent = nullptr);

    std::optional<Endpoint> listen(const QHostAddress &address, quint16 port = 0);

    // Adds or replaces the call at "/hollvue/" + group + "/" + call; call may end
    // in "/*" to take further path segments.
    void on(QByteArray method, const QString &group, const QString &call, DeviceCallHandler handler,
            Access access = Access::Session);
    static QString callPath(const QString &group, const QString &call);

    HttpServer &server() { return m_server; }
    DeviceState &state() { return m_state; }

private:
    HttpServer m_server;
    DeviceState m_state;
};

} // namespace fixture
