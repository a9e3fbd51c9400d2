#include "farlink/transport/stall_watch.h"

#include "farlink/transport/session_base.h"
#include "farlink/transport/tunnel_channel.h"

namespace farlink {

StallWatch::StallWatch(CBaseSession &session)
    : m_session(session)
{
}

bool StallWatch::stalled(uint32_t now)
{
    const bool routeUp = m_session.m_status == CBaseSession::RouteUp;
    m_channels.resize(static_cast<size_t>(m_session.ConnNum));
    bool stalled = false;
    for (int32_t number = 1; number < m_session.ConnNum; ++number) {
        Progress &progress = m_channels[static_cast<size_t>(number)];
        const ChannelEntry *entry = routeUp ? m_session.channelEntry(number) : nullptr;
        const TunnelChannel *channel = entry && entry->inUse ? entry->connection : nullptr;
        if (!channel) {
            progress.gapSince = progress.unconfirmedSince = now;
            continue;
        }
        if (!channel->awaitsMissingChunk() || channel->expectedChunk != progress.expected)
            progress.gapSince = now;
        if (channel->chunksInFlight() == 0 || channel->peerExpected != progress.peerExpected)
            progress.unconfirmedSince = now;
        progress.expected = channel->expectedChunk;
        progress.peerExpected = channel->peerExpected;
        stalled = stalled || now - progress.gapSince > kGapBoundMs
                  || now - progress.unconfirmedSince > kUnconfirmedBoundMs;
    }
    return stalled;
}

} // namespace farlink
