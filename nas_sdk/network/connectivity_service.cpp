/*
 * Keeps one process-wide connectivity service and feeds its list from QNetworkInformation. Qt's
 * signals lead to refresh(), which reduces the system's state to a one-element list; report()
 * stores it and announces it only if it changed. One mutex guards the installed service, another,
 * in each service, its list.
 */
#include "nas_sdk/network/connectivity_service.h"

#include "nas_sdk/log/log.h"

#include <QNetworkInformation>

#include <mutex>
#include <utility>

namespace {

std::mutex serviceMutex;
std::shared_ptr<ConnectivityService> installedService;

ConnectionKind kindOf(QNetworkInformation::TransportMedium medium)
{
    switch (medium) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return ConnectionKind::ethernet;
    case QNetworkInformation::TransportMedium::WiFi:
        return ConnectionKind::wifi;
    case QNetworkInformation::TransportMedium::Cellular:
        return ConnectionKind::mobile;
    case QNetworkInformation::TransportMedium::Bluetooth:
        return ConnectionKind::bluetooth;
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return ConnectionKind::other;
}

} // namespace

ConnectivityService::ConnectivityService(ConnectionList initial)
    : m_connections(std::move(initial))
{
}

ConnectionList ConnectivityService::connections() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

void ConnectivityService::report(const ConnectionList &connections)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_connections == connections)
            return;
        m_connections = connections;
    }
    // Outside the lock: a directly connected slot may call connections(), which takes the same
    // non-recursive mutex and would deadlock.
    Q_EMIT changed(connections);
}

std::shared_ptr<ConnectivityService> ConnectivityService::current()
{
    std::lock_guard lock(serviceMutex);
    // Checked and made under the lock, so two first callers cannot build two services.
    if (!installedService)
        installedService = std::make_shared<SystemConnectivityService>();
    return installedService;
}

std::shared_ptr<ConnectivityService> ConnectivityService::install(std::shared_ptr<ConnectivityService> service)
{
    std::lock_guard lock(serviceMutex);
    // Null empties the slot; the next current() then makes the system's service.
    return std::exchange(installedService, std::move(service));
}

SystemConnectivityService::SystemConnectivityService()
    : ConnectivityService({ConnectionKind::other})
{
    // Without a backend instance() is null, so nothing is connected and the initial {other}
    // stands.
    if (!QNetworkInformation::loadDefaultBackend()) {
        Log::i(QStringLiteral("network manager: no connectivity backend, taking the network as connected"));
        return;
    }
    QNetworkInformation *information = QNetworkInformation::instance();
    connect(information, &QNetworkInformation::reachabilityChanged, this, &SystemConnectivityService::refresh);
    connect(information, &QNetworkInformation::transportMediumChanged, this, &SystemConnectivityService::refresh);
    // The signals bring only later changes; this reads the present state.
    refresh();
}

void SystemConnectivityService::refresh()
{
    const QNetworkInformation *information = QNetworkInformation::instance();
    const auto reachability = information->reachability();
    // Reachability outranks the medium: local-only reach over WiFi still gives {wifi}, but
    // Disconnected gives {none} whatever the medium.
    if (reachability == QNetworkInformation::Reachability::Disconnected)
        report({ConnectionKind::none});
    else if (reachability == QNetworkInformation::Reachability::Unknown)
        report({ConnectionKind::other});
    else
        report({kindOf(information->transportMedium())});
}

ScriptedConnectivityService::ScriptedConnectivityService(ConnectionList initial)
    : ConnectivityService(std::move(initial))
{
}
