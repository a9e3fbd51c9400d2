#pragma once
// The transport's share of a session loop pass: receiving datagrams from the
// route and routing them by the frame tests, the 30 ms transport tick (ACK,
// pacing, pending chunks, flush), the 50 ms status frame and the completion
// of stalled parity groups. Driven by the tick, so it runs the same over a
// socket or an in-memory link.
#include "farlink/transport/stall_watch.h"
#include "farlink/transport/tun_packet.h"
#include "farlink/util/timer_table.h"

#include <cstdint>
#include <netinet/in.h>
#include <vector>

namespace farlink {

class CBaseSession;

class TransportLoop
{
public:
    static constexpr int kHousekeepingTimer = 0;
    static constexpr int kTransportTimer = 1;
    static constexpr int kStatusTimer = 4;
    static constexpr uint32_t kHousekeepingMs = 1000;
    static constexpr uint32_t kTransportMs = 30;
    static constexpr uint32_t kStatusMs = 50;
    // Data packets one pass takes at most.
    static constexpr int kBurstLimit = 52;
    // Capacity after the relay head: the data head and the payload area.
    static constexpr int kReceiveCapacity = 1513;

    explicit TransportLoop(CBaseSession &session);
    ~TransportLoop();
    TransportLoop(const TransportLoop &) = delete;
    TransportLoop &operator=(const TransportLoop &) = delete;

    // Charges the elapsed time to the timers; true when housekeeping is due.
    bool beginPass();
    // The transport and status ticks that have come due, and group completion.
    void runTransportTimers(uint32_t now);
    // Reads datagrams until none is waiting or the burst limit is reached;
    // the number of data packets taken.
    int receiveBurst(uint32_t now);
    // Sends the open packet.
    void flush(uint32_t now);
    // Asked at every housekeeping tick: a channel owes data and has not moved
    // for too long, so the route must be torn down.
    bool stalled(uint32_t now) { return m_stallWatch.stalled(now); }

private:
    void routeDatagram(int32_t length, const sockaddr_in &from, uint32_t now, int &dataPackets);
    bool routeUp() const;

    CBaseSession &m_session;
    TimerTable m_timers;
    TunPacket *m_record;
    uint32_t m_lastStatusTick;
    std::vector<uint8_t> m_ackBuffer;
    StallWatch m_stallWatch;
};

} // namespace farlink
