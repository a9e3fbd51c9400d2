#pragma once
// A UDP forwarder with an impairment step, to put in front of any UDP
// program: datagrams to its port go on to the target from a socket of
// their own per client, and the target's answers come back the same way.
// Both directions are impaired alike.
#include "testing/tunnel/impaired_udp.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <netinet/in.h>
#include <thread>

namespace tunnel_testing {

class UdpImpairForwarder
{
public:
    explicit UdpImpairForwarder(const LinkImpairment &impairment);
    ~UdpImpairForwarder();
    UdpImpairForwarder(const UdpImpairForwarder &) = delete;
    UdpImpairForwarder &operator=(const UdpImpairForwarder &) = delete;

    // Listens on `listen` (port 0: any) and forwards to `target`.
    bool start(const sockaddr_in &listen, const sockaddr_in &target);
    void stop();
    uint16_t port() const { return m_port; }
    void setImpairment(const LinkImpairment &impairment) { m_sender.setImpairment(impairment); }
    LinkCounters counters() const { return m_sender.counters(); }

private:
    void run();
    int upstreamFor(const sockaddr_in &client);

    ImpairedUdpSender m_sender;
    sockaddr_in m_target{};
    int m_listenFd = -1;
    uint16_t m_port = 0;
    // Client address and port -> the socket that speaks to the target for it.
    std::map<uint64_t, std::pair<int, sockaddr_in>> m_upstream;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace tunnel_testing
