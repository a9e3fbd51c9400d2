#pragma once
// Two UDP endpoints joined by an in-memory link on virtual time: a
// bottleneck with a rate cap and a drop-tail queue, a one-way delay, and
// seeded random loss, burst loss, reordering and duplication.
#include "farlink/platform/datagram_socket.h"
#include "testing/tunnel/virtual_clock.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <queue>
#include <random>
#include <vector>

namespace tunnel_testing {

struct LinkImpairment
{
    // Share of datagrams lost at random.
    double randomLoss = 0.0;
    // Gilbert-Elliott burst loss: average share lost and mean burst length.
    double burstLoss = 0.0;
    double burstLength = 4.0;
    // Share of datagrams held back by reorderDelayMs on top of the delay.
    double reorder = 0.0;
    uint32_t reorderDelayMs = 0;
    // Share of datagrams delivered twice.
    double duplicate = 0.0;
    uint32_t oneWayDelayMs = 5;
    // Bottleneck rate in bytes per second (0: none) and its queue.
    uint64_t rateBytesPerSecond = 0;
    uint64_t queueBytes = 1 << 20;
    uint32_t seed = 1;
};

struct LinkCounters
{
    uint64_t sent = 0;
    uint64_t lost = 0;
    uint64_t queueDrops = 0;
    uint64_t duplicated = 0;
    uint64_t reordered = 0;
    uint64_t bytesDelivered = 0;
    // Datagrams that went through the relay.
    uint64_t forwarded = 0;
};

class MemoryLink
{
public:
    class End final : public farlink::platform::DatagramSocket
    {
    public:
        ssize_t sendTo(const void *data, size_t length, const sockaddr_in &to) override;
        ssize_t receiveFrom(void *buffer, size_t capacity, sockaddr_in &from) override;
        const sockaddr_in &address() const { return m_address; }

    private:
        friend class MemoryLink;
        MemoryLink *m_link = nullptr;
        int m_index = 0;
        sockaddr_in m_address{};
    };

    MemoryLink(VirtualClock &clock, const LinkImpairment &impairment);
    MemoryLink(const MemoryLink &) = delete;
    MemoryLink &operator=(const MemoryLink &) = delete;

    End &end(int index) { return m_ends[index]; }
    // Puts a relay server in the middle: datagrams that an endpoint addresses
    // to it are forwarded to their head's destination with the original
    // sender in the source fields, and arrive from the relay's address.
    void setRelay(const sockaddr_in &relay) { m_relay = relay; m_hasRelay = true; }
    // Every datagram sent, before impairment: a direction byte, a 32-bit
    // big-endian length and the bytes.
    void setCapture(std::FILE *file) { m_capture = file; }
    // True while datagrams are on their way.
    bool busy() const;
    const LinkCounters &counters(int direction) const { return m_directions[direction].counters; }

private:
    struct InFlight
    {
        uint64_t deliverAt;
        uint64_t order;
        std::vector<uint8_t> bytes;
        bool viaRelay;
        bool operator>(const InFlight &other) const
        {
            return deliverAt != other.deliverAt ? deliverAt > other.deliverAt : order > other.order;
        }
    };
    struct Direction
    {
        std::priority_queue<InFlight, std::vector<InFlight>, std::greater<>> queue;
        // When the bottleneck has finished sending what it holds, in microseconds.
        uint64_t busyUntilUs = 0;
        bool inBurst = false;
        LinkCounters counters;
    };

    void send(int from, const uint8_t *data, size_t length, const sockaddr_in &to);
    ssize_t receive(int at, void *buffer, size_t capacity, sockaddr_in &from);
    bool lose(Direction &direction);

    VirtualClock &m_clock;
    LinkImpairment m_impairment;
    std::mt19937_64 m_random;
    End m_ends[2];
    Direction m_directions[2];
    uint64_t m_order = 0;
    std::FILE *m_capture = nullptr;
    sockaddr_in m_relay{};
    bool m_hasRelay = false;
};

} // namespace tunnel_testing
