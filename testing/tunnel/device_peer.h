#pragma once
// The device's end of a tunnel, built from the library's own transport: it
// answers data with acknowledgements and status frames, echoes the time
// stamp of the client's latest status frame in its own, opens a channel for
// every open chunk and answers a close chunk with its own.
#include "testing/tunnel/tunnel_endpoint.h"

#include <functional>

namespace tunnel_testing {

class DevicePeer : public TunnelEndpoint
{
public:
    // Makes the channel for a number the client opened.
    using ChannelFactory = std::function<std::unique_ptr<EndpointChannel>(farlink::CBaseSession &)>;

    // Channels that take in seeded bytes, or send them back with echoChannels.
    DevicePeer(farlink::CGlobalInfoCnt &global, bool echoChannels);
    DevicePeer(farlink::CGlobalInfoCnt &global, ChannelFactory makeChannel);

    int onChannelChunk(const uint8_t *chunk, const farlink::TunPacket &carrier) override;
    uint32_t clientTimeStamp() const { return m_clientTimeStamp; }

protected:
    std::unique_ptr<farlink::CSenderMgr> createSender() override;
    std::unique_ptr<farlink::CRecverMgr> createReceiver() override;

private:
    ChannelFactory m_makeChannel;
    uint32_t m_clientTimeStamp = 0;
};

} // namespace tunnel_testing
