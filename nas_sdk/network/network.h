#pragma once

#include "nas_sdk/network/connectivity_service.h"
#include "nas_sdk/worker/port.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <map>
#include <memory>

// The class of the operating system's connection.
enum class NetworkConnectivity { none, mobile, wifi };

// "NetworkConnectivity.wifi".
QString toString(NetworkConnectivity value);

// main thread's network manager -> its listeners: the new connection list.
struct NetworkChangeMessage
{
    ConnectionList results;
};

// A front in another worker -> a service (network manager, server manager):
// add me as a listener.
struct IsolateRegisterListener
{
    QString id;
    SendPort sendPort;
};

// The connection class of the operating system as this worker knows it. The
// main thread's manager follows the system's connectivity service and forwards
// every change of class to the workers that registered with it; in any other
// worker the manager mirrors the main thread's list. One per thread.
class NetworkManager : public QObject
{
    Q_OBJECT
public:
    static constexpr auto portName = u"_NetworkManagerSendPort";

    // The manager of the calling thread, made on first use.
    static NetworkManager &instance();

    ~NetworkManager() override;

    // Asks the operating system for the list now, stores it (publishing
    // nothing) and returns its class.
    QCoro::Task<NetworkConnectivity> checkConnectivity();

    const ConnectionList &results() const { return m_results; }
    NetworkConnectivity connectivity() const { return classify(m_results); }
    // False only for the list [none].
    bool connective() const;
    bool connectiveMobile() const { return m_results.contains(ConnectionKind::mobile); }

    // none when not connective, else mobile when a mobile connection is
    // present, else wifi (Ethernet, VPN and the rest count as wifi).
    static NetworkConnectivity classify(const ConnectionList &results);

Q_SIGNALS:
    // The connectivity stream: a changed class in the main thread; every list
    // heard from the main thread elsewhere.
    void connectivityStream(NetworkConnectivity connectivity);

private:
    NetworkManager();
    void init();
    void onMessage(const PortMessage &message);
    void onSystemChange(const ConnectionList &connections);

    std::shared_ptr<ConnectivityService> m_service;
    ConnectionList m_results{ConnectionKind::none};
    QString m_id;
    std::unique_ptr<ReceivePort> m_receivePort;
    SendPort m_sendPort;
    std::map<QString, SendPort> m_listeners;
    NetworkConnectivity m_published = NetworkConnectivity::none;
};
