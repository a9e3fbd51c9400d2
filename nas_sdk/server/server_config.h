#pragma once

#include "nas_sdk/network/network.h"
#include "nas_sdk/server/server.h"
#include "nas_sdk/server/server_manager.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

// One probe set: the addresses of one signed-in user (wired, wireless, relay),
// made together and probed once, one after the other. Two sets are equal when
// their origin, eth0Ip and wlan0Ip are equal.
class ServerConfig
{
public:
    // origin: the user record's portal_domain (the empty text means the portal).
    // An empty eth0Ip or wlan0Ip makes no target for that address.
    // `nasSn`: the signed-in device's serial, which the local addresses must confirm.
    ServerConfig(NetworkConnectivity connectivity, QString eth0Ip, QString origin, qint64 userId, QString wlan0Ip,
                 QString nasSn);
    ServerConfig(const ServerConfig &) = delete;
    ServerConfig &operator=(const ServerConfig &) = delete;

    NetworkConnectivity connectivity() const { return m_connectivity; }
    const QString &origin() const { return m_origin; }
    qint64 userId() const { return m_userId; }
    const QString &eth0Ip() const { return m_eth0Ip; }
    const QString &wlan0Ip() const { return m_wlan0Ip; }
    const RemoteServer &remoteServer() const { return *m_remoteServer; }
    const LANServer *lanServer() const { return m_lanServer.get(); }
    const WLANServer *wlanServer() const { return m_wlanServer.get(); }

    // Probes wired, wireless, then relay, each awaited before the next; then
    // announces the end of the set on the server state bus. Keep the set alive
    // until it completes.
    QCoro::Task<> start();

    // Every present target has ended its probe.
    bool finished() const;
    // The wired target if it answered true, else the wireless one if it
    // counts, else the relay once it has ended (whatever its outcome); else none.
    const Server *current() const;
    ServerConnectivity serverConnectivity() const;
    ServerDisconnectType serverDisconnectType() const;

    // The user id, connection class, addresses and origin, joined by blanks.
    QString toString() const;

    friend bool operator==(const ServerConfig &a, const ServerConfig &b)
    {
        return a.m_origin == b.m_origin && a.m_eth0Ip == b.m_eth0Ip && a.m_wlan0Ip == b.m_wlan0Ip;
    }

private:
    NetworkConnectivity m_connectivity;
    QString m_origin;
    qint64 m_userId;
    std::unique_ptr<RemoteServer> m_remoteServer;
    QString m_eth0Ip;
    std::unique_ptr<LANServer> m_lanServer;
    QString m_wlan0Ip;
    std::unique_ptr<WLANServer> m_wlanServer;
};

size_t qHash(const ServerConfig &config, size_t seed = 0);

using ServerConfigList = std::vector<std::shared_ptr<ServerConfig>>;

// The set to take the current server from: the newest finished set of this
// user and connection class, or none. Trims `configs`: sets equal to another
// candidate but not to the chosen one go, and of finished sets of one user,
// class and addresses only the newest stays, since the older ones can never
// be chosen again.
std::shared_ptr<ServerConfig> chooseServerConfig(ServerConfigList &configs, qint64 userId,
                                                 NetworkConnectivity connectivity);
