/*
 * Relays UDP datagrams between clients and one target, passing both directions through one
 * impairing sender. After start binds the listening socket, a thread gives each new client address
 * an upstream socket and returns what arrives there to that client. Only this thread touches the
 * socket map while it runs, without a lock, so stop joins it before closing sockets.
 */
#include "testing/tunnel/udp_impair_forwarder.h"

#include "farlink/platform/socket_api.h"

#include <poll.h>
#include <sys/socket.h>
#include <vector>

namespace tunnel_testing {

using namespace farlink;

UdpImpairForwarder::UdpImpairForwarder(const LinkImpairment &impairment)
    : m_sender(impairment)
{
}

UdpImpairForwarder::~UdpImpairForwarder()
{
    stop();
}

bool UdpImpairForwarder::start(const sockaddr_in &listen, const sockaddr_in &target)
{
    m_listenFd = openUdpSocket(listen.sin_addr.s_addr, ntohs(listen.sin_port));
    if (m_listenFd < 0)
        return false;
    m_port = platform::boundPort(m_listenFd);
    m_target = target;
    // Started last, because run reads the listening descriptor and the target without a lock.
    m_thread = std::thread([this] { run(); });
    return true;
}

// May run twice, as when the destructor follows an explicit stop: by then the thread is not
// joinable, the map is empty and the descriptor is -1.
void UdpImpairForwarder::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (auto &[key, upstream] : m_upstream)
        platform::closeSocket(upstream.first);
    m_upstream.clear();
    if (m_listenFd >= 0)
        platform::closeSocket(m_listenFd);
    m_listenFd = -1;
}

int UdpImpairForwarder::upstreamFor(const sockaddr_in &client)
{
    const uint64_t key = (uint64_t(client.sin_addr.s_addr) << 16) | client.sin_port;
    const auto known = m_upstream.find(key);
    if (known != m_upstream.end())
        return known->second.first;
    // The answers of the target must come from the loopback side too.
    const int fd = openUdpSocket(htonl(INADDR_LOOPBACK), 0);
    // A failed open is not stored, so run drops this datagram and the client's next one tries
    // again.
    if (fd >= 0)
        m_upstream[key] = {fd, client};
    return fd;
}

void UdpImpairForwarder::run()
{
    std::vector<uint8_t> datagram(65536);
    std::vector<pollfd> polled;
    while (!m_stop) {
        // Rebuilt on each pass, since upstreamFor may have added sockets during the last one.
        polled.assign(1, pollfd{m_listenFd, POLLIN, 0});
        for (const auto &[key, upstream] : m_upstream)
            polled.push_back(pollfd{upstream.first, POLLIN, 0});
        if (m_sender.sendDueAndWait(polled.data(), polled.size()) <= 0)
            continue;
        for (;;) {
            sockaddr_in from{};
            const ssize_t length = platform::receiveDatagram(m_listenFd, datagram.data(), datagram.size(), from);
            if (length <= 0)
                break;
            const int upstream = upstreamFor(from);
            if (upstream >= 0)
                m_sender.send(upstream, m_target, datagram.data(), static_cast<size_t>(length));
        }
        for (const auto &[key, upstream] : m_upstream) {
            for (;;) {
                sockaddr_in from{};
                const ssize_t length = platform::receiveDatagram(upstream.first, datagram.data(), datagram.size(), from);
                if (length <= 0)
                    break;
                m_sender.send(m_listenFd, upstream.second, datagram.data(), static_cast<size_t>(length));
            }
        }
    }
}

} // namespace tunnel_testing
