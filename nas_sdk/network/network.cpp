/*
 * Keeps a per-thread copy of the system's connection list and spreads changes from the main thread
 * to the others. The main thread's manager publishes its port under a fixed name and follows the
 * connectivity service. A manager elsewhere looks that name up and sends its own port, is answered
 * with the current list, and then gets a message at each change of class.
 */
#include "nas_sdk/network/network.h"

#include "nas_sdk/util/thread_context.h"
#include "nas_sdk/worker/port_registry.h"

#include <QUuid>

QString toString(NetworkConnectivity value)
{
    switch (value) {
    case NetworkConnectivity::none:
        return QStringLiteral("NetworkConnectivity.none");
    case NetworkConnectivity::mobile:
        return QStringLiteral("NetworkConnectivity.mobile");
    case NetworkConnectivity::wifi:
        break;
    }
    return QStringLiteral("NetworkConnectivity.wifi");
}

NetworkManager &NetworkManager::instance()
{
    // The constructor is private, out of reach of std::make_unique, hence the plain new.
    return ThreadContext::current().instance<NetworkManager>(
        [] { return std::unique_ptr<NetworkManager>(new NetworkManager()); });
}

NetworkManager::NetworkManager()
    : m_service(ConnectivityService::current())
    , m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_receivePort(std::make_unique<ReceivePort>([this](const PortMessage &message) { onMessage(message); }))
{
    const QString name = QString::fromUtf16(portName);
    if (ThreadContext::isMainThread()) {
        PortRegistry::remove(name);
        PortRegistry::registerPort(name, m_receivePort->sendPort());
    } else {
        m_sendPort = PortRegistry::lookup(name);
        // Registration is tried only here, so the main thread's manager must exist first for this
        // one to hear of changes. The list read in init does not depend on it.
        if (m_sendPort.isValid())
            m_sendPort.send(IsolateRegisterListener{m_id, m_receivePort->sendPort()});
    }
    init();
}

NetworkManager::~NetworkManager() = default;

void NetworkManager::init()
{
    // m_published stays none, so the first system change to wifi or mobile is published even if
    // this list already had that class.
    m_results = m_service->connections();
    if (ThreadContext::isMainThread())
        connect(m_service.get(), &ConnectivityService::changed, this, &NetworkManager::onSystemChange);
}

QCoro::Task<NetworkConnectivity> NetworkManager::checkConnectivity()
{
    m_results = m_service->connections();
    co_return connectivity();
}

bool NetworkManager::connective() const
{
    // An empty list counts as connective, and so does none next to another kind.
    return !(m_results.size() == 1 && m_results.contains(ConnectionKind::none));
}

NetworkConnectivity NetworkManager::classify(const ConnectionList &results)
{
    if (results.size() == 1 && results.contains(ConnectionKind::none))
        return NetworkConnectivity::none;
    if (results.contains(ConnectionKind::mobile))
        return NetworkConnectivity::mobile;
    return NetworkConnectivity::wifi;
}

void NetworkManager::onSystemChange(const ConnectionList &connections)
{
    // Stored before the class is compared, so results() is current even when nothing is published:
    // going from [wifi] to [wifi, mobile] publishes mobile, while a second list of class mobile
    // only updates m_results.
    m_results = connections;
    const NetworkConnectivity connectivity = classify(connections);
    if (connectivity == m_published)
        return;
    m_published = connectivity;
    Q_EMIT connectivityStream(connectivity);
    for (const auto &[id, port] : m_listeners)
        port.send(NetworkChangeMessage{connections});
}

void NetworkManager::onMessage(const PortMessage &message)
{
    if (const auto *registration = std::any_cast<IsolateRegisterListener>(&message)) {
        // A repeated id replaces its port. The immediate answer spares a new listener from waiting
        // for the next change.
        m_listeners[registration->id] = registration->sendPort;
        registration->sendPort.send(NetworkChangeMessage{m_results});
    } else if (const auto *change = std::any_cast<NetworkChangeMessage>(&message)) {
        m_results = change->results;
        // Not compared with m_published, so the answer to the registration emits too, even when
        // the class is the same.
        Q_EMIT connectivityStream(classify(m_results));
    }
}
