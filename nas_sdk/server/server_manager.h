#pragma once

#include "nas_core/notification/eventbus.h"
#include "nas_sdk/worker/pending_tasks.h"
#include "nas_sdk/worker/port.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

// How the current server is reached: a wired or wireless address of the local
// network, the portal relay, or nothing.
enum class ServerConnectivity { none, lan, wan };

// Why the device cannot be reached. localToNas is part of the vocabulary but
// the choice of server never produces it.
enum class ServerDisconnectType { none, localToNas, localToPortal, portalToNas };

// "ServerConnectivity.lan", "ServerDisconnectType.portalToNas".
QString toString(ServerConnectivity value);
QString toString(ServerDisconnectType value);

// The server-manager front of one worker: caches the last broadcast of the
// server-manager worker (current server, class, cause), offers it as a stream
// and sends requests to that worker. One per thread, created on first use: in
// the main thread its creation starts the server-manager worker; in any other
// thread it finds the worker by its port name and registers as a listener.
class ServerManager : public QObject
{
    Q_OBJECT
public:
    // The front of the calling thread.
    static ServerManager &instance();

    ~ServerManager() override;

    // Whether a broadcast of the worker has come.
    bool heardStatus() const { return m_heardStatus; }
    // The last broadcast; originServerUri(), none and none until the first one.
    QUrl uri() const { return m_uri; }
    ServerConnectivity connectivity() const { return m_connectivity; }
    ServerDisconnectType disconnectType() const { return m_disconnectType; }

    // Makes sure this thread's network manager exists and observes the
    // application's lifecycle, then completes once the front is ready: in the
    // main thread at the worker's first broadcast, elsewhere at once.
    QCoro::Task<> ensureInitialized();

    // Asks the worker for a new probe set and completes when it has been probed
    // (or with the worker's error). Does nothing without the worker's port.
    QCoro::Task<> start();

    // Asks the worker to re-evaluate the choice and returns the current server.
    // In the main thread it first waits for the worker's port; elsewhere it fails
    // with AssertionError when the server manager was not started.
    QCoro::Task<QUrl> directUri();

    // Calls `listener` on this thread with the server of every broadcast this
    // front receives (also when it did not change), while `context` lives.
    QMetaObject::Connection watchServerStatus(QObject *context, std::function<void(const QUrl &)> listener);

public Q_SLOTS:
    // A return to the active state asks for a new probe set. The front of the
    // main thread hears the application's state changes by itself when the
    // application object has them (a GUI application).
    void didChangeAppLifecycleState(Qt::ApplicationState state);

Q_SIGNALS:
    // One per broadcast received; uri(), connectivity() and disconnectType()
    // already hold its values.
    void serverStatus(const QUrl &uri);

private:
    ServerManager();
    void onMessage(const PortMessage &message);
    QCoro::Task<std::any> createTask(SendPort port, std::shared_ptr<const Message> message);
    void observeLifecycle();

    QPromise<void> m_ready;
    QFuture<void> m_readyFuture;
    std::unique_ptr<ReceivePort> m_receivePort;
    QString m_id;
    SendPort m_sendPort;
    PendingTasks m_tasks;
    QUrl m_uri;
    ServerConnectivity m_connectivity = ServerConnectivity::none;
    ServerDisconnectType m_disconnectType = ServerDisconnectType::none;
    bool m_observingLifecycle = false;
    bool m_heardStatus = false;
};

// The server unit's own synchronous bus, one per thread: an event after every
// probe and after every probe set, on which the server-manager worker
// re-evaluates its choice.
struct ServerStateChangeEvent : BusEvent
{
};
EventBus &serverStateBus();
