#include "farlink/transport/receiver.h"

#include "farlink/platform/clock.h"
#include "farlink/transport/byte_order.h"
#include "farlink/transport/congestion.h"
#include "farlink/transport/fec_masks.h"
#include "farlink/transport/frames.h"
#include "farlink/transport/packet_pool.h"
#include "farlink/transport/sender.h"
#include "farlink/transport/session_base.h"
#include "farlink/transport/tunnel_channel.h"
#include "farlink/util/console.h"
#include "farlink/util/seq_compare.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace farlink {

namespace {

constexpr uint32_t kWindowTail = 32;
constexpr uint32_t kSlideThreshold = 96;
constexpr uint32_t kKeptBelowExpected = 64;
constexpr uint32_t kIdleAckIntervalMs = 200;

bool seqAfter(uint32_t a, uint32_t b)
{
    return a != b && seqAtOrAfter(a, b);
}

// Parity levels by the share of packets lost: 0 below 3 %, then one more per 6.25 %.
int parityLevelFor(float loss)
{
    constexpr float kSteps[] = {0.03f, 0.0625f, 0.125f, 0.1875f, 0.25f, 0.3125f, 0.375f, 0.4375f};
    int level = 0;
    for (float step : kSteps) {
        if (loss < step)
            return level;
        ++level;
    }
    return level;
}

// A filler frame, received (12 bytes) or rebuilt (no length).
bool carriesFillerFrame(const TunPacket &packet)
{
    return (packet.payloadLength == wire::kFillerPayloadSize || packet.payloadLength == 0)
           && packet.payload[0] == wire::kFrameMark && packet.payload[1] == wire::kFrameFiller
           && getBe16(packet.payload + 2) == wire::kFillerPayloadSize - wire::kFrameHeadSize;
}

// Every filler packet is one of the run that its frame announces.
bool fillerOutsideItsRun(const TunPacket &packet)
{
    return carriesFillerFrame(packet) && packet.seq - fillerFirst(packet) >= fillerCount(packet);
}

} // namespace

CRecverMgr::CRecverMgr(CBaseSession &session)
    : m_session(session)
    , m_pool(session.packetPool())
    , m_magic(session.tunMagic)
    , m_groupSize(static_cast<uint32_t>(session.groupSize))
    , m_groupBits(session.groupSize)
{
}

CRecverMgr::~CRecverMgr()
{
    for (Slot &slot : m_ring) {
        drop(slot.packet);
        if (slot.group)
            releaseGroup(*slot.group);
    }
}

bool CRecverMgr::init()
{
    m_status = 2;
    const auto size = std::bit_floor(static_cast<uint32_t>(std::max(m_session.RecverBufSize, 1024)));
    m_ring.clear();
    m_ring.resize(size);
    m_bitmap.assign(size / 8, 0);
    m_ringMask = size - 1;
    m_startSeq = m_session.startSeq;
    m_base = m_startSeq;
    m_nextExpected = m_startSeq;
    m_highest = m_startSeq - 1;
    m_bytesReceived = 0;
    m_rebuilt = m_duplicates = m_delivered = 0;
    m_dataSeen = false;
    m_allReceived = true;
    const uint32_t now = platform::tickNow();
    m_allReceivedSince = now;
    m_lastAckTick = now;
    m_startTick = now;
    m_upTime = platform::secondsNow();
    m_lastStatusTime = 0;
    m_peerHeardUs = false;
    return true;
}

void CRecverMgr::drop(TunPacket *packet)
{
    m_pool->putPacket(packet);
}

void CRecverMgr::setBit(uint32_t seq, bool on)
{
    uint8_t &byte = m_bitmap[(seq & m_ringMask) / 8];
    const auto bit = static_cast<uint8_t>(0x80 >> (seq % 8));
    byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

bool CRecverMgr::inWindow(uint32_t seq) const
{
    // Checked from the first packet on, so a stray number far ahead can
    // neither take a slot of the ring nor stretch the acknowledgements.
    if (seqAtOrAfter(seq, m_base + static_cast<uint32_t>(m_ring.size()) - kWindowTail))
        return false;
    if (m_base != m_startSeq)
        return !seqAtOrAfter(m_base, seq);
    return seqAtOrAfter(seq, m_base);
}

void CRecverMgr::releaseGroup(ParityGroup &group)
{
    for (TunPacket *&parity : group.parity) {
        drop(parity);
        parity = nullptr;
    }
    group.bits = 0;
}

CRecverMgr::Delivery CRecverMgr::deliver(TunPacket &packet)
{
    bool fresh = false;
    const bool parsed = forEachChunk(packet, m_session.DATA_SIZE, [&](const uint8_t *chunk) {
        m_session.counters.bytesDelivered += static_cast<uint64_t>(chunkSize(chunk) - wire::kFrameHeadSize);
        fresh = m_session.onChannelChunk(chunk, packet) != 0 || fresh;
    });
    if (!parsed || fillerOutsideItsRun(packet))
        return Delivery::Corrupt;
    if (!packet.delivered)
        ++m_delivered;
    packet.delivered = 1;
    // A filler carries no chunk and stands for its number all the same.
    return fresh || carriesFillerFrame(packet) ? Delivery::Fresh : Delivery::Stale;
}

void CRecverMgr::noteHighest(uint32_t seq, uint16_t sendStamp, uint32_t tick)
{
    if (!seqAtOrAfter(seq, m_highest))
        return;
    if (m_nextExpected == m_highest + 1 && seqAfter(seq, m_nextExpected))
        m_holeSince = tick;
    m_highest = seq;
    m_highestStamp = sendStamp;
    m_highestTick = tick;
    if (m_allReceived) {
        m_allReceived = m_nextExpected == seq + 1;
    } else if (m_nextExpected == seq + 1) {
        m_allReceived = true;
        m_allReceivedSince = tick;
    }
}

bool CRecverMgr::headIsSound(const TunPacket &packet) const
{
    return packet.payloadLength >= 4 && packet.payloadLength <= m_session.DATA_SIZE && packet.magic == m_magic
           && (packet.kind() == wire::kKindData || packet.kind() == wire::kKindParity);
}

bool CRecverMgr::crcMatches(const TunPacket &packet) const
{
    return !m_session.CrcCheck || compute_crc(packet.payload, static_cast<uint16_t>(packet.payloadLength)) == packet.crc;
}

bool CRecverMgr::acceptDataPacket(TunPacket *packet, uint32_t tick, bool rebuilt)
{
    if (m_status != 5) {
        drop(packet);
        return false;
    }
    const uint32_t seq = packet->seq;
    const int size = wire::kDataHeadSize + packet->payloadLength;
    if (seqAtOrAfter(m_nextExpected, seq + m_groupSize)) {
        m_bytesReceived += static_cast<uint32_t>(size);
        m_session.counters.bytesReceived += static_cast<uint64_t>(size);
        m_acceptedMeter.addSample(tick, 1);
        ++m_session.counters.acceptedPackets;
        // A late copy of the peer's, or a forgery: told apart for the caller only.
        const bool genuine = !rebuilt && packetIsSound(*packet);
        drop(packet);
        return genuine;
    }
    if (!rebuilt) {
        if (!headIsSound(*packet)) {
            ++m_session.counters.rejectedPackets;
            drop(packet);
            return false;
        }
        m_dataSeen = true;
        m_bytesReceived += static_cast<uint32_t>(size);
        m_session.counters.bytesReceived += static_cast<uint64_t>(size);
        m_acceptedMeter.addSample(tick, 1);
        ++m_session.counters.acceptedPackets;
        if (!inWindow(seq)) {
            ++m_session.counters.outOfWindowPackets;
            drop(packet);
            return false;
        }
        if (!crcMatches(*packet)) {
            logConsole("XXXXXXXXXXXXXXcompute_crc != pPack->crc!\r\n");
            drop(packet);
            return false;
        }
        if (packet->kind() == wire::kKindParity) {
            noteAccepted(*packet, tick);
            storeParity(packet, tick);
            return true;
        }
    }
    // A sender fills a group only after its last data packet, with one run:
    // a filler whose run covers a packet received, or that starts elsewhere
    // than a filler held, is not the sender's, and placed it would stand for
    // packets that never arrived, so that they would never be sent again.
    if (carriesFillerFrame(*packet) && runDisagreesWithGroup(*packet)) {
        drop(packet);
        return false;
    }
    Slot &slot = slotOf(seq);
    if (slot.packet && slot.packet->seq == seq) {
        acceptCopy(slot, packet, tick);
        return true;
    }
    // Dropped when its chunks do not parse; for a rebuild, that means a
    // corrupt parity packet, and kept it would stop the lost packet's resend.
    const Delivery delivery = deliver(*packet);
    if (delivery == Delivery::Corrupt || slot.packet) {
        drop(packet);
        return delivery != Delivery::Corrupt;
    }
    slot.packet = packet;
    // Nothing in it was new: a copy of another packet under this number, or a
    // forged one. Acknowledged, it would stand for the genuine packet of this
    // number and stop its resend; it waits until a copy agrees with it, or a
    // differing copy brings something new.
    slot.tentative = delivery == Delivery::Stale;
    if (!slot.tentative)
        placeData(slot, tick);
    return true;
}

void CRecverMgr::acceptCopy(Slot &slot, TunPacket *packet, uint32_t tick)
{
    TunPacket *held = slot.packet;
    ++m_duplicates;
    if (!held->synthesized)
        ++m_session.counters.duplicatePackets;
    // A rebuilt payload carries no length; the bytes after the chunks are zero in both.
    const int span = packet->payloadLength > 0 ? packet->payloadLength : m_session.DATA_SIZE;
    if (std::memcmp(packet->payload, held->payload, static_cast<size_t>(span)) == 0) {
        packet->delivered = held->delivered;
        drop(held);
        slot.packet = packet;
        if (slot.tentative)
            placeData(slot, tick);
        return;
    }
    logConsole("XXXXXXXXXXXXXXmemcmp not match!\r\n");
    if (!slot.tentative) {
        // Either copy may be the forged one, so neither is chosen: the held
        // copy stays, and the channels take the chunks of this one that they
        // lack and fail their stream on a chunk that differs from one they
        // hold, so that no order of the copies stalls or ends silently wrong.
        deliver(*packet);
        drop(packet);
        return;
    }
    // Nothing of the held copy's was new to its channels: the later copy
    // takes its place, and counts once it brings something new.
    const Delivery delivery = deliver(*packet);
    if (delivery == Delivery::Corrupt) {
        drop(packet);
        return;
    }
    drop(held);
    slot.packet = packet;
    if (delivery == Delivery::Fresh)
        placeData(slot, tick);
}

void CRecverMgr::noteAccepted(const TunPacket &packet, uint32_t tick)
{
    m_echoStamp = packet.echoStamp;
    m_echoTick = tick;
    noteHighest(packet.seq, packet.sendStamp, tick);
}

void CRecverMgr::placeData(Slot &slot, uint32_t tick)
{
    const TunPacket &packet = *slot.packet;
    const uint32_t highestBefore = m_highest;
    if (!packet.synthesized)
        noteAccepted(packet, tick);
    slot.tentative = false;
    ++m_session.counters.storedPackets;
    setBit(packet.seq, true);
    if (packet.isFiller() && fillerRunIsBelievable(packet, highestBefore))
        placeFillerRun(packet, tick);
    tryRecoverFec(packet.seq, tick);
    advanceAndSlide();
}

void CRecverMgr::storeParity(TunPacket *packet, uint32_t tick)
{
    const uint32_t seq = packet->seq;
    const int index = packet->parityIndex();
    if (index > 7) {
        drop(packet);
        return;
    }
    Slot &slot = slotOf(seq);
    if (!slot.group)
        slot.group = std::make_unique<ParityGroup>();
    ParityGroup &group = *slot.group;
    if (group.bits != 0 && group.last != seq)
        releaseGroup(group);
    slot.savedStamp = packet->sendStamp;
    group.last = seq;
    group.bits |= static_cast<uint8_t>(0x80 >> index);
    drop(group.parity[static_cast<size_t>(index)]);
    group.parity[static_cast<size_t>(index)] = packet;
    tryRecoverFec(seq, tick);
}

bool CRecverMgr::runDisagreesWithGroup(const TunPacket &filler) const
{
    const uint32_t groupFirst = filler.seq - filler.seq % m_groupSize;
    const uint32_t first = fillerFirst(filler);
    for (uint32_t at = groupFirst; at != groupFirst + m_groupSize; ++at) {
        const Slot &slot = slotOf(at);
        // A packet still waiting for a copy to decide vouches for nothing.
        if (!slot.packet || slot.packet->seq != at || slot.tentative)
            continue;
        if (carriesFillerFrame(*slot.packet) ? fillerFirst(*slot.packet) != first : seqAtOrAfter(at, first))
            return true;
    }
    return false;
}

bool CRecverMgr::fillerRunIsBelievable(const TunPacket &filler, uint32_t highestBefore) const
{
    // A sender fills only the rest of the group it has begun, right after
    // the last packet it sent: the run ends at the group's end, and starts
    // at most one past the highest number seen. A longer run, or one ahead,
    // would mark as delivered packets the peer may not even have sent.
    const uint32_t first = fillerFirst(filler);
    const uint32_t intoGroup = first % m_groupSize;
    return intoGroup != 0 && fillerCount(filler) == m_groupSize - intoGroup
           && seqAtOrAfter(highestBefore + 1, first);
}

void CRecverMgr::placeFillerRun(const TunPacket &filler, uint32_t tick)
{
    const uint32_t first = fillerFirst(filler);
    const uint32_t count = fillerCount(filler);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t seq = first + i;
        if (!inWindow(seq))
            break;
        Slot &slot = slotOf(seq);
        if (slot.packet)
            continue;
        TunPacket *copy = m_pool->getPacket();
        copy->seq = seq;
        copy->type = wire::kKindData;
        copy->sendStamp = filler.sendStamp;
        copy->magic = filler.magic;
        std::memcpy(copy->payload, filler.payload, wire::kFillerPayloadSize);
        copy->payloadLength = wire::kFillerPayloadSize;
        copy->synthesized = 1;
        copy->delivered = 1;
        slot.packet = copy;
        setBit(seq, true);
        noteHighest(seq, copy->sendStamp, tick);
    }
}

void CRecverMgr::advanceAndSlide()
{
    bool moved = false;
    for (;;) {
        const Slot &slot = slotOf(m_nextExpected);
        if (!slot.packet || slot.packet->seq != m_nextExpected || !slot.packet->delivered || slot.tentative)
            break;
        ++m_nextExpected;
        moved = true;
    }
    if (!moved || m_nextExpected - m_base <= kSlideThreshold)
        return;
    const uint32_t count = m_nextExpected - m_base - kKeptBelowExpected;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t seq = m_base + i;
        Slot &slot = slotOf(seq);
        slot.savedStamp = 0;
        if (slot.group)
            releaseGroup(*slot.group);
        if (slot.packet) {
            if (slot.packet->synthesized)
                ++m_session.counters.synthesizedReleased;
            drop(slot.packet);
            slot.packet = nullptr;
            slot.tentative = false;
        }
        setBit(seq, false);
    }
    m_base += count;
}

bool CRecverMgr::copyReceivedBits(uint8_t *destination, uint32_t first, int count) const
{
    if (first % 8 != 0 || count % 8 != 0 || count < 0)
        return false;
    const size_t bytes = static_cast<size_t>(count) / 8;
    size_t at = (first & m_ringMask) / 8;
    for (size_t i = 0; i < bytes; ++i) {
        destination[i] = m_bitmap[at];
        at = (at + 1) % m_bitmap.size();
    }
    return true;
}

bool CRecverMgr::tryRecoverFec(uint32_t seq, uint32_t tick)
{
    const uint32_t first = seq - seq % m_groupSize;
    const uint32_t last = first + m_groupSize - 1;
    Slot &lastSlot = slotOf(last);
    if (!lastSlot.group || lastSlot.group->bits == 0 || lastSlot.group->last != last)
        return false;
    const ParityGroup &group = *lastSlot.group;
    if (!copyReceivedBits(m_groupBits.bytes(), first, static_cast<int>(m_groupSize)))
        return false;
    m_groupBits.tag = group.bits;

    const VBitVec *best = nullptr;
    uint32_t bestCount = 0;
    const int groupBytes = static_cast<int>(m_groupSize / 8);
    for (const auto &mask : m_session.fecHelper->masks()) {
        if ((mask->tag & ~group.bits) != 0)
            continue;
        int missing = 0;
        for (int j = 0; j < groupBytes && missing <= 1; ++j)
            missing += std::popcount(static_cast<uint8_t>(mask->bytes()[j] & ~m_groupBits.bytes()[j]));
        if (missing != 1)
            continue;
        const uint32_t bits = mask->countBits(static_cast<int>(m_groupSize));
        if (!best || bits < bestCount) {
            best = mask.get();
            bestCount = bits;
        }
    }
    if (!best)
        return false;

    TunPacket *rebuilt = m_pool->getPacket();
    const int span = m_session.DATA_SIZE;
    bool haveMissing = false;
    uint32_t missingSeq = 0;
    for (uint32_t j = 0; j < m_groupSize; ++j) {
        if (!best->test(static_cast<int>(j)))
            continue;
        const uint32_t position = first + j;
        if (!m_groupBits.test(static_cast<int>(j))) {
            if (haveMissing)
                logConsole(" @@@@@CRingBuffer::tryRecoverFec cannot come here!\r\n");
            haveMissing = true;
            missingSeq = position;
            continue;
        }
        const TunPacket *held = slotOf(position).packet;
        if (!held || held->seq != position) {
            logConsole(" @@@@@CRingBuffer::tryRecoverFec cannot come here 2! p1->seq=%u curSeq=%u\r\n",
                       held ? held->seq : 0u, position);
            continue;
        }
        xorInto(rebuilt->payload, held->payload, span);
    }
    for (int k = 0; k < 8; ++k) {
        if ((best->tag & (0x80 >> k)) && group.parity[static_cast<size_t>(k)])
            xorInto(rebuilt->payload, group.parity[static_cast<size_t>(k)]->payload, span);
    }
    rebuilt->seq = missingSeq;
    rebuilt->type = wire::kKindData;
    rebuilt->magic = m_magic;
    rebuilt->payloadLength = 0;
    rebuilt->synthesized = 1;
    rebuilt->delivered = 0;
    rebuilt->sendStamp = lastSlot.savedStamp;
    ++m_rebuilt;
    acceptDataPacket(rebuilt, tick, true);
    return true;
}

bool CRecverMgr::onStatusFrame(const uint8_t *frame, int length)
{
    if (getBe16(frame + 29) != m_magic || (m_session.CrcCheck && !frameChecksumMatches(frame)))
        return false;
    const uint32_t now = platform::tickNow();
    m_statusMeter.addSample(now, 1);
    const uint32_t stamp = getBe32(frame + 9);
    // Only an echo of one of this route's own frames measures the round trip:
    // the device stamps 0 until it has seen one.
    if (stamp - m_startTick <= now - m_startTick) {
        m_session.roundTrip = std::max<uint32_t>(now - stamp, 1);
        // The peer takes data only once it has seen a status frame of ours:
        // what went before the one it echoes first may have been dropped
        // unacknowledged, and would otherwise wait for a group's completion.
        CSenderMgr *sender = m_session.sender();
        if (!m_peerHeardUs && sender)
            sender->resendSentBefore(stamp, now);
        m_peerHeardUs = true;
    }
    onPeerTimeStamp(stamp);
    if (m_status != 5) {
        m_status = 5;
        m_upTime = platform::secondsNow();
        m_lastStatusTime = m_upTime;
        return true;
    }
    m_lastStatusTime = platform::secondsNow();

    const StatusFrame status = decodeStatusFrame(frame, length);
    m_session.congestion()->onPeerStatus(status);

    CSenderMgr *sender = m_session.sender();
    const int32_t sent = sender ? sender->packetsSentLastSecond(now) : 0;
    m_session.peerReceivedPackets = status.receivedPackets;
    int level = 8;
    if (sent >= 100) {
        if (status.receivedPackets >= static_cast<uint32_t>(sent)) {
            level = 0;
        } else {
            const float loss = static_cast<float>(sent - static_cast<int32_t>(status.receivedPackets)) / static_cast<float>(sent);
            m_session.lastLoss = loss;
            level = parityLevelFor(loss);
        }
    }
    m_session.parityInUse = std::min(level, m_session.parityCount);


    for (int i = 0; i < status.channelCount; ++i) {
        const uint16_t number = status.channelNumber(i);
        if (number >= m_session.ConnNum)
            continue;
        ChannelEntry *entry = m_session.channelEntry(number);
        if (entry && entry->inUse && entry->connection)
            entry->connection->setPeerExpected(status.channelExpected(i));
    }
    return false;
}

void CRecverMgr::sendAck(uint8_t *frame, uint32_t tick)
{
    if (!m_dataSeen)
        return;
    if (isIdle(tick) && tick - m_lastAckTick < kIdleAckIntervalMs)
        return;
    m_lastAckTick = tick;
    CSenderMgr *sender = m_session.sender();
    if (!sender)
        return;

    const uint32_t delay = m_session.ackDelay;
    const auto hold = static_cast<uint16_t>(tick - m_highestTick);
    uint32_t upper = m_highest;
    if (hold <= delay)
        upper = m_highest - (m_highest + 1) % m_groupSize;

    AckFrame ack;
    ack.magic = m_magic;
    ack.nextExpected = m_nextExpected;
    ack.highest = m_highest;
    ack.echoStamp = m_echoStamp;
    ack.holdTime = static_cast<uint16_t>(tick - m_echoTick);
    ack.bitmap = frame + 27;

    if (seqAfter(upper, m_nextExpected)) {
        // Holes younger than the reorder allowance are not reported yet.
        while (hold < delay && seqAfter(upper, m_nextExpected)) {
            const TunPacket *held = slotOf(upper).packet;
            if (held && held->seq == upper && !held->synthesized
                && static_cast<uint16_t>(m_highestStamp - held->sendStamp) > delay - hold)
                break;
            --upper;
        }
    }
    if (seqAfter(upper, m_nextExpected)) {
        uint32_t first = m_nextExpected & ~7u;
        uint32_t total = std::min<uint32_t>(upper - first + 1, static_cast<uint32_t>(m_ring.size()));
        while (total > 0) {
            uint32_t count = std::min<uint32_t>(total, wire::kAckMaxNumbers);
            total -= count;
            count = (count + 7) & ~7u;
            ack.first = first;
            ack.last = first + count - 1;
            ack.bitmapBytes = static_cast<int>(count / 8);
            copyReceivedBits(frame + 27, first, static_cast<int>(count));
            encodeAckFrame(frame, ack, m_session.CrcCheck != 0);
            sender->sendControlFrame(frame);
            first += count;
        }
        return;
    }
    ack.first = m_nextExpected & ~7u;
    ack.last = ack.first;
    ack.bitmapBytes = 0;
    encodeAckFrame(frame, ack, m_session.CrcCheck != 0);
    sender->sendControlFrame(frame);
}

uint32_t CRecverMgr::msUntilLossAck(uint32_t tick) const
{
    if (m_status != 5 || m_nextExpected == m_highest + 1)
        return kNoLossAck;
    const auto reportable = static_cast<int32_t>(m_holeSince + m_session.ackDelay - tick);
    const auto spaced = static_cast<int32_t>(m_lastAckTick + kLossAckIntervalMs - tick);
    return static_cast<uint32_t>(std::max({reportable, spaced, 0}));
}

bool CRecverMgr::isIdle(uint32_t tick) const
{
    return m_allReceived && tick - m_allReceivedSince > kIdleAfterMs;
}

} // namespace farlink
