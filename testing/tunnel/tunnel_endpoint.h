#pragma once
// One end of a tunnel for tests and benchmarks: a session of the library's
// transport on a datagram socket, driven pass by pass like the session loop,
// whose channels stream seeded bytes and hash what they receive.
#include "farlink/config/global_info.h"
#include "farlink/transport/session_base.h"
#include "farlink/transport/transport_loop.h"
#include "farlink/transport/tunnel_channel.h"
#include "testing/tunnel/seeded_stream.h"
#include "testing/tunnel/sha256.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tunnel_testing {

// A channel of a test endpoint: its local side is read when it is pumped,
// and it is told when both directions have closed.
class EndpointChannel : public farlink::TunnelChannel
{
public:
    using farlink::TunnelChannel::TunnelChannel;
    // One read of the local side: as much as the peer's window allows.
    virtual void pump() = 0;
    // Bytes taken in that must go out before the channel may close.
    virtual bool hasUnsentOutput() const { return false; }
    virtual void finish() { finished = true; }
    bool finished = false;
};

class StreamChannel : public EndpointChannel
{
public:
    explicit StreamChannel(farlink::CBaseSession &session);

    // Queues `bytes` more seeded bytes to send.
    void addSource(uint64_t bytes);
    // Once everything queued has been sent, close the channel.
    void closeWhenDrained() { m_closeWhenDrained = true; }
    void pump() override;
    void tcpSend(farlink::TunPacket *chunk) override;

    uint64_t bytesSent() const { return m_bytesSent; }
    uint64_t bytesReceived() const { return m_bytesReceived; }
    uint64_t bytesQueued() const { return m_queued; }
    // Bytes taken in that have not been sent on yet (echo mode).
    bool hasUnsentOutput() const override { return !m_echoBacklog.empty(); }
    std::string sentDigest() const { return m_sentHash.hex(); }
    std::string receivedDigest() const { return m_receivedHash.hex(); }
    const std::string &openedDestination() const { return m_destination; }
    // Echo mode: what arrives is sent back.
    bool echo = false;

private:
    uint64_t m_queued = 0;
    uint64_t m_sourceSent = 0;
    uint64_t m_bytesSent = 0;
    uint64_t m_bytesReceived = 0;
    SeededStream m_source;
    std::vector<uint8_t> m_echoBacklog;
    std::vector<uint8_t> m_buffer;
    Sha256 m_sentHash;
    Sha256 m_receivedHash;
    std::string m_destination;
    bool m_closeWhenDrained = false;
};

class TunnelEndpoint : public farlink::CBaseSession
{
public:
    // The global parameters must outlive the endpoint.
    explicit TunnelEndpoint(farlink::CGlobalInfoCnt &global);
    ~TunnelEndpoint() override;

    void run() override {}
    // Sets the route up on the candidate's socket.
    void start(const farlink::RouteCandidate &candidate);
    // Before start: report written chunks early, as the client's session loop does.
    void setEarlyStatusChunks(uint32_t chunks) { m_earlyStatusChunks = chunks; }
    // One pass of the loop: timers, a receive burst, the channels' reads,
    // the closed channels, the flush. Nothing once the route has stalled.
    void pass(uint32_t now);
    StreamChannel *openChannel(const std::string &destination);

    std::vector<std::unique_ptr<EndpointChannel>> channels;

protected:
    std::unique_ptr<farlink::TransportLoop> m_loop;
    uint32_t m_earlyStatusChunks = 0;

private:
    void finishClosedChannels();
};

// Global parameters of a test endpoint: the defaults with this service-wide
// limit in bits per second.
std::unique_ptr<farlink::CGlobalInfoCnt> makeEndpointGlobal(int32_t limitRate);

} // namespace tunnel_testing
