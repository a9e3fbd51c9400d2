#pragma once

#include "nas_core/notification/eventbus.h"
#include "nas_sdk/database/query_watch.h"
#include "nas_sdk/database/table/user_table.h"
#include "nas_sdk/network/network.h"
#include "nas_sdk/server/server_config.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/worker/message.h"
#include "nas_sdk/worker/port.h"

#include <QObject>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>

// The records between the server-manager fronts and the server-manager worker.

// The registry name of the worker's receiving port.
inline constexpr char16_t serverManagerPortName[] = u"_ServerManagerSendPort";

// main thread's front -> new worker, as its start argument.
struct IsolateInitMessage
{
    SendPort sendPort; // the main thread's front
};

// worker -> fronts: the broadcast.
struct CheckServerResultMessage
{
    QUrl uri;
    ServerConnectivity connectivity = ServerConnectivity::wan;
    ServerDisconnectType disconnectType = ServerDisconnectType::none;
};

// Inside a WorkerTask: probe again; the result is nothing.
struct CheckServerConfigMessage : Message
{
};

// Inside a WorkerTask: re-evaluate and answer the current server (a QUrl).
struct GetDirect : Message
{
};

// The worker's state and logic: the probe sets, the choice of server and the
// periodic refresh of the signed-in user's record.
class ServerManagerBaseImpl : public QObject
{
public:
    static constexpr std::chrono::seconds userRefreshInterval{25};

    ServerManagerBaseImpl();
    ~ServerManagerBaseImpl() override;

    // Follows the user row, the connection class and the server state bus,
    // and starts the 25-second refresh.
    void initialize();

    // Builds a probe set for the signed-in user (nothing without one or once
    // the workers stop), keeps it and completes when it has been probed.
    QCoro::Task<> start();
    // The set to take the current server from, or none; trims the list.
    QCoro::Task<std::shared_ptr<ServerConfig>> getCurrentConfig();
    // Re-evaluates the choice, broadcasts a change and returns the current server;
    // once the workers stop, the last choice stands.
    QCoro::Task<QUrl> updateServerStatus();
    // Fetches the signed-in user's record from the portal and stores it (not
    // once the workers stop); errors are logged.
    QCoro::Task<> updateUserInfo();

    const QUrl &uri() const { return m_uri; }
    ServerConnectivity connectivity() const { return m_connectivity; }
    ServerDisconnectType disconnectType() const { return m_disconnectType; }
    const ServerConfigList &configs() const { return m_configs; }

protected:
    CheckServerResultMessage result() const { return {m_uri, m_connectivity, m_disconnectType}; }
    virtual void sendStatusToAllListener() = 0;

private:
    // For triggers that nobody awaits: errors are logged, never lost in the loop.
    QCoro::Task<> startLogged();
    QCoro::Task<> updateServerStatusLogged();
    void onConnectivity(NetworkConnectivity connectivity);

    std::optional<NetworkConnectivity> m_networkConnectivity;
    ServerConfigList m_configs;
    QUrl m_uri;
    ServerConnectivity m_connectivity = ServerConnectivity::wan;
    ServerDisconnectType m_disconnectType = ServerDisconnectType::none;
    std::unique_ptr<QueryWatch<std::optional<UserData>>> m_userWatch;
    EventSubscription m_stateSubscription;
};

// The worker's message side: answers the fronts' tasks to every listener and
// broadcasts each change of the current server, class or cause.
class ServerManagerIsolate final : public ServerManagerBaseImpl
{
public:
    // Registers the worker's port and greets the main thread's front.
    explicit ServerManagerIsolate(SendPort mainFront);
    ~ServerManagerIsolate() override;

private:
    void onMessage(const PortMessage &message);
    QCoro::Task<> answer(WorkerTask task);
    QCoro::Task<std::any> onTask(std::shared_ptr<const Message> message);
    void sendStatusToAllListener() override;

    QString m_id;
    std::unique_ptr<ReceivePort> m_receivePort;
    std::map<QString, SendPort> m_listeners;
};

// The entry of the server-manager worker's thread.
void serverManagerMain(IsolateInitMessage init);
