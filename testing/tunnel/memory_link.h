#pragma once
// Two UDP endpoints joined by an in-memory link on virtual time, impaired
// as LinkImpairment says.
#include "farlink/platform/datagram_socket.h"
#include "testing/tunnel/impairment.h"
#include "testing/tunnel/virtual_clock.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

namespace tunnel_testing {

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
    // Makes datagrams from each one that endpoint `from` sends (forged,
    // corrupted or copied ones), which arrive at the least delay, ahead of it.
    using Forger = std::function<std::vector<std::vector<uint8_t>>(const std::vector<uint8_t> &datagram)>;
    void setForger(int from, Forger forger) { m_directions[from].forger = std::move(forger); }
    // True while datagrams are on their way.
    bool busy() const;
    const LinkCounters &counters(int direction) const { return m_directions[direction].lane.counters; }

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
        Impairment::Lane lane;
        Forger forger;
    };

    void send(int from, const uint8_t *data, size_t length, const sockaddr_in &to);
    ssize_t receive(int at, void *buffer, size_t capacity, sockaddr_in &from);

    VirtualClock &m_clock;
    Impairment m_impairment;
    End m_ends[2];
    Direction m_directions[2];
    uint64_t m_order = 0;
    std::FILE *m_capture = nullptr;
    sockaddr_in m_relay{};
    bool m_hasRelay = false;
};

} // namespace tunnel_testing
