#include "farlink/service/tun_service.h"

#include "farlink/net/dns_cache.h"
#include "farlink/net/sock.h"
#include "farlink/session/session_cnt.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace farlink {

namespace {

// Held only while the current session is read or replaced, so that a status
// query never waits for a start's set-up (which may wait on the name server).
std::mutex &serviceLock()
{
    static std::mutex lock;
    return lock;
}

// One start or stop at a time, each from beginning to end.
std::mutex &startStopLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<CSessionCnt> &currentSession()
{
    static std::unique_ptr<CSessionCnt> session;
    return session;
}

// The current session, taken out under the service lock: from then on no
// export sees it.
std::unique_ptr<CSessionCnt> takeSession()
{
    std::lock_guard lock(serviceLock());
    return std::move(currentSession());
}

std::string dataFolder()
{
    std::string base;
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else if (const char *home = std::getenv("HOME"); home && home[0] == '/')
        base = std::string(home) + "/.local/share";
    else
        base = "/tmp";
    return base + "/farlink";
}

std::string statusText()
{
    const std::unique_ptr<CSessionCnt> &session = currentSession();
    return session ? session->getInfos() : std::string("{}");
}

} // namespace

const char *defaultIniPath()
{
    static const std::string path = [] {
        const std::string folder = dataFolder();
        ::mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
        return folder + "/farlink_default.ini";
    }();
    return path.c_str();
}

} // namespace farlink

using namespace farlink;

extern "C" int32_t StartTunService(const char *pJson, const char *pIniPath)
{
    try {
        startSockets();
        if (!CDnsCache::instance()) {
            auto *cache = new CDnsCache();
            CDnsCache::setInstance(cache);
            cache->startThread();
        }
        std::lock_guard order(startStopLock());
        // The old session is gone completely, its listeners closed, before the new one binds.
        takeSession().reset();
        auto session = std::make_unique<CSessionCnt>(pIniPath ? pIniPath : defaultIniPath());
        const int32_t result = session->init(pJson);
        if (result < 1)
            return result;
        session->startThread();
        std::lock_guard lock(serviceLock());
        currentSession() = std::move(session);
        return result;
    } catch (...) {
        return -2;
    }
}

extern "C" bool StopTunService()
{
    try {
        std::lock_guard order(startStopLock());
        std::unique_ptr<CSessionCnt> session = takeSession();
        if (!session)
            return false;
        session->quit = true;
        session.reset();
        CDnsCache *cache = CDnsCache::instance();
        CDnsCache::setInstance(nullptr);
        delete cache;
        stopSockets();
        return true;
    } catch (...) {
        return false;
    }
}

extern "C" bool GetTunInfos(char *pInfos)
{
    if (!pInfos)
        return false;
    try {
        std::lock_guard lock(serviceLock());
        const std::string text = statusText();
        std::memcpy(pInfos, text.c_str(), text.size() + 1);
        return true;
    } catch (...) {
        return false;
    }
}

extern "C" bool GetTunInfosSized(char *pInfos, uint32_t size)
{
    if (!pInfos || size == 0)
        return false;
    try {
        std::lock_guard lock(serviceLock());
        const std::string text = statusText();
        if (text.size() + 1 > size) {
            pInfos[0] = 0;
            return false;
        }
        std::memcpy(pInfos, text.c_str(), text.size() + 1);
        return true;
    } catch (...) {
        pInfos[0] = 0;
        return false;
    }
}
