/*
 * Hands out packet records from a stack of idle ones and allocates when it is empty. A record
 * belongs to the caller until putPacket, which must get it only once: a second return could give
 * two callers the same record. The lock covers just the stack; allocating, clearing and freeing a
 * surplus record run outside it.
 */
#include "farlink/transport/packet_pool.h"

#include <algorithm>
#include <cstring>

namespace farlink {

CRcyTunPacket::CRcyTunPacket(int capacity)
    : m_capacity(std::max(capacity, 0))
{
    // Reserved up front, so returning a record does not reallocate while the lock is held.
    m_slots.reserve(static_cast<size_t>(m_capacity));
}

// Frees the idle records only; those still with callers are not tracked.
CRcyTunPacket::~CRcyTunPacket()
{
    for (TunPacket *packet : m_slots)
        delete packet;
}

TunPacket *CRcyTunPacket::take(bool clear)
{
    TunPacket *packet = nullptr;
    {
        std::lock_guard guard(m_lock);
        if (!m_slots.empty()) {
            packet = m_slots.back();
            m_slots.pop_back();
        }
    }
    if (!packet) {
        packet = new TunPacket;
        // A new record is zeroed even for takePacket, whose reused records keep their old
        // contents.
        std::memset(packet, 0, sizeof *packet);
        ++m_live;
        return packet;
    }
    if (clear) {
        std::memset(packet, 0, sizeof *packet);
    } else {
        packet->closingChannel = 0;
        packet->delivered = 0;
    }
    return packet;
}

TunPacket *CRcyTunPacket::getPacket()
{
    return take(true);
}

TunPacket *CRcyTunPacket::takePacket()
{
    return take(false);
}

void CRcyTunPacket::putPacket(TunPacket *packet)
{
    if (!packet)
        return;
    {
        std::lock_guard guard(m_lock);
        if (static_cast<int>(m_slots.size()) < m_capacity) {
            m_slots.push_back(packet);
            return;
        }
    }
    delete packet;
    --m_live;
}

int CRcyTunPacket::count() const
{
    std::lock_guard guard(m_lock);
    return static_cast<int>(m_slots.size());
}

} // namespace farlink
