#pragma once
// A forger on the path of a tunnel session: it knows what the path shows
// (both ends' addresses, the session's magic and terminal numbers, the
// sequence numbers going by) and sends both ends well-formed status frames,
// acknowledgements and data packets from an address of its own.
#include <atomic>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <thread>
#include <vector>

namespace tunnel_testing {

enum class ForgedFrame { Status, Ack, Data };

struct ForgedSession
{
    uint16_t magic = 0;
    uint16_t clientTerminal = 0;
    uint16_t deviceTerminal = 0;
    sockaddr_in client{};
    sockaddr_in device{};
    // Where the forger's own socket is; port 0 takes any.
    std::string address = "127.0.0.1";
    uint16_t port = 0;
    // Each datagram poses as one a relay forwarded, its head naming the other
    // end as its source, rather than coming straight from the forger.
    bool posesAsRelayed = false;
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
    // Binds the forger's socket; start() does it when it has not been done.
    bool open();
    // Sends forged frames to both ends until stopped.
    bool start();
    void stop();
    // One datagram of the caller's from the forger's socket.
    void send(const std::vector<uint8_t> &datagram, const sockaddr_in &to);
    // One forged datagram of each kind to the client, as if from the device.
    void forgeToClient();
    // One forged datagram of `kind` to the client, as if from the device.
    void forgeToClient(ForgedFrame kind);
    // Sends through `relay` a datagram for `to`, as if from the device, whose
    // head names the forger as the far relay (the relay forwards that field
    // as it is).
    void plantFarRelay(const sockaddr_in &relay, const sockaddr_in &to);
    // Waits up to `timeoutMs` for a datagram that the forger sent itself
    // through a relay; any other that comes counts in received().
    bool awaitOwnForwarded(int timeoutMs);
    uint64_t sent() const { return m_sent; }
    // Datagrams that came to the forger's socket: what either end sent it.
    uint64_t received();
    sockaddr_in address() const;

private:
    void run();
    uint32_t nextRandom();
    // One forged datagram of `kind` to one end, as if from the other.
    void forgeTo(ForgedFrame kind, const sockaddr_in &victim, const sockaddr_in &posedAs, uint16_t fromTerminal,
                 uint16_t toTerminal, uint32_t seenSeq);
    // The forged frame after the relay head; its length.
    int writeStatusFrame(uint8_t *frame);
    int writeAckFrame(uint8_t *frame, uint32_t seenSeq);
    int writeDataPacket(uint8_t *frame, uint32_t seenSeq);

    ForgedSession m_session;
    int m_fd = -1;
    uint32_t m_random = 12345;
    std::atomic<uint32_t> m_seqSeen{0};
    // Channel (high half) and number (low half) of the first data chunk seen with m_seqSeen.
    std::atomic<uint32_t> m_chunkSeen{0};
    std::atomic<uint64_t> m_sent{0};
    std::atomic<uint64_t> m_received{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace tunnel_testing
