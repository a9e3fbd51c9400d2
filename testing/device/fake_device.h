#pragma once

#include "testing/device/device_content.h"
#include "testing/device/device_services.h"
#include "testing/device/device_state.h"
#include "testing/device/download_endpoint.h"
#include "testing/device/phone_codes.h"
#include "testing/device/sync_engine.h"
#include "testing/device/temp_tasks.h"
#include "testing/device/upload_endpoint.h"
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
    static constexpr auto wiredAddress = "127.0.0.2";
    static constexpr auto wirelessAddress = "127.0.0.3";

    // Session: the handler runs only when the query's sid and nas name an open
    // session on this device; otherwise the reply is a failed envelope.
    enum class Access { Session, Open };

    explicit FakeDevice(QString serial = QString::fromLatin1(defaultSerial), QObject *parent = nullptr);

    std::optional<Endpoint> listen(const QHostAddress &address, quint16 port = 0);
    // Listen on the wired or wireless address and report it in user records as
    // "eth0_ip" or "wlan0_ip".
    std::optional<Endpoint> listenWired(quint16 port = 0);
    std::optional<Endpoint> listenWireless(quint16 port = 0);

    // Adds or replaces the call at "/hollvue/" + group + "/" + call; call may end
    // in "/*" to take further path segments.
    void on(QByteArray method, const QString &group, const QString &call, DeviceCallHandler handler,
            Access access = Access::Session);
    static QString callPath(const QString &group, const QString &call);

    HttpServer &server() { return m_server; }
    DeviceState &state() { return m_state; }
    // The files and the other stored data of the pages.
    DeviceContent &content() { return m_content; }
    // The codes of "getCaptcha", which sign-in with password and phone code checks.
    PhoneCodeBook &phoneCodes() { return m_phoneCodes; }
    // The streamed transfers: the multi-file upload and the file bodies.
    UploadEndpoint &uploads() { return m_uploads; }
    DownloadEndpoint &downloads() { return m_downloads; }
    // Copy, move, delete and extraction, running on the server's clock.
    TempTasks &tempTasks() { return m_tempTasks; }
    // The folder-sync engine and the second device it syncs with.
    SyncEngine &syncEngine() { return m_syncEngine; }
    // Network, Samba, chat-robot messages and membership.
    DeviceServices &services() { return m_services; }

private:
    HttpServer m_server;
    DeviceState m_state;
    DeviceContent m_content;
    DeviceServices m_services;
    PhoneCodeBook m_phoneCodes;
    UploadEndpoint m_uploads{m_server, m_state, m_content};
    DownloadEndpoint m_downloads{m_server, m_state, m_content};
    TempTasks m_tempTasks{m_server};
    SyncEngine m_syncEngine;
};

} // namespace fixture
