#pragma once

#include "nas_sdk/struct/json.h"
#include "nas_sdk/struct/object.h"

#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

// One address of the signed-in device, probed once: "http://" and the wired
// or wireless address, or "https://" and the portal relay.
class Server
{
public:
    virtual ~Server() = default;
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    const QUrl &uri() const { return m_uri; }
    // The decoded body of the probe's reply; absent until answered, and after a failure.
    const std::optional<Json> &data() const { return m_data; }
    // From the start of the probe to its end; absent until the probe has ended.
    const std::optional<std::chrono::microseconds> &time() const { return m_time; }
    bool finished() const { return m_time.has_value(); }

    // The reply read as an envelope: status false and an empty msg when there
    // is none or it is not one.
    const SdkResponse<QString> &resp() const { return m_resp; }
    // Whether the probe counts as successful.
    virtual bool connective() const = 0;

    // Probes the address (GET uri + "/hollvue/user/isHomeNas") through this
    // worker's HTTP client, then announces the end on the server state bus.
    // An address that is not confirmed as the signed-in device is not probed:
    // the probe carries the session. Nothing is probed once the workers stop.
    // Never fails; completes with connective().
    QCoro::Task<bool> start();

protected:
    explicit Server(QUrl uri);

    // Whether the address is the signed-in device, asked without the session.
    virtual QCoro::Task<bool> isSignedInDevice() = 0;

private:
    QUrl m_uri;
    std::optional<Json> m_data;
    std::optional<std::chrono::microseconds> m_time;
    SdkResponse<QString> m_resp{false, QString(), QString()};
};

// A wired or wireless address: it counts when it answered with status true.
// Another host may hold the address on another network: it is probed only
// once its device status (asked with the serial alone) names the serial of
// the signed-in device.
class LocalServer : public Server
{
public:
    bool connective() const override { return resp().status(); }

protected:
    LocalServer(QUrl uri, QString serial) : Server(std::move(uri)), m_serial(std::move(serial)) {}
    QCoro::Task<bool> isSignedInDevice() override;

private:
    QString m_serial;
};

class LANServer final : public LocalServer
{
public:
    LANServer(QUrl uri, QString serial) : LocalServer(std::move(uri), std::move(serial)) {}
};

class WLANServer final : public LocalServer
{
public:
    WLANServer(QUrl uri, QString serial) : LocalServer(std::move(uri), std::move(serial)) {}
};

// The portal relay: it counts when it answered with status true, or with a
// code saying that only the session is missing or stale.
class RemoteServer final : public Server
{
public:
    explicit RemoteServer(QUrl uri) : Server(std::move(uri)) {}
    bool connective() const override;

protected:
    // The portal, over HTTPS with its certificate checked.
    QCoro::Task<bool> isSignedInDevice() override { co_return true; }
};

// "H:MM:SS.uuuuuu", the text form of a probe time in the log.
QString durationText(std::chrono::microseconds duration);
