#pragma once

#include "testing/device/fake_device.h"
#include "testing/device/phone_codes.h"
#include "testing/http/http_server.h"
#include "testing/portal/device_events.h"
#include "testing/portal/device_relay.h"
#include "testing/portal/known_terminals.h"
#include "testing/portal/qr_sign_in.h"

#include <QObject>

#include <functional>
#include <optional>

namespace fixture {

// Whether the portal reaches the device. The relay answers with the matching
// code when it does not, sign-in fails the same way, and the device list shows
// the device off line.
enum class DeviceLink {
    Online,
    Lost,           // "MSG_NAS_CONNECTION_LOST"
    Initialising,   // "MSG_IS_INITING"
    StatusMismatch, // "MSG_SYSTEM_STATUS_ERROR"
};

// The maker's portal over HTTPS on 127.0.0.1, serving one device: sign-in with
// its cookies, the signed phone tools under /tools/, the relay of every other
// /hollvue/ request to the device (streamed both ways), the QR sign-in code and
// its websocket, and the device-event websocket. Its faults act on all of these;
// the relay also carries the device's own faults to the client.
class FakePortal : public QObject
{
    Q_OBJECT

public:
    static constexpr auto defaultSignKey = "6CiUmTlU9LXYk8M1";
    static constexpr auto address = "127.0.0.1";
    static constexpr auto qrSocketPath = "/qrlogin";
    static constexpr auto deviceEventPath = "/hollvue/websocket";

    // signKey must equal the client's signing key setting.
    FakePortal(FakeDevice &device, TlsIdentity identity, QString signKey = QString::fromLatin1(defaultSignKey),
               QObject *parent = nullptr);

    // Listens on 127.0.0.1, makes the device report this portal as its domain and
    // opens the device's link to the relay.
    std::optional<Endpoint> listen(quint16 port = 0);
    // Why listen() failed.
    QString errorString() const;
    // "127.0.0.1:PORT", the client's portal host; empty before listen().
    QString domain() const { return m_domain; }

    HttpServer &server() { return m_server; }
    // The codes of "getCaptcha_svr", which sign-in by phone code checks.
    PhoneCodeBook &phoneCodes() { return m_phoneCodes; }
    QrSignIn &qr() { return m_qr; }
    KnownTerminals &terminals() { return m_terminals; }
    DeviceEventChannel &deviceEvents() { return m_deviceEvents; }
    DeviceRelay &relay() { return m_relay; }

    void setDeviceLink(DeviceLink link) { m_link = link; }
    DeviceLink deviceLink() const { return m_link; }

private:
    using ToolHandler = std::function<HttpResponse(const nlohmann::ordered_json &body)>;

    void registerSignIn();
    void registerTools();
    void registerQrSignIn();
    void registerRelay();
    void onTool(const QString &name, ToolHandler handler);

    HttpResponse signIn(const HttpRequest &request);
    // The portal's own answer to a request it cannot relay.
    std::optional<HttpResponse> relayRefusal(const HttpRequest &request) const;
    nlohmann::ordered_json deviceList(const QString &phone) const;
    // The code the portal answers with while the device is not on line.
    std::optional<QString> linkFailure() const;

    FakeDevice &m_device;
    TlsIdentity m_identity;
    QString m_signKey;
    HttpServer m_server;
    DeviceRelay m_relay{m_server, m_device.server()};
    PhoneCodeBook m_phoneCodes;
    QrSignIn m_qr;
    KnownTerminals m_terminals;
    DeviceEventChannel m_deviceEvents;
    DeviceLink m_link = DeviceLink::Online;
    QString m_domain;
};

} // namespace fixture
