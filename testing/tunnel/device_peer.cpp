/*
 * Plays the device's end of a tunnel in tests, on top of a TunnelEndpoint. The receiver stores the
 * latest time stamp from the client in the peer, and the sender returns that stamp in its status.
 * Channels are not set up beforehand: the first chunk for a free one creates it through the
 * factory given at construction.
 */
#include "testing/tunnel/device_peer.h"

#include "farlink/transport/frames.h"
#include "farlink/transport/receiver.h"
#include "farlink/transport/sender.h"

namespace tunnel_testing {

using namespace farlink;

namespace {

class EchoingSender final : public CSenderMgr
{
public:
    EchoingSender(CBaseSession &session, const uint32_t &stamp)
        : CSenderMgr(session), m_stamp(stamp)
    {
    }

protected:
    // The client measures its round trip against its own clock.
    uint32_t statusTimeStamp(uint32_t) override { return m_stamp; }

private:
    // A reference to the peer's field, not a copy, so each status carries the stamp most recently
    // received. The peer's field must stay valid for as long as the sender uses it.
    const uint32_t &m_stamp;
};

class StampKeepingReceiver final : public CRecverMgr
{
public:
    StampKeepingReceiver(CBaseSession &session, uint32_t &stamp)
        : CRecverMgr(session), m_stamp(stamp)
    {
    }

protected:
    void onPeerTimeStamp(uint32_t stamp) override { m_stamp = stamp; }

private:
    uint32_t &m_stamp;
};

} // namespace

// Delegates to the other constructor with a factory for StreamChannel objects that echo if asked
// to.
DevicePeer::DevicePeer(CGlobalInfoCnt &global, bool echoChannels)
    : DevicePeer(global, [echoChannels](CBaseSession &session) {
        auto channel = std::make_unique<StreamChannel>(session);
        channel->echo = echoChannels;
        return channel;
    })
{
}

DevicePeer::DevicePeer(CGlobalInfoCnt &global, ChannelFactory makeChannel)
    : TunnelEndpoint(global)
    , m_makeChannel(std::move(makeChannel))
{
}

std::unique_ptr<CSenderMgr> DevicePeer::createSender()
{
    return std::make_unique<EchoingSender>(*this, m_clientTimeStamp);
}

std::unique_ptr<CRecverMgr> DevicePeer::createReceiver()
{
    return std::make_unique<StampKeepingReceiver>(*this, m_clientTimeStamp);
}

int DevicePeer::onChannelChunk(const uint8_t *chunk, const TunPacket &carrier)
{
    const ChunkView view = readChunk(chunk);
    ChannelEntry *entry = channelEntry(view.channel);
    // A channel starts with its open chunk, numbered 100; its first chunks
    // may overtake that one, so any chunk of a free channel opens it.
    if (entry && !entry->inUse) {
        std::unique_ptr<EndpointChannel> channel = m_makeChannel(*this);
        // Bound to the first number and not to that of the chunk at hand, so earlier chunks that
        // were overtaken are still expected. If binding fails, the new channel is destroyed.
        if (channel->bindChannel(view.channel, TunnelChannel::kFirstChunkNumber)) {
            channel->localState = TunnelChannel::Up;
            channel->localWritable = 1;
            channels.push_back(std::move(channel));
        }
    }
    // Runs last, so the base class finds the new channel in place for this very chunk. Chunks
    // without a channel entry go there as well.
    return TunnelEndpoint::onChannelChunk(chunk, carrier);
}

} // namespace tunnel_testing
