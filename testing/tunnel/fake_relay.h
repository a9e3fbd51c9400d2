#pragma once
// The relay ("uroute") server on loopback: answers NAT queries with the
// address and port it saw, and forwards relay datagrams to the destination
// of their head with the sender filled in as the source, through an
// impairment step.
#include "testing/tunnel/impaired_udp.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tunnel_testing {

class FakeRelay
{
public:
    explicit FakeRelay(const LinkImpairment &forwarding = noImpairment());
    ~FakeRelay();
    FakeRelay(const FakeRelay &) = delete;
    FakeRelay &operator=(const FakeRelay &) = delete;

    static LinkImpairment noImpairment();

    // Binds address on any free port and starts serving.
    bool start(const std::string &address = "127.0.0.1");
    void stop();

    const std::string &address() const { return m_address; }
    uint16_t port() const { return m_port; }
    // "address:port", as the start text's "uroute" member wants it.
    std::string text() const { return m_address + ":" + std::to_string(m_port); }

    // Applies to forwarded datagrams only; NAT queries are always answered.
    void setImpairment(const LinkImpairment &forwarding) { m_sender.setImpairment(forwarding); }
    LinkCounters counters() const { return m_sender.counters(); }
    uint64_t natQueries() const { return m_natQueries; }
    // Shown every datagram to forward, as it would go out: what the path
    // sees. False withholds it. Null forwards everything.
    using Tap = std::function<bool(const uint8_t *datagram, size_t length)>;
    void setTap(Tap tap);
    // Datagrams that someone on the path adds after one it saw, sent on to
    // the same end as the relay's own. Null adds none.
    using Injector = std::function<std::vector<std::vector<uint8_t>>(const uint8_t *datagram, size_t length)>;
    void setInjector(Injector injector);

private:
    void run();
    void handle(uint8_t *datagram, size_t length, const sockaddr_in &from);

    ImpairedUdpSender m_sender;
    std::string m_address;
    uint16_t m_port = 0;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_natQueries{0};
    std::mutex m_tapLock;
    Tap m_tap;
    Injector m_injector;
    std::thread m_thread;
};

} // namespace tunnel_testing
