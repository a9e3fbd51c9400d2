/*
 * Gives each thread a front to the server-manager worker. The main thread's front starts the
 * worker and receives its port as a message, while the fronts of other threads look the port up
 * and register. Broadcasts update the cached server, class and cause and are passed on as a
 * signal; the remaining messages settle requests that this front sent as tasks. Requests need a
 * valid worker port, and the ready future marks when a front may be used.
 */
#include "nas_sdk/server/server_manager.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/log/log_scrub.h"
#include "nas_sdk/network/network.h"
#include "nas_sdk/server/constants_io.h"
#include "nas_sdk/server/server_manager_io.h"
#include "nas_sdk/util/future_wait.h"
#include "nas_sdk/util/thread_context.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_thread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

namespace {

struct ServerStateBus
{
    // Synchronous delivery runs the listeners inside fire(), so they see the probe state just as
    // it was when the event was sent.
    EventBus bus{EventBus::Delivery::synchronous};
};

} // namespace

QString toString(ServerConnectivity value)
{
    switch (value) {
    case ServerConnectivity::none:
        return QStringLiteral("ServerConnectivity.none");
    case ServerConnectivity::lan:
        return QStringLiteral("ServerConnectivity.lan");
    case ServerConnectivity::wan:
        break;
    }
    return QStringLiteral("ServerConnectivity.wan");
}

QString toString(ServerDisconnectType value)
{
    switch (value) {
    case ServerDisconnectType::none:
        return QStringLiteral("ServerDisconnectType.none");
    case ServerDisconnectType::localToNas:
        return QStringLiteral("ServerDisconnectType.localToNas");
    case ServerDisconnectType::localToPortal:
        return QStringLiteral("ServerDisconnectType.localToPortal");
    case ServerDisconnectType::portalToNas:
        break;
    }
    return QStringLiteral("ServerDisconnectType.portalToNas");
}

EventBus &serverStateBus()
{
    return ThreadContext::current().instance<ServerStateBus>().bus;
}

ServerManager &ServerManager::instance()
{
    // The constructor is private, so the per-thread store gets a factory that calls it from inside
    // the class.
    return ThreadContext::current().instance<ServerManager>(
        [] { return std::unique_ptr<ServerManager>(new ServerManager()); });
}

ServerManager::ServerManager()
    : m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_uri(originServerUri())
{
    m_ready.start();
    m_readyFuture = m_ready.future();
    // The port must exist before the worker starts or this front registers, since both hand its
    // sending end to the worker.
    m_receivePort = std::make_unique<ReceivePort>([this](const PortMessage &message) { onMessage(message); });
    if (ThreadContext::isMainThread()) {
        startWorkerThread(QStringLiteral("ServerManager"),
                          [init = IsolateInitMessage{m_receivePort->sendPort()}] { serverManagerMain(init); });
        // The ready future stays open here; onMessage() finishes it at the first broadcast.
        return;
    }
    m_sendPort = PortRegistry::lookup(QString::fromUtf16(serverManagerPortName));
    if (m_sendPort.isValid())
        m_sendPort.send(IsolateRegisterListener{m_id, m_receivePort->sendPort()});
    // Finishes even when the lookup found no port. Such a front keeps its initial values, start()
    // does nothing and directUri() throws.
    m_ready.finish();
}

ServerManager::~ServerManager() = default;

QCoro::Task<> ServerManager::ensureInitialized()
{
    // Called for its effect alone: the first call creates this thread's instance.
    NetworkManager::instance();
    observeLifecycle();
    co_await untilFinished(m_readyFuture);
}

QCoro::Task<> ServerManager::start()
{
    if (!m_sendPort.isValid())
        co_return;
    co_await createTask(m_sendPort, std::make_shared<const CheckServerConfigMessage>());
}

QCoro::Task<QUrl> ServerManager::directUri()
{
    // The main thread learns the worker's port from its first message, which
    // comes right after the worker started; wait for it rather than fail.
    const QPointer<ServerManager> self(this);
    if (!m_sendPort.isValid() && ThreadContext::isMainThread())
        co_await untilFinished(m_readyFuture);
    // The front may have been destroyed during the wait, so no member may be read before this
    // check.
    if (!self)
        throw AssertionError("server manager is gone");
    if (!m_sendPort.isValid())
        throw AssertionError("server manager is not started");
    const std::any result = co_await createTask(m_sendPort, std::make_shared<const GetDirect>());
    co_return std::any_cast<QUrl>(result);
}

QMetaObject::Connection ServerManager::watchServerStatus(QObject *context, std::function<void(const QUrl &)> listener)
{
    return connect(this, &ServerManager::serverStatus, context, std::move(listener));
}

void ServerManager::didChangeAppLifecycleState(Qt::ApplicationState state)
{
    // The task is not awaited here, so an error from the worker does not reach the caller of this
    // slot.
    if (state == Qt::ApplicationActive)
        start();
}

void ServerManager::observeLifecycle()
{
    if (m_observingLifecycle || !ThreadContext::isMainThread())
        return;
    QCoreApplication *application = QCoreApplication::instance();
    // QCoreApplication itself lacks this signal; QGuiApplication adds it. The lookup by name at
    // run time lets the same code run in both kinds of application.
    if (!application
        || application->metaObject()->indexOfSignal("applicationStateChanged(Qt::ApplicationState)") < 0)
        return;
    // A failed connect converts to false, so a later ensureInitialized() tries again, while a
    // successful one prevents a second connection.
    m_observingLifecycle = connect(application, SIGNAL(applicationStateChanged(Qt::ApplicationState)), this,
                                   SLOT(didChangeAppLifecycleState(Qt::ApplicationState)));
}

QCoro::Task<std::any> ServerManager::createTask(SendPort port, std::shared_ptr<const Message> message)
{
    // The reply port is this front's own, and the future completes when onMessage() passes the
    // matching answer to m_tasks.
    QFuture<std::any> reply = m_tasks.create(port, std::move(message), m_receivePort->sendPort());
    co_return co_await untilFinished(reply);
}

void ServerManager::onMessage(const PortMessage &message)
{
    // The worker sends its port before its first broadcast. By the time that broadcast finishes
    // the ready future, m_sendPort is therefore set and a waiting directUri() can go on.
    if (const auto *port = std::any_cast<SendPort>(&message)) {
        m_sendPort = *port;
    } else if (const auto *result = std::any_cast<CheckServerResultMessage>(&message)) {
        Log::i(QStringLiteral("server manager current server ") + withHostMasked(result->uri.toString(), result->uri));
        Log::i(QStringLiteral("server manager connectivity ") + toString(result->connectivity));
        m_uri = result->uri;
        m_connectivity = result->connectivity;
        m_disconnectType = result->disconnectType;
        m_heardStatus = true;
        Q_EMIT serverStatus(m_uri);
        // Only the first broadcast in the main thread finds the future open; finishing it is a
        // one-time step.
        if (!m_readyFuture.isFinished())
            m_ready.finish();
    } else {
        // The worker answers each task to all its listeners, so results of tasks from other fronts
        // arrive here as well.
        m_tasks.settle(message);
    }
}
