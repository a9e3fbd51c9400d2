#pragma once
// The session's second thread: finds the device on its own network, or
// creates a tunnel session through the portal, probes the NAT-direct and
// relayed routes, chooses one and builds the transport on it; later looks
// for a better route on a back-off schedule.
#include "farlink/transport/route_candidate.h"
#include "farlink/util/runnable.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <json/value.h>
#include <netinet/in.h>
#include <string>
#include <vector>

namespace farlink {

class CSessionCnt;

// The index of the candidate to use, or -1. Lower loss wins; at equal loss
// the lower delay; at equal loss and delay the earlier candidate.
int chooseRoute(std::vector<RouteCandidate> &candidates);
int32_t routeScore(int32_t kind);

class CProbeThd : public CRunnable
{
public:
    static constexpr std::array<uint32_t, 10> kDelays = {1, 2, 2, 8, 8, 16, 30, 60, 120, 300};
    static constexpr int kPings = 10;

    explicit CProbeThd(CSessionCnt &session);
    // Stops the thread and waits for it.
    ~CProbeThd() override;

    bool onStart() override;
    void run() override;
    // One pass of the loop; false when the pass wants no pause after it.
    bool runPass();

    void tryCreateSession();
    int32_t retryCreateSession(bool force);
    void checkIntranet(bool force);
    bool fetchNasSN(const std::string &address);

    std::atomic<uint32_t> curIdx{0};
    std::atomic<uint32_t> attempts{0};

private:
    struct Exchange
    {
        int socket = -1;
        Json::Value reply;
        bool localProbe = false;
        sockaddr_in localProbeSource{};
        std::string relayAddress;
    };

    // The NAT query and the createSession call; false when the attempt ends there.
    bool runExchange(Exchange &exchange, bool quiet);
    void applyReply(Exchange &exchange);
    void drainLocalProbe(Exchange &exchange);
    std::vector<RouteCandidate> probeRoutes(Exchange &exchange);
    void sendRouteChosen(const RouteCandidate &chosen, const Exchange &exchange);
    void relayHeadFor(uint8_t *head, const RouteCandidate &candidate, const Exchange &exchange) const;
    // The relay server's address and port, to which the relayed pings and the route choice go.
    sockaddr_in relayServer(const Exchange &exchange) const;
    // Waits for a datagram in short slices so that a stop is never held up; its length or -1.
    int32_t receiveWithQuit(int socket, uint8_t *buffer, size_t capacity, sockaddr_in &from, uint32_t timeoutMs);
    bool quitRequested() const;

    CSessionCnt &m_session;
    int64_t m_lastAttempt = 0;
    uint32_t m_savedEth0 = 0xFFFFFFFFu;
    uint32_t m_savedWlan0 = 0xFFFFFFFFu;
    std::vector<uint32_t> _localIpVec;
    int64_t m_lastSessionTime = 0;
    int64_t m_lastIntranetCheck = 0;
    bool m_timersArmed = false;
    uint32_t m_timer0 = 0;
    uint32_t m_timer1 = 0;
};

} // namespace farlink
