#pragma once
// Recycles packet records: the most recently returned record is reused first,
// and at most `capacity` idle records are kept.
#include "farlink/transport/tun_packet.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace farlink {

class CRcyTunPacket
{
public:
    explicit CRcyTunPacket(int capacity);
    virtual ~CRcyTunPacket();
    CRcyTunPacket(const CRcyTunPacket &) = delete;
    CRcyTunPacket &operator=(const CRcyTunPacket &) = delete;

    // A record whose every byte is zero.
    TunPacket *getPacket();
    // A record for a caller that writes head and payload itself: a reused one
    // comes back as it was returned, less its closing channel and delivered flag.
    TunPacket *takePacket();
    // Null is ignored.
    void putPacket(TunPacket *packet);

    int count() const;
    int capacity() const { return m_capacity; }
    // Records made by this pool and not yet freed, pooled or not.
    long liveRecords() const { return m_live.load(); }

private:
    TunPacket *take(bool clear);

    mutable std::mutex m_lock;
    std::vector<TunPacket *> m_slots;
    int m_capacity;
    std::atomic<long> m_live{0};
};

} // namespace farlink
