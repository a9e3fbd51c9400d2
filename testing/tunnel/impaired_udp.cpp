#include "testing/tunnel/impaired_udp.h"

#include "farlink/platform/socket_api.h"
#include "testing/tunnel/idle_poll.h"

#include <algorithm>
#include <chrono>
#include <sys/socket.h>

namespace tunnel_testing {

uint64_t monotonicUs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

int openUdpSocket(uint32_t address, uint16_t port)
{
    constexpr int kBufferBytes = 4 << 20;
    const int fd = farlink::platform::createSocket(true);
    if (fd < 0)
        return -1;
    if (!farlink::platform::bindIpv4(fd, address, port)) {
        farlink::platform::closeSocket(fd);
        return -1;
    }
    farlink::platform::setNonBlocking(fd, true);
    farlink::platform::setIntOption(fd, SOL_SOCKET, SO_RCVBUF, kBufferBytes);
    farlink::platform::setIntOption(fd, SOL_SOCKET, SO_SNDBUF, kBufferBytes);
    return fd;
}

ImpairedUdpSender::ImpairedUdpSender(const LinkImpairment &settings)
    : m_impairment(settings)
{
}

void ImpairedUdpSender::setImpairment(const LinkImpairment &settings)
{
    std::lock_guard lock(m_lock);
    m_impairment.setSettings(settings);
}

LinkCounters ImpairedUdpSender::counters() const
{
    std::lock_guard lock(m_lock);
    LinkCounters total;
    for (const auto &[key, lane] : m_lanes) {
        total.sent += lane.counters.sent;
        total.lost += lane.counters.lost;
        total.queueDrops += lane.counters.queueDrops;
        total.duplicated += lane.counters.duplicated;
        total.reordered += lane.counters.reordered;
        total.bytesDelivered += lane.counters.bytesDelivered;
        total.forwarded += lane.counters.forwarded;
    }
    return total;
}

void ImpairedUdpSender::send(int fd, const sockaddr_in &to, const uint8_t *data, size_t length)
{
    std::lock_guard lock(m_lock);
    const uint64_t key = (uint64_t(to.sin_addr.s_addr) << 16) | to.sin_port;
    Impairment::Lane &lane = m_lanes[key];
    uint64_t arrivalUs[2];
    const int copies = m_impairment.schedule(lane, monotonicUs(), length, arrivalUs);
    for (int i = 0; i < copies; ++i) {
        lane.counters.bytesDelivered += length;
        m_held.push(Held{arrivalUs[i], m_order++, fd, to, std::vector<uint8_t>(data, data + length)});
    }
}

int64_t ImpairedUdpSender::sendDue()
{
    std::lock_guard lock(m_lock);
    const uint64_t now = monotonicUs();
    while (!m_held.empty() && m_held.top().dueUs <= now) {
        const Held &held = m_held.top();
        ::sendto(held.fd, held.bytes.data(), held.bytes.size(), MSG_DONTWAIT,
                 reinterpret_cast<const sockaddr *>(&held.to), sizeof held.to);
        m_held.pop();
    }
    if (m_held.empty())
        return -1;
    return static_cast<int64_t>(m_held.top().dueUs - now);
}

timespec ImpairedUdpSender::waitBefore(int64_t dueUs)
{
    constexpr int64_t kIdleUs = int64_t{kIdlePollMs} * 1000;
    const int64_t waitUs = dueUs < 0 ? kIdleUs : std::min(dueUs, kIdleUs);
    return timespec{static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000 * 1000)};
}

int ImpairedUdpSender::sendDueAndWait(pollfd *fds, size_t count)
{
    const timespec timeout = waitBefore(sendDue());
    return ::ppoll(fds, count, &timeout, nullptr);
}

} // namespace tunnel_testing
