/*
 * Carries datagrams between two ends in memory. An end's sendTo() leads to send(), which gets
 * arrival times from the impairment and queues the copies; the other end's receiveFrom() takes out
 * what is due by the virtual clock. Queue, lane and forger belong to a direction, numbered by its
 * sender, while the random sequence and m_order serve both.
 */
#include "testing/tunnel/memory_link.h"

#include <arpa/inet.h>
#include <cstring>

namespace tunnel_testing {

ssize_t MemoryLink::End::sendTo(const void *data, size_t length, const sockaddr_in &to)
{
    m_link->send(m_index, static_cast<const uint8_t *>(data), length, to);
    // The full length is reported even for a lost datagram, as a UDP sender is not told of loss
    // either.
    return static_cast<ssize_t>(length);
}

ssize_t MemoryLink::End::receiveFrom(void *buffer, size_t capacity, sockaddr_in &from)
{
    return m_link->receive(m_index, buffer, capacity, from);
}

MemoryLink::MemoryLink(VirtualClock &clock, const LinkImpairment &impairment)
    : m_clock(clock)
    , m_impairment(impairment)
{
    for (int i = 0; i < 2; ++i) {
        m_ends[i].m_link = this;
        m_ends[i].m_index = i;
        m_ends[i].m_address.sin_family = AF_INET;
        m_ends[i].m_address.sin_addr.s_addr = htonl(0x7F000001u + static_cast<uint32_t>(i));
        m_ends[i].m_address.sin_port = htons(static_cast<uint16_t>(40000 + i));
    }
}

bool MemoryLink::busy() const
{
    return !m_directions[0].queue.empty() || !m_directions[1].queue.empty();
}

void MemoryLink::send(int from, const uint8_t *data, size_t length, const sockaddr_in &to)
{
    Direction &direction = m_directions[from];
    if (m_capture) {
        const uint8_t head[5] = {static_cast<uint8_t>(from), static_cast<uint8_t>(length >> 24),
                                 static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 8),
                                 static_cast<uint8_t>(length)};
        std::fwrite(head, 1, sizeof head, m_capture);
        std::fwrite(data, 1, length, m_capture);
    }
    // Forged datagrams skip the impairment, so they arrive even if the original is lost. Queued
    // first, they have lower order numbers and win a tie within the same millisecond.
    if (direction.forger) {
        const uint64_t soonest = m_clock.elapsedMs() + m_impairment.settings().oneWayDelayMs;
        for (std::vector<uint8_t> &forged : direction.forger(std::vector<uint8_t>(data, data + length)))
            direction.queue.push(InFlight{soonest, m_order++, std::move(forged), false});
    }
    uint64_t arrivalUs[2];
    const int copies = m_impairment.schedule(direction.lane, m_clock.elapsedMs() * 1000, length, arrivalUs);
    if (copies == 0)
        return;
    std::vector<uint8_t> bytes(data, data + length);
    const bool viaRelay = m_hasRelay && to.sin_addr.s_addr == m_relay.sin_addr.s_addr && to.sin_port == m_relay.sin_port;
    // The address goes to bytes 1 to 4 and the port to bytes 5 and 6, both already in network byte
    // order. Other datagrams to the relay keep their bytes but still arrive from its address.
    if (viaRelay && length >= 25 && bytes[0] == 1) {
        // What the relay server does: type 0, and the sender's address and port as the source.
        bytes[0] = 0;
        std::memcpy(&bytes[1], &m_ends[from].m_address.sin_addr.s_addr, 4);
        std::memcpy(&bytes[5], &m_ends[from].m_address.sin_port, 2);
        ++direction.lane.counters.forwarded;
    }
    // Rounds up to whole milliseconds, so that nothing arrives early: 5001 us becomes 6 ms.
    for (int i = 0; i < copies; ++i)
        direction.queue.push(InFlight{(arrivalUs[i] + 999) / 1000, m_order++, bytes, viaRelay});
}

ssize_t MemoryLink::receive(int at, void *buffer, size_t capacity, sockaddr_in &from)
{
    // An end reads the queue that the other end fills.
    Direction &direction = m_directions[1 - at];
    if (direction.queue.empty() || direction.queue.top().deliverAt > m_clock.elapsedMs())
        return -1;
    const InFlight &datagram = direction.queue.top();
    const size_t length = datagram.bytes.size();
    std::memcpy(buffer, datagram.bytes.data(), std::min(capacity, length));
    from = datagram.viaRelay ? m_relay : m_ends[1 - at].m_address;
    direction.lane.counters.bytesDelivered += length;
    // Has to come after the last use of datagram, which refers to the queue's top element.
    direction.queue.pop();
    return static_cast<ssize_t>(length);
}

} // namespace tunnel_testing
