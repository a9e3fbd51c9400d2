/*
 * Turns host names into dotted IPv4 text and keeps the answers in a map that its callers share. A
 * cached lookup that misses puts the name in a queue; the background loop swaps that queue out,
 * resolves the names one by one, stores the answers and, once the interval is up, renews the
 * stored ones. One mutex guards the map, the list of stored names and the queue. It is not held
 * during a resolver call, so a slow lookup does not hold up other callers.
 */
#include "farlink/net/dns_cache.h"

#include "farlink/platform/clock.h"
#include "farlink/platform/socket_api.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <netdb.h>

namespace farlink {

namespace {
std::atomic<CDnsCache *> processCache{nullptr};
constexpr uint32_t kPassPauseMs = 100;
} // namespace

CDnsCache::CDnsCache(Resolver resolver, int knownNamesLimit)
    : m_resolver(std::move(resolver))
    , m_knownNamesLimit(knownNamesLimit)
{
}

CDnsCache::~CDnsCache()
{
    // The flag must be set before the wait: run() tests it between passes, and the batch and
    // refresh loops test it before each name, so the thread ends after about one resolver call and
    // one pause at most.
    m_stopRequested = true;
    waitForThreadEnd(kPassPauseMs);
}

CDnsCache *CDnsCache::instance()
{
    return processCache.load();
}

void CDnsCache::setInstance(CDnsCache *cache)
{
    processCache.store(cache);
}

bool CDnsCache::isLiteralAddress(const std::string &text)
{
    // The broadcast address has the same bits as INADDR_NONE, the value that marks a failed parse,
    // so it is recognised by its text.
    return text == "255.255.255.255" || platform::parseDottedAddress(text.c_str()) != INADDR_NONE;
}

bool CDnsCache::lookupHostAddress(const std::string &name, std::string &address)
{
    if (name.empty())
        return false;
    uint32_t found = platform::parseDottedAddress(name.c_str());
    if (found == INADDR_NONE) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *answer = nullptr;
        if (::getaddrinfo(name.c_str(), nullptr, &hints, &answer) != 0 || !answer)
            return false;
        found = reinterpret_cast<const sockaddr_in *>(answer->ai_addr)->sin_addr.s_addr;
        ::freeaddrinfo(answer);
    }
    if (found == 0)
        return false;
    char text[INET_ADDRSTRLEN];
    platform::formatDottedAddress(found, text, sizeof text);
    address = text;
    return true;
}

bool CDnsCache::addPendingName(const std::string &name)
{
    if (isLiteralAddress(name))
        return true;
    std::lock_guard guard(m_lock);
    if (!m_cache.contains(name))
        m_pendingNames.push_back(name);
    return true;
}

bool CDnsCache::knownAddress(const std::string &name, std::string &address, OnMiss onMiss)
{
    if (isLiteralAddress(name)) {
        address = name;
        return true;
    }
    std::lock_guard guard(m_lock);
    const auto hit = m_cache.find(name);
    if (hit != m_cache.end()) {
        address = hit->second;
        return true;
    }
    if (onMiss == OnMiss::Queue
        && std::find(m_pendingNames.begin(), m_pendingNames.end(), name) == m_pendingNames.end())
        m_pendingNames.push_back(name);
    return false;
}

bool CDnsCache::resolveName(const std::string &name, std::string &address)
{
    if (knownAddress(name, address, OnMiss::Nothing))
        return true;
    std::string resolved;
    if (!m_resolver(name, resolved))
        return false;
    {
        std::lock_guard guard(m_lock);
        // The lock was free during the lookup, so another thread may have stored the name
        // meanwhile; emplace then reports false and the name is not listed twice. At the limit the
        // address is still returned, just not kept.
        if (static_cast<int>(m_knownNames.size()) < m_knownNamesLimit && m_cache.emplace(name, resolved).second)
            m_knownNames.push_back(name);
    }
    address = resolved;
    return true;
}

bool CDnsCache::lookupCachedAddress(const std::string &name, std::string &address)
{
    return knownAddress(name, address, OnMiss::Queue);
}

void CDnsCache::run()
{
    int64_t lastRefresh = platform::secondsNow();
    while (!m_stopRequested) {
        resolverPass(lastRefresh);
        platform::sleepMs(kPassPauseMs);
    }
}

void CDnsCache::resolverPass(int64_t &lastRefresh)
{
    std::deque<std::string> batch;
    {
        std::lock_guard guard(m_lock);
        // Swapping keeps the lock short and lets callers queue more names while this batch is
        // resolved. A name that fails is dropped; a later cached lookup that misses queues it
        // again.
        batch.swap(m_pendingNames);
    }
    for (const std::string &name : batch) {
        if (m_stopRequested)
            return;
        // A name that could not be kept is not looked up.
        if (!canKeep(name))
            continue;
        std::string resolved;
        if (!m_resolver(name, resolved))
            continue;
        std::lock_guard guard(m_lock);
        const auto known = m_cache.find(name);
        if (known != m_cache.end()) {
            known->second = resolved;
        } else if (static_cast<int>(m_knownNames.size()) < m_knownNamesLimit) {
            m_knownNames.push_back(name);
            m_cache.emplace(name, resolved);
        }
    }
    const int64_t now = platform::secondsNow();
    // The unsigned cast makes a clock that went back count as elapsed: a difference of -1 becomes
    // 4294967295, which is at least 60, so the refresh runs at once.
    if (static_cast<uint32_t>(now - lastRefresh) >= kRefreshSeconds) {
        lastRefresh = now;
        refreshKnownNames();
    }
}

bool CDnsCache::canKeep(const std::string &name) const
{
    std::lock_guard guard(m_lock);
    return m_cache.contains(name) || static_cast<int>(m_knownNames.size()) < m_knownNamesLimit;
}

void CDnsCache::refreshKnownNames()
{
    std::vector<std::string> names;
    {
        std::lock_guard guard(m_lock);
        names = m_knownNames;
    }
    for (const std::string &name : names) {
        if (m_stopRequested)
            return;
        std::string resolved;
        // A failed lookup leaves the old address in place, so a resolver outage does not empty the
        // cache.
        if (name.empty() || !m_resolver(name, resolved))
            continue;
        std::lock_guard guard(m_lock);
        m_cache[name] = resolved;
    }
}

size_t CDnsCache::pendingCount() const
{
    std::lock_guard guard(m_lock);
    return m_pendingNames.size();
}

size_t CDnsCache::knownCount() const
{
    std::lock_guard guard(m_lock);
    return m_knownNames.size();
}

} // namespace farlink
