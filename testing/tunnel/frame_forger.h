#pragma once
// A forger on the path of a tunnel session: it knows what the path shows
// (both ends' addresses, the session's magic and terminal numbers, the
// sequence numbers going by) and sends both ends well-formed status frames,
// acknowledgements and data packets from an address of its own.
#include <atomic>
#include <cstdint>
#include <netinet/in.h>
#include <thread>

namespace tunnel_testing {

struct ForgedSession
{
    uint16_t magic = 0;
    uint16_t clientTerminal = 0;
    uint16_t deviceTerminal = 0;
    sockaddr_in client{};
    sockaddr_in device{};
};

class FrameForger
{
public:
    explicit FrameForger(const ForgedSession &session);
    ~FrameForger();
    FrameForger(const FrameForger &) = delete;
    FrameForger &operator=(const FrameForger &) = delete;

    // A tunnel datagram seen on the path, relay head first.
    void observe(const uint8_t *datagram, size_t length);
    bool start();
    void stop();
    uint64_t sent() const { return m_sent; }

private:
    void run();
    // One forged datagram of each kind to one end, as if from the other.
    void forgeTo(const sockaddr_in &victim, uint16_t fromTerminal, uint16_t toTerminal, uint32_t seenSeq);

    ForgedSession m_session;
    int m_fd = -1;
    uint32_t m_random = 12345;
    std::atomic<uint32_t> m_seqSeen{0};
    std::atomic<uint64_t> m_sent{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace tunnel_testing
