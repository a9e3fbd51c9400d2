/*
 * Decides at each look whether a route that is up has stopped delivering. It compares a channel's
 * two chunk counters with those kept from the look before, and restarts the gap or unconfirmed
 * clock when nothing of that kind is owed or its counter moved. Two route-wide debts, fed by the
 * same loop, outlive channels that close. Ages are unsigned tick differences, so they stay right
 * when the tick wraps.
 */
#include "farlink/transport/stall_watch.h"

#include "farlink/transport/sender.h"
#include "farlink/transport/session_base.h"
#include "farlink/transport/tunnel_channel.h"

namespace farlink {

StallWatch::StallWatch(CBaseSession &session)
    : m_session(session)
{
}

void StallWatch::RouteDebt::update(bool moved, bool owing, uint32_t now)
{
    // A debt ends only when something moves: a channel that closed owing
    // data leaves it to the route.
    if (moved || !owed)
        since = now;
    // Without movement a debt once set stays set. Owed from tick 1000, it survives its channel
    // closing at 5000 with since still 1000, and at 11001 the age of 10001 exceeds the 10000 ms
    // gap bound.
    owed = moved ? owing : owed || owing;
}

bool StallWatch::stalled(uint32_t now)
{
    const bool routeUp = m_session.m_status == CBaseSession::RouteUp;
    m_channels.resize(static_cast<size_t>(m_session.ConnNum));
    bool stalled = false;
    bool moved = false;
    bool owingGap = false;
    bool owingUnconfirmed = false;
    for (int32_t number = 1; number < m_session.ConnNum; ++number) {
        Progress &progress = m_channels[static_cast<size_t>(number)];
        const ChannelEntry *entry = routeUp ? m_session.channelEntry(number) : nullptr;
        const TunnelChannel *channel = entry && entry->inUse ? entry->connection : nullptr;
        if (!channel) {
            progress.channel = nullptr;
            progress.gapSince = progress.unconfirmedSince = now;
            continue;
        }
        // A number taken over by another connection has unrelated counters, so a difference there
        // must not count as movement on the route.
        const bool sameChannel = channel == progress.channel;
        const bool gapMoved = channel->expectedChunk != progress.expected;
        const bool confirmedMoved = channel->peerExpected != progress.peerExpected;
        moved = moved || (sameChannel && (gapMoved || confirmedMoved));
        const bool owesGap = channel->awaitsMissingChunk();
        const bool owesConfirmation = channel->chunksInFlight() != 0;
        owingGap = owingGap || owesGap;
        owingUnconfirmed = owingUnconfirmed || owesConfirmation;
        if (!owesGap || gapMoved)
            progress.gapSince = now;
        if (!owesConfirmation || confirmedMoved)
            progress.unconfirmedSince = now;
        progress.channel = channel;
        progress.expected = channel->expectedChunk;
        progress.peerExpected = channel->peerExpected;
        stalled = stalled || now - progress.gapSince > kGapBoundMs
                  || now - progress.unconfirmedSince > kUnconfirmedBoundMs;
    }
    // A debt belongs to the route it was owed on; each route has its own sender.
    const CSenderMgr *route = routeUp ? m_session.sender() : nullptr;
    // A look that finds the route down has null here, so the debts are dropped even if the same
    // sender is in use afterwards.
    if (route != m_route) {
        m_route = route;
        m_gap = {};
        m_unconfirmed = {};
    }
    // A channel may have moved and closed between two looks.
    const SessionCounters &counters = m_session.counters;
    moved = moved || counters.chunksWritten != m_chunksWritten || counters.chunksConfirmed != m_chunksConfirmed;
    m_chunksWritten = counters.chunksWritten;
    m_chunksConfirmed = counters.chunksConfirmed;
    m_gap.update(moved, owingGap, now);
    m_unconfirmed.update(moved, owingUnconfirmed, now);
    return stalled || m_gap.overdue(now, kGapBoundMs) || m_unconfirmed.overdue(now, kUnconfirmedBoundMs);
}

} // namespace farlink
