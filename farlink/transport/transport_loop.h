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
    // The transport and status ticks that have come due, an acknowledgement
    // for packets gone missing, and group completion.
    void runTransportTimers(uint32_t now);
    // Milliseconds until runTransportTimers has work (0: now): how long the
    // loop may wait for its sockets.
    uint32_t msUntilDue(uint32_t now) const;
    // Reads datagrams until none is waiting or the burst limit is reached;
    // the number of data packets taken.
    int receiveBurst(uint32_t now);
    // Sends the open packet, and a status frame early when enough chunks
    // have been written since the last one.
    void flush(uint32_t now);
    // The peer may send a channel only a window ahead of the chunk number
    // last reported in a status frame: reporting after this many written
    // chunks, rather than only on the 50 ms tick, reopens the window within
    // about a round trip. 0 (the default): only the tick.
    void setEarlyStatusChunks(uint32_t chunks) { m_earlyStatusChunks = chunks; }
    // Asked at every housekeeping tick: a channel owes data and has not moved
    // for too long, so the route must be torn down.
    bool stalled(uint32_t now) { return m_stallWatch.stalled(now); }

private:
    void routeDatagram(int32_t length, const sockaddr_in &from, uint32_t now, int &dataPackets);
    bool frameChecksumPasses(const uint8_t *frame) const;
    // The receive record's data head to host order and its payload decrypted.
    void preparePacket(int32_t length);
    // The checks of the datagram in the receive record that act on nothing:
    // a frame's checksum, a data or parity packet's head and CRC.
    bool passesChecks(int32_t length);
    bool routeUp() const;
    void sendStatusFrame(uint32_t now);

    CBaseSession &m_session;
    TimerTable m_timers;
    TunPacket *m_record;
    uint32_t m_lastStatusTick;
    uint32_t m_earlyStatusChunks = 0;
    uint64_t m_chunksWrittenAtStatus = 0;
    std::vector<uint8_t> m_ackBuffer;
    StallWatch m_stallWatch;
};

} // namespace farlink
