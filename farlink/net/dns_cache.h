#pragma once
// Host name to dotted IPv4 address, for the whole process. Callers that must
// not block ask the cache only; others may resolve on a miss. A background
// thread resolves queued names and refreshes known names once a minute.
#include "farlink/util/runnable.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace farlink {

class CDnsCache : public CRunnable
{
public:
    // Blocking resolution of one name to its first IPv4 address.
    using Resolver = std::function<bool(const std::string &name, std::string &address)>;

    static constexpr int kKnownNamesLimit = 1024;
    static constexpr uint32_t kRefreshSeconds = 60;

    explicit CDnsCache(Resolver resolver = &CDnsCache::lookupHostAddress, int knownNamesLimit = kKnownNamesLimit);
    // Stops the resolver thread and waits for it.
    ~CDnsCache() override;

    // The process-wide instance, or null.
    static CDnsCache *instance();
    static void setInstance(CDnsCache *cache);

    // The system resolver, no cache; literal addresses pass through; 0.0.0.0 fails.
    static bool lookupHostAddress(const std::string &name, std::string &address);
    // A literal is passed back as given, never cached or queued.
    static bool isLiteralAddress(const std::string &text);

    bool addPendingName(const std::string &name);
    // May block on a miss.
    bool resolveName(const std::string &name, std::string &address);
    // Never blocks: a miss queues the name (once) and fails.
    bool lookupCachedAddress(const std::string &name, std::string &address);

    void run() override;
    // One pass of the resolver thread: the queued names, then the refresh
    // when a minute has passed since lastRefresh (which it then updates).
    void resolverPass(int64_t &lastRefresh);

    size_t pendingCount() const;
    size_t knownCount() const;

private:
    enum class OnMiss { Nothing, Queue };
    // The name itself when it is a literal, else its cached address; on a
    // miss, Queue adds the name (once) under the same lock, then it fails.
    bool knownAddress(const std::string &name, std::string &address, OnMiss onMiss);
    // Cached already, or there is room for one more known name: the limit
    // holds on every path, so the list of names to refresh stays bounded.
    bool canKeep(const std::string &name) const;
    void refreshKnownNames();

    Resolver m_resolver;
    int m_knownNamesLimit;
    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_cache;
    std::vector<std::string> m_knownNames;
    std::deque<std::string> m_pendingNames;
    std::atomic<bool> m_stopRequested{false};
};

} // namespace farlink
