#pragma once
// Sends datagrams from real UDP sockets through an Impairment on the
// monotonic clock: what is not lost waits until its arrival time. One lane
// per destination, so each direction has its own burst state and bottleneck.
#include "testing/tunnel/impairment.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <queue>
#include <time.h>
#include <vector>

namespace tunnel_testing {

// Microseconds of the monotonic clock.
uint64_t monotonicUs();
// A non-blocking UDP socket with large buffers bound to the address (network
// order) and port (0: any), or -1.
int openUdpSocket(uint32_t address, uint16_t port);

class ImpairedUdpSender
{
public:
    explicit ImpairedUdpSender(const LinkImpairment &settings);

    // May be called from any thread; held datagrams keep their times.
    void setImpairment(const LinkImpairment &settings);
    // Every lane's counters added up.
    LinkCounters counters() const;

    void send(int fd, const sockaddr_in &to, const uint8_t *data, size_t length);
    // Sends what has come due, then waits for input on `fds` until the next
    // held datagram is due or kIdlePollMs have passed; poll's result. The
    // wait is timed to the microsecond: rounded up to whole milliseconds it
    // would add up to one to every datagram's delay.
    int sendDueAndWait(pollfd *fds, size_t count);
    // The wait for a datagram due in dueUs microseconds (-1: none held).
    static timespec waitBefore(int64_t dueUs);

private:
    // Sends what has come due; microseconds until the next datagram is due, or -1.
    int64_t sendDue();

    struct Held
    {
        uint64_t dueUs;
        uint64_t order;
        int fd;
        sockaddr_in to;
        std::vector<uint8_t> bytes;
        bool operator>(const Held &other) const
        {
            return dueUs != other.dueUs ? dueUs > other.dueUs : order > other.order;
        }
    };

    mutable std::mutex m_lock;
    Impairment m_impairment;
    std::map<uint64_t, Impairment::Lane> m_lanes;
    std::priority_queue<Held, std::vector<Held>, std::greater<>> m_held;
    uint64_t m_order = 0;
};

} // namespace tunnel_testing
