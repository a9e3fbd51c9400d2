/*
 * Runs the transport side of one session pass. beginPass charges the elapsed time to the timers,
 * which runTransportTimers then tests and msUntilDue reads to bound the next wait. receiveBurst
 * reads into the single record m_record and routeDatagram sorts it: frames are handled in place
 * and the record is reused, while a data packet goes to the receiver and is replaced from the
 * pool. Sending and receiving wait until routeUp finds the session up with both a sender and a
 * receiver.
 */
#include "farlink/transport/transport_loop.h"

#include "farlink/net/relay_fd.h"
#include "farlink/platform/clock.h"
#include "farlink/transport/congestion.h"
#include "farlink/transport/frames.h"
#include "farlink/transport/packet_pool.h"
#include "farlink/transport/receiver.h"
#include "farlink/transport/sender.h"
#include "farlink/transport/session_base.h"

#include <algorithm>
#include <cstring>

namespace farlink {

namespace {
constexpr int kAckFrameOffset = 64;
constexpr uint32_t kIdleStatusMs = 200;
// More than this many data packets before the current one end the burst.
constexpr int kBurstCountBefore = TransportLoop::kBurstLimit - 2;
// Datagrams of any kind one burst reads at most: a flood of frames or of
// datagrams to drop must not keep the pass from its other work.
constexpr int kBurstDatagramLimit = 4 * TransportLoop::kBurstLimit;
} // namespace

TransportLoop::TransportLoop(CBaseSession &session)
    : m_session(session)
    , m_timers(5)
    , m_record(session.packetPool()->getPacket())
    , m_lastStatusTick(platform::tickNow())
    , m_ackBuffer(static_cast<size_t>(kAckFrameOffset + wire::kFrameHeadSize + wire::kAckFixedLength
                                      + wire::kAckMaxBitmapBytes),
                  0)
    , m_stallWatch(session)
{
    m_timers.setTimer(kHousekeepingTimer, kHousekeepingMs);
    m_timers.setTimer(kTransportTimer, kTransportMs);
    m_timers.setTimer(kStatusTimer, kStatusMs);
}

TransportLoop::~TransportLoop()
{
    // routeDatagram replaces m_record as packets leave, so this returns whichever record is held
    // now, not necessarily the one taken in the constructor.
    m_session.packetPool()->putPacket(m_record);
}

bool TransportLoop::routeUp() const
{
    return m_session.m_status == CBaseSession::RouteUp && m_session.sender() && m_session.receiver();
}

bool TransportLoop::beginPass()
{
    m_timers.elapseTimers();
    return m_timers.fireAndRearm(kHousekeepingTimer);
}

void TransportLoop::runTransportTimers(uint32_t now)
{
    // The timer is tested first so that it rearms even while the route is down. The call with a
    // null chunk comes last, to flush what drainPendingChunks has added.
    if (m_timers.fireAndRearm(kTransportTimer) && routeUp()) {
        m_session.receiver()->sendAck(m_ackBuffer.data() + kAckFrameOffset, now);
        m_session.congestion()->updatePacing(now);
        m_session.drainPendingChunks(now);
        m_session.sender()->appendChannelData(nullptr, now);
    } else if (routeUp() && m_session.receiver()->msUntilLossAck(now) == 0) {
        m_session.receiver()->sendAck(m_ackBuffer.data() + kAckFrameOffset, now);
    }
    if (m_timers.fireAndRearm(kStatusTimer) && routeUp()) {
        // An idle route skips status ticks until the last frame is more than 200 ms old: with
        // ticks exactly 50 ms apart, one frame goes out every 250 ms.
        const bool quiet = m_session.sender()->isIdle(now) && m_session.receiver()->isIdle(now)
                           && now - m_lastStatusTick <= kIdleStatusMs;
        if (!quiet)
            sendStatusFrame(now);
    }
    if (routeUp()) {
        CSenderMgr *sender = m_session.sender();
        if (sender->groupOpen() && now - sender->groupStartTick() > static_cast<uint32_t>(m_session.MaxGroupNullTick))
            sender->fillGroup(now);
    }
}

uint32_t TransportLoop::msUntilDue(uint32_t now) const
{
    uint32_t wait = std::min({m_timers.remaining(kHousekeepingTimer), m_timers.remaining(kTransportTimer),
                              m_timers.remaining(kStatusTimer)});
    if (!routeUp())
        return wait;
    // This pass has just sent what was due; at least a millisecond keeps the wait from spinning.
    wait = std::min(wait, std::max<uint32_t>(m_session.receiver()->msUntilLossAck(now), 1));
    const CSenderMgr *sender = m_session.sender();
    // A group is incomplete while the next sequence is not a multiple of groupSize: with 10 per
    // group, a next sequence of 37 leaves three to fill.
    const bool groupIncomplete = sender->groupOpen() && m_session.parityInUse > 0
                                 && sender->nextSequence() % static_cast<uint32_t>(m_session.groupSize) != 0;
    const uint32_t open = now - sender->groupStartTick();
    const auto limit = static_cast<uint32_t>(m_session.MaxGroupNullTick);
    // runTransportTimers fills a group only once it has been open longer than the limit, hence the
    // extra millisecond: a limit of 20 with 15 ms open gives a wait of 6. Past the limit the
    // unsigned subtraction could wrap, so the group sets no bound.
    if (groupIncomplete && open <= limit)
        wait = std::min(wait, limit + 1 - open);
    return wait;
}

void TransportLoop::sendStatusFrame(uint32_t now)
{
    m_session.sender()->sendStatusFrame(now, 0, 0);
    m_lastStatusTick = now;
    m_chunksWrittenAtStatus = m_session.counters.chunksWritten;
}

void TransportLoop::flush(uint32_t now)
{
    if (!routeUp())
        return;
    m_session.sender()->appendChannelData(nullptr, now);
    // The base count is saved by sendStatusFrame, so a frame sent by the timer also restarts the
    // count towards the next early one.
    if (m_earlyStatusChunks > 0 && m_session.counters.chunksWritten - m_chunksWrittenAtStatus >= m_earlyStatusChunks)
        sendStatusFrame(now);
}

int TransportLoop::receiveBurst(uint32_t now)
{
    if (!routeUp())
        return 0;
    CRelayFD *endpoint = m_session.sender()->relayEndpoint();
    if (!endpoint)
        return 0;
    int dataPackets = 0;
    uint32_t burstBytes = 0;
    for (int read = 0; read < kBurstDatagramLimit; ++read) {
        sockaddr_in from{};
        const int32_t length = endpoint->relayRecv(m_record->head, kReceiveCapacity, from);
        if (length == CRelayFD::kNothingWaiting)
            break;
        // Dropped (not for this session) or handled by the endpoint: the next may be the peer's.
        if (length <= 0)
            continue;
        burstBytes += static_cast<uint32_t>(length + wire::kRelayHeadSize);
        const int before = dataPackets;
        routeDatagram(length, from, platform::tickNow(), dataPackets);
        // kBurstCountBefore is 50 for a limit of 52, so the datagram handled with 51 data packets
        // already counted is the last, whether it is data or a frame.
        if (before > kBurstCountBefore)
            break;
    }
    std::memset(m_record->payload, 0, sizeof m_record->payload);
    if (burstBytes > 0) {
        m_session.recvBytesPerSecond.addSample(now, burstBytes);
        m_session.recvBytesPerMinute.addSample(now, burstBytes);
        if (CBaseGlobalInfo *global = m_session.globalInfo()) {
            global->recvBytesPerSecond.addSample(now, burstBytes);
            global->recvBytesPerMinute.addSample(now, burstBytes);
        }
    }
    return dataPackets;
}

void TransportLoop::routeDatagram(int32_t length, const sockaddr_in &from, uint32_t arrival, int &dataPackets)
{
    CSenderMgr *sender = m_session.sender();
    const CSenderMgr::Source source = sender->judgeSource(from, arrival);
    // A datagram from an address the peer rule would not follow is the
    // peer's only by its claim: none of its frames may act on the session.
    // A newcomer's frames wait for a second in a row: a genuine rebinding loses
    // this one, which goes again like any lost datagram.
    if (source != CSenderMgr::Source::Peer) {
        // For a data packet the check decodes and decrypts in place, so the record no longer holds
        // the raw datagram afterwards; it is cleared below whatever the result.
        if (source == CSenderMgr::Source::Newcomer && passesChecks(length))
            sender->noteNewcomer(from);
        std::memset(m_record, 0, sizeof *m_record);
        return;
    }
    const uint8_t *bytes = m_record->afterRelayHead();
    bool fromPeer = false;
    if (isAckFrame(bytes, length, m_session.tunMagic)) {
        fromPeer = frameChecksumPasses(bytes);
        if (fromPeer)
            sender->onAck(decodeAckFrame(bytes, length), arrival);
        std::memset(m_record, 0, sizeof *m_record);
    } else if (isStatusFrame(bytes, length, m_session.tunMagic)) {
        fromPeer = frameChecksumPasses(bytes);
        if (fromPeer)
            m_session.receiver()->onStatusFrame(bytes, length);
        std::memset(m_record, 0, sizeof *m_record);
    } else {
        TunPacket *packet = m_record;
        // preparePacket works on m_record, so it must run before the replacement is taken. The
        // packet is then left to the receiver and not touched here again; it counts towards the
        // burst even when refused.
        preparePacket(length);
        m_record = m_session.packetPool()->getPacket();
        fromPeer = m_session.receiver()->acceptDataPacket(packet, arrival, false);
        ++dataPackets;
    }
    if (!fromPeer)
        return;
    // Reached only when a frame passed frameChecksumPasses or the receiver accepted the packet; a
    // refused datagram does not make the sender follow its address.
    sender->followPeer(from, arrival);
    if (CRelayFD *endpoint = sender->relayEndpoint())
        endpoint->adoptNamedFarRelay();
}

bool TransportLoop::frameChecksumPasses(const uint8_t *frame) const
{
    return !m_session.CrcCheck || frameChecksumMatches(frame);
}

void TransportLoop::preparePacket(int32_t length)
{
    TunPacket *packet = m_record;
    packet->payloadLength = length - wire::kDataHeadSize;
    packet->delivered = 0;
    packet->decodeHead();
    if (m_session.DataEncrypt)
        xorPayload(*packet, m_session.xorValue);
    // A datagram shorter than the data head gives a negative length, clamped to 0 so that the
    // whole area is cleared. Otherwise only the tail is, so that no bytes of an earlier datagram
    // stay behind the payload.
    const int kept = std::clamp(packet->payloadLength, 0, wire::kPayloadArea);
    std::memset(packet->payload + kept, 0, static_cast<size_t>(wire::kPayloadArea - kept));
}

bool TransportLoop::passesChecks(int32_t length)
{
    const uint8_t *bytes = m_record->afterRelayHead();
    if (isAckFrame(bytes, length, m_session.tunMagic) || isStatusFrame(bytes, length, m_session.tunMagic))
        return frameChecksumPasses(bytes);
    preparePacket(length);
    return m_session.receiver()->packetIsSound(*m_record);
}

} // namespace farlink
