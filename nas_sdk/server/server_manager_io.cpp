/*
 * Runs inside the server-manager worker: it probes the user's addresses, keeps the resulting sets
 * and tells the fronts when the chosen server changes. User, network and probe events, as well as
 * requests from fronts, lead to the same two operations, starting a new set and re-evaluating the
 * choice. Both suspend on the database and the network state, so runs can interleave and the
 * object may be gone when one resumes. The derived class adds the port, the listeners and the
 * answers to tasks.
 */
#include "nas_sdk/server/server_manager_io.h"

#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/server/constants_io.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/thread_context.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_thread.h"

#include <QPointer>
#include <QUuid>

ServerManagerBaseImpl::ServerManagerBaseImpl()
    : m_uri(originServerUri())
{
}

ServerManagerBaseImpl::~ServerManagerBaseImpl() = default;

void ServerManagerBaseImpl::initialize()
{
    m_userWatch = database().userDao().watchUserInfo();
    // Every input of the choice re-evaluates it at once, so that the broadcast
    // current server is always the one a request would be given.
    m_userWatch->onValue(this, [this](const std::optional<UserData> &) {
        // The choice is re-evaluated first, against the sets at hand, so a change of user takes
        // effect before the new probes end. startLogged() then gathers fresh results.
        updateServerStatusLogged();
        startLogged();
    });
    connect(&NetworkManager::instance(), &NetworkManager::connectivityStream, this,
            &ServerManagerBaseImpl::onConnectivity);
    // Each ended probe leads here. A new set becomes eligible once its relay has ended, so that
    // event is the one that can switch the server.
    m_stateSubscription = serverStateBus().on<ServerStateChangeEvent>(
        [this](const ServerStateChangeEvent &) { updateServerStatusLogged(); });
    Clock::current()->repeat(userRefreshInterval, this, [this] { updateUserInfo(); });
}

void ServerManagerBaseImpl::onConnectivity(NetworkConnectivity connectivity)
{
    // m_networkConnectivity starts empty, so the first report always passes, whatever its value.
    // Later repeats of the same class cause no new probes.
    if (m_networkConnectivity == connectivity)
        return;
    m_networkConnectivity = connectivity;
    updateServerStatusLogged();
    startLogged();
}

QCoro::Task<> ServerManagerBaseImpl::start()
{
    // Every await below may outlast this object, so the pointer is tested before a member is used
    // again.
    const QPointer<ServerManagerBaseImpl> self(this);
    const std::optional<UserData> row = co_await database().userDao().getUserInfo();
    // Probes sent while the workers stop would outlive the database worker.
    if (!self || !row || workersAreStopping())
        co_return;
    const NetworkConnectivity connectivity = co_await NetworkManager::instance().checkConnectivity();
    if (!self)
        co_return;
    const SdkUserInfo &info = row->userInfo;
    auto config = std::make_shared<ServerConfig>(connectivity, info.eth0Ip, info.portalDomain, row->id, info.wlan0Ip,
                                                 info.nasSN);
    // The set joins the list before it is probed, so the events fired during its probes can
    // already find it. The local shared pointer keeps it alive until the probes end, even if
    // trimming removes it from the list.
    m_configs.push_back(config);
    co_await config->start();
}

QCoro::Task<std::shared_ptr<ServerConfig>> ServerManagerBaseImpl::getCurrentConfig()
{
    const QPointer<ServerManagerBaseImpl> self(this);
    const std::optional<UserData> row = co_await database().userDao().getUserInfo();
    if (!self || !row)
        co_return std::shared_ptr<ServerConfig>();
    const NetworkConnectivity connectivity = co_await NetworkManager::instance().checkConnectivity();
    if (!self)
        co_return std::shared_ptr<ServerConfig>();
    // The list is read only after both awaits, so sets added or finished in the meantime take part
    // in the choice.
    co_return chooseServerConfig(m_configs, row->id, connectivity);
}

QCoro::Task<QUrl> ServerManagerBaseImpl::updateServerStatus()
{
    if (workersAreStopping())
        co_return QUrl(m_uri);
    const QPointer<ServerManagerBaseImpl> self(this);
    const std::shared_ptr<ServerConfig> config = co_await getCurrentConfig();
    if (!self)
        co_return QUrl();
    // Without a usable set the defaults are wan, no cause and the origin server, the same state
    // the worker starts with.
    const ServerConnectivity connectivity = config ? config->serverConnectivity() : ServerConnectivity::wan;
    const ServerDisconnectType disconnectType = config ? config->serverDisconnectType() : ServerDisconnectType::none;
    const Server *current = config ? config->current() : nullptr;
    const QUrl uri = current ? current->uri() : originServerUri();

    // All three values count: if the relay stays current but its cause goes from none to
    // portalToNas, the listeners are told although the URI is the same.
    const bool changed = connectivity != m_connectivity || disconnectType != m_disconnectType || uri != m_uri;
    m_connectivity = connectivity;
    m_disconnectType = disconnectType;
    // The members are stored before the broadcast because result() builds the message from them.
    m_uri = uri;
    if (changed)
        sendStatusToAllListener();
    // A copy: the task's promise moves from what it is given.
    co_return QUrl(m_uri);
}

QCoro::Task<> ServerManagerBaseImpl::updateUserInfo()
{
    try {
        const std::optional<UserData> row = co_await database().userDao().getUserInfo();
        if (!row || workersAreStopping())
            co_return;
        // Asks the origin server, not the current one, so the refresh does not depend on the
        // outcome of the probes. No member is used after the awaits, hence no check that the
        // object still lives.
        const SdkResponse<SdkUserInfo> reply =
            co_await NasUser::getInfo(originServerUri().toString() + QString::fromUtf16(deviceRootSegment));
        if (reply.status())
            co_await database().userDao().updateUserInfo(reply.data());
    } catch (...) {
        Log::e(QStringLiteral("update user info error ") + describeError(std::current_exception()) + u',');
    }
}

QCoro::Task<> ServerManagerBaseImpl::startLogged()
{
    try {
        co_await start();
    } catch (...) {
        Log::e(QStringLiteral("server manager start error ") + describeError(std::current_exception()));
    }
}

QCoro::Task<> ServerManagerBaseImpl::updateServerStatusLogged()
{
    try {
        co_await updateServerStatus();
    } catch (...) {
        Log::e(QStringLiteral("server manager update error ") + describeError(std::current_exception()));
    }
}

ServerManagerIsolate::ServerManagerIsolate(SendPort mainFront)
    : m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_receivePort(std::make_unique<ReceivePort>([this](const PortMessage &message) { onMessage(message); }))
{
    const QString name = QString::fromUtf16(serverManagerPortName);
    // A leftover entry under this name is removed first, so that lookups from now on yield this
    // worker's port.
    PortRegistry::remove(name);
    PortRegistry::registerPort(name, m_receivePort->sendPort());
    m_listeners[m_id] = mainFront;
    // The port has to go before the status: the main front becomes ready at the first status and
    // may then send requests through the port.
    mainFront.send(m_receivePort->sendPort());
    mainFront.send(result());
}

ServerManagerIsolate::~ServerManagerIsolate() = default;

void ServerManagerIsolate::onMessage(const PortMessage &message)
{
    if (const auto *registration = std::any_cast<IsolateRegisterListener>(&message)) {
        m_listeners[registration->id] = registration->sendPort;
        // The current state is sent at once, since broadcasts otherwise follow only on a change
        // and a late listener could wait long for one.
        registration->sendPort.send(result());
    } else if (const auto *task = std::any_cast<WorkerTask>(&message)) {
        answer(*task);
    }
}

// Takes the task by value: onMessage() does not await the answer, and the message it was read from
// may be gone after the first suspension.
QCoro::Task<> ServerManagerIsolate::answer(WorkerTask task)
{
    std::exception_ptr error;
    try {
        refuseWorkWhileStopping();
        std::any value = co_await onTask(task.message);
        // Sent to every listener, with the task id telling the fronts which request it belongs to.
        // The loop reads the list after the await, so fronts that registered meanwhile are
        // included.
        for (const auto &[id, port] : m_listeners)
            port.send(WorkerTaskSuccess{{task.id}, value});
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    for (const auto &[id, port] : m_listeners)
        port.send(WorkerTaskError{{task.id}, error, QString()});
}

QCoro::Task<std::any> ServerManagerIsolate::onTask(std::shared_ptr<const Message> message)
{
    if (dynamic_cast<const CheckServerConfigMessage *>(message.get())) {
        // Completes only when the whole set has been probed, so the requesting front waits for the
        // wired, wireless and relay probes in turn.
        co_await start();
        co_return std::any{};
    }
    if (dynamic_cast<const GetDirect *>(message.get())) {
        // If the choice changes here, the broadcast goes out before the answer, so a front has the
        // new state cached when its request completes.
        const QUrl uri = co_await updateServerStatus();
        co_return std::any(uri);
    }
    // A message of another type is answered with an empty result, not an error, so its sender does
    // not wait forever.
    co_return std::any{};
}

void ServerManagerIsolate::sendStatusToAllListener()
{
    // Built once, so all listeners receive the same values.
    const CheckServerResultMessage status = result();
    for (const auto &[id, port] : m_listeners)
        port.send(status);
}

void serverManagerMain(IsolateInitMessage init)
{
    // The thread context owns the object. initialize() runs only after construction is complete,
    // because its triggers can reach the virtual sendStatusToAllListener(), which needs the
    // derived class in place.
    ServerManagerIsolate &isolate =
        ThreadContext::current().set(std::make_unique<ServerManagerIsolate>(std::move(init.sendPort)));
    isolate.initialize();
}
