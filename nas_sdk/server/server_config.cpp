/*
 * Groups the probes of one user's addresses into a set, derives the current server and the
 * disconnect cause from their outcomes, and picks the set to use from a list. A set stores no
 * verdict: each query reads the state of its targets anew, so the answer can change while probes
 * are still running. The list functions rely on the order of insertion, with the newest set at the
 * back.
 */
#include "nas_sdk/server/server_config.h"

#include "nas_sdk/server/constants_io.h"

#include <QHashFunctions>

#include <algorithm>

ServerConfig::ServerConfig(NetworkConnectivity connectivity, QString eth0Ip, QString origin, qint64 userId,
                           QString wlan0Ip, QString nasSn)
    : m_connectivity(connectivity)
    , m_origin(std::move(origin))
    , m_userId(userId)
    , m_eth0Ip(std::move(eth0Ip))
    , m_wlan0Ip(std::move(wlan0Ip))
{
    // Only the URL gets the fallback host. m_origin stays empty, so equality and hash still
    // compare the value as it was given.
    const QString relayHost = m_origin.isEmpty() ? originServer() : m_origin;
    m_remoteServer = std::make_unique<RemoteServer>(QUrl(QStringLiteral("https://") + relayHost));
    if (!m_eth0Ip.isEmpty())
        m_lanServer = std::make_unique<LANServer>(QUrl(QStringLiteral("http://") + m_eth0Ip), nasSn);
    if (!m_wlan0Ip.isEmpty())
        m_wlanServer = std::make_unique<WLANServer>(QUrl(QStringLiteral("http://") + m_wlan0Ip), nasSn);
}

QCoro::Task<> ServerConfig::start()
{
    // Each target fires its own state event when its probe ends. The relay comes last and always
    // exists, so its event is the first at which finished() can be true.
    if (m_lanServer)
        co_await m_lanServer->start();
    if (m_wlanServer)
        co_await m_wlanServer->start();
    co_await m_remoteServer->start();
    serverStateBus().fire(ServerStateChangeEvent{});
}

bool ServerConfig::finished() const
{
    if (m_lanServer && !m_lanServer->finished())
        return false;
    if (m_wlanServer && !m_wlanServer->finished())
        return false;
    return m_remoteServer->finished();
}

const Server *ServerConfig::current() const
{
    // A local target that ended without status true is passed over. With wired failed, wireless
    // true and the relay pending, the wireless one is returned; with both local ones failed, the
    // result is null until the relay ends.
    if (m_lanServer && m_lanServer->finished() && m_lanServer->resp().status())
        return m_lanServer.get();
    if (m_wlanServer && m_wlanServer->finished() && m_wlanServer->connective())
        return m_wlanServer.get();
    if (m_remoteServer->finished())
        return m_remoteServer.get();
    return nullptr;
}

ServerConnectivity ServerConfig::serverConnectivity() const
{
    const Server *server = current();
    if (!server)
        return finished() ? ServerConnectivity::none : ServerConnectivity::wan;
    return server == m_remoteServer.get() ? ServerConnectivity::wan : ServerConnectivity::lan;
}

ServerDisconnectType ServerConfig::serverDisconnectType() const
{
    // A pending set has no current server and so reports no cause. A relay that answers needLogin
    // is connective and reports none as well.
    if (current() != m_remoteServer.get() || m_remoteServer->connective())
        return ServerDisconnectType::none;
    switch (m_remoteServer->resp().err()) {
    case NasError::isInitError:
    case NasError::systemStatusError:
    case NasError::nasConnectionLost:
        return ServerDisconnectType::portalToNas;
    default:
        return ServerDisconnectType::localToPortal;
    }
}

QString ServerConfig::toString() const
{
    return QStringList{QString::number(m_userId), ::toString(m_connectivity), m_eth0Ip, m_wlan0Ip, m_origin}.join(
        u' ');
}

size_t qHash(const ServerConfig &config, size_t seed)
{
    // Hashes the same three fields that operator== compares, so equal sets hash alike. User id and
    // connection class must stay out of both or go into both.
    return qHashMulti(seed, config.origin(), config.eth0Ip(), config.wlan0Ip());
}

namespace {

bool sameGroup(const ServerConfig &a, const ServerConfig &b)
{
    // Equality covers the addresses alone, so user and class are compared here in addition.
    return a == b && a.userId() == b.userId() && a.connectivity() == b.connectivity();
}

// Of finished sets of one user, class and addresses, the newest is always
// chosen before the older ones, and trimming treats them alike: the older ones
// are dead weight.
void dropSupersededSets(ServerConfigList &configs)
{
    // Walks from newest to oldest, so kept holds only newer sets at each test. Unfinished sets
    // stay and supersede nothing: A1, B, A2 finished and A3 pending leave B, A2, A3 once the order
    // is restored.
    ServerConfigList kept;
    for (auto it = configs.rbegin(); it != configs.rend(); ++it) {
        const ServerConfig &config = **it;
        const bool superseded = config.finished() && std::any_of(kept.begin(), kept.end(), [&](const auto &newer) {
                                    return newer->finished() && sameGroup(*newer, config);
                                });
        if (!superseded)
            kept.push_back(*it);
    }
    std::reverse(kept.begin(), kept.end());
    configs = std::move(kept);
}

} // namespace

std::shared_ptr<ServerConfig> chooseServerConfig(ServerConfigList &configs, qint64 userId,
                                                 NetworkConnectivity connectivity)
{
    dropSupersededSets(configs);
    ServerConfigList candidates;
    std::copy_if(configs.begin(), configs.end(), std::back_inserter(candidates), [&](const auto &config) {
        return config->finished() && config->connectivity() == connectivity && config->userId() == userId;
    });
    if (candidates.empty())
        return nullptr;
    // The filter keeps list order, so the last candidate is the newest.
    std::shared_ptr<ServerConfig> chosen = candidates.back();
    std::erase_if(configs, [&](const auto &config) {
        // Equality ignores user and class here, so sets of other users or classes with a losing
        // candidate's addresses go too. Sets that match no candidate stay.
        return !(*config == *chosen) && std::any_of(candidates.begin(), candidates.end(), [&](const auto &candidate) {
            return *config == *candidate;
        });
    });
    return chosen;
}
