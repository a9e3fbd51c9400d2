/*
 * Numbers, sends and resends one route's outgoing data packets. Channel chunks are merged into one
 * open packet, which goes out when the next chunk no longer fits or a flush is asked for, and then
 * waits in the resend list until acknowledged. The packet that ends a group triggers parity built
 * from that list, and fillers can complete a group early. Acknowledgement frames mark records,
 * release old ones and choose what to send again. Every datagram passes through one function that
 * needs init to have run and sends to the peer address currently held, which may move during the
 * session.
 */
#include "farlink/transport/sender.h"

#include "farlink/net/dns_cache.h"
#include "farlink/platform/clock.h"
#include "farlink/platform/socket_api.h"
#include "farlink/transport/byte_order.h"
#include "farlink/transport/congestion.h"
#include "farlink/transport/fec_masks.h"
#include "farlink/transport/packet_pool.h"
#include "farlink/transport/receiver.h"
#include "farlink/transport/session_base.h"
#include "farlink/transport/tunnel_channel.h"
#include "farlink/util/console.h"
#include "farlink/util/seq_compare.h"

#include <algorithm>
#include <cstring>
#include <sys/socket.h>

namespace farlink {

namespace {

// Numbers held back from new channel data. Fillers are numbered without a window test, so they can
// still use this part of the peer's window.
constexpr int32_t kWindowReserve = 256;
// The resend list is trimmed only once it holds 96 records, and 64 are kept, so releases come in
// batches rather than on each acknowledgement.
constexpr size_t kResendListTrim = 96;
constexpr size_t kResendListKeep = 64;
constexpr int kSocketBufferBytes = 1 << 20;
// Room for the largest status frame. sendStatusFrame starts another frame once kStatusMaxChannels
// entries are written, so the channel list cannot outgrow it.
constexpr int kStatusFrameSpace = wire::kFrameHeadSize + wire::kStatusFixedLength
                                  + wire::kStatusMaxSamples * wire::kStatusSampleSize
                                  + wire::kStatusMaxChannels * wire::kStatusChannelSize;

// Packet stamps hold only the low 16 bits of the tick and wrap, so 0x10005 becomes 5. Compare them
// with tick16AtOrAfter, not with plain operators.
uint16_t low16(uint32_t tick)
{
    return static_cast<uint16_t>(tick & 0xFFFF);
}

bool sameAddress(const sockaddr_in &a, const sockaddr_in &b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

} // namespace

// The status frame is built behind kRelayHeadSize bytes of free room, so a head can be put before
// it without moving the frame.
CSenderMgr::CSenderMgr(CBaseSession &session)
    : m_session(session)
    , m_pool(session.packetPool())
    , m_magic(session.tunMagic)
    , m_frameBuffer(static_cast<size_t>(wire::kRelayHeadSize + kStatusFrameSpace), 0)
{
}

CSenderMgr::~CSenderMgr()
{
    // The open packet joins the resend list only when it is sent, so it has to be given back
    // separately and is never returned twice.
    for (TunPacket *packet : m_resendList)
        m_pool->putPacket(packet);
    m_pool->putPacket(m_open);
}

// Sets the route up from the tested candidate and must run before anything is sent: it sets the
// status 5 that the sending methods test for, and creates the relay object that sendDatagram
// needs.
bool CSenderMgr::init(const RouteCandidate &candidate)
{
    m_open = nullptr;
    // Both numbers start at the session's first sequence number, which means that nothing is
    // outstanding.
    m_nextSeq = m_session.startSeq;
    m_ackedUpTo = m_session.startSeq;
    m_sendWindow = m_session.RecverBufSize;
    m_counters = {};
    m_groupOpen = false;
    m_groupStartTick = 0;
    const auto &masks = m_session.fecHelper->masks();
    // These are borrowed pointers. The masks stay owned by the session's FEC helper, which must
    // outlive their use in sendParity.
    for (size_t k = 0; k < m_baseMasks.size() && k < masks.size(); ++k)
        m_baseMasks[k] = masks[k].get();
    m_status = 5;

    m_socket = candidate.datagramSocket;
    if (candidate.socket >= 0) {
        platform::setNonBlocking(candidate.socket, true);
        platform::setReceiveTimeout(candidate.socket, 1);
        platform::setIntOption(candidate.socket, SOL_SOCKET, SO_SNDBUF, kSocketBufferBytes);
        platform::setIntOption(candidate.socket, SOL_SOCKET, SO_RCVBUF, kSocketBufferBytes);
    }
    logConsole("CSenderMgr::init. netType=%d\n", candidate.kind);
    std::string relayAddress;
    CDnsCache *cache = CDnsCache::instance();
    const bool resolved = !m_session.relayHost.empty()
                          && (cache ? cache->resolveName(m_session.relayHost, relayAddress)
                                    : CDnsCache::lookupHostAddress(m_session.relayHost, relayAddress));
    // A failed lookup may have left text behind; the relay address built below must not contain
    // it.
    if (!resolved)
        relayAddress.clear();
    if (candidate.kind == wire::kRouteLocal || candidate.kind == wire::kRouteNatDirect) {
        m_relay = std::make_unique<CRelayFD>(m_socket, m_session.ownTerminal, m_session.peerTerminal, "DIRECT", "");
        // A direct route sends to where the pong really came from, while the other kind of route
        // sends to the candidate's own address.
        m_peer = candidate.pongSource;
    } else {
        const std::string relayText = relayAddress + ":" + std::to_string(m_session.relayPort);
        const std::string farText = m_session.destinationHost + ":" + std::to_string(m_session.destinationPort);
        m_relay = std::make_unique<CRelayFD>(m_socket, m_session.ownTerminal, m_session.peerTerminal, relayText, farText);
        m_peer = platform::makeAddress(candidate.address, candidate.port);
    }
    // The session's relay server may query the endpoint on every kind of route.
    if (resolved)
        m_relay->answerQueriesFrom(platform::parseDottedAddress(relayAddress.c_str()));
    m_allAcknowledged = true;
    m_allAcknowledgedSince = platform::tickNow();
    // The route was set up with the peer at this address: a stranger that
    // speaks first must not take its place.
    m_peerHeard = true;
    m_peerHeardTick = m_allAcknowledgedSince;
    m_newcomerHeard = false;
    return true;
}

// Decides whether a datagram's source may count as the peer. While the known peer has been heard
// within kPeerMoveQuietMs, another address is a Stranger. After that silence its first datagram
// makes it a Newcomer, and once noteNewcomer has stored it, a second one from the same address is
// judged to be the Peer.
CSenderMgr::Source CSenderMgr::judgeSource(const sockaddr_in &from, uint32_t tick) const
{
    if (!m_peerHeard || sameAddress(from, m_peer))
        return Source::Peer;
    if (tick - m_peerHeardTick < kPeerMoveQuietMs)
        return Source::Stranger;
    return m_newcomerHeard && sameAddress(from, m_newcomer) ? Source::Peer : Source::Newcomer;
}

void CSenderMgr::noteNewcomer(const sockaddr_in &from)
{
    m_newcomer = from;
    m_newcomerHeard = true;
}

// Moves the peer address only when judgeSource says Peer. Later datagrams go to the new address at
// once, because sendDatagram passes m_peer on each call.
void CSenderMgr::followPeer(const sockaddr_in &from, uint32_t tick)
{
    if (judgeSource(from, tick) != Source::Peer)
        return;
    m_peer = from;
    m_peerHeard = true;
    m_peerHeardTick = tick;
    // Any checked datagram of the peer's breaks a newcomer's run.
    m_newcomerHeard = false;
}

// Finds a record by its distance from the front, which works only while the list holds consecutive
// numbers. With 100 at the front, 103 is index 3. A number before the front wraps to a huge index
// and gives null, as does one past the end.
TunPacket *CSenderMgr::recordFor(uint32_t seq) const
{
    if (m_resendList.empty())
        return nullptr;
    const uint32_t index = seq - m_resendList.front()->seq;
    return index < m_resendList.size() ? m_resendList[index] : nullptr;
}

// Remembers which packet carries a channel's closing chunk. Zero means that the chunk closes no
// channel. The number must be that of the packet the chunk travels in, not one the chunk had
// before merging.
void CSenderMgr::noteCloseChunk(const TunPacket &chunk, uint32_t seq)
{
    if (chunk.closingChannel == 0)
        return;
    if (ChannelEntry *entry = m_session.channelEntry(static_cast<int32_t>(chunk.closingChannel))) {
        entry->closeSeq = seq;
        entry->reusable = 1;
    }
}

// Turns the chunk's own record into the new open packet without copying. The sequence number is
// taken here, before sending, so the open packet must go out before any later number does, or the
// resend list would lose its order.
void CSenderMgr::openPacket(TunPacket *packet, uint32_t tick)
{
    packet->seq = m_nextSeq++;
    packet->type = wire::kKindData;
    packet->magic = m_magic;
    packet->sendStamp = low16(tick);
    packet->echoStamp = packet->sendStamp;
    packet->transmissions = 1;
    packet->acknowledged = 0;
    packet->lastTransmitTick = low16(tick);
    // The first number of a group starts the group's clock; with a group size of 10 these are 0,
    // 10, 20 and so on.
    if (packet->seq % static_cast<uint32_t>(m_session.groupSize) == 0) {
        m_groupOpen = true;
        m_groupStartTick = tick;
    }
    m_open = packet;
}

// Takes ownership of the chunk when it returns true; on false the caller still owns it and can
// offer it again. A null chunk asks for the open packet to be flushed, which succeeds even when
// there is nothing to send.
bool CSenderMgr::appendChannelData(TunPacket *chunk, uint32_t tick)
{
    if (m_status != 5)
        return chunk == nullptr;
    if (!chunk) {
        if (m_open && m_open->payloadLength > 0) {
            TunPacket *packet = m_open;
            // Cleared before sending because sendPacket hands the record to the resend list; it
            // must not be owned in both places.
            m_open = nullptr;
            sendPacket(tick, packet);
        }
        return true;
    }
    // Holds new data back when the unacknowledged span reaches the window less the reserve. With a
    // window of 1024 and 100 as the acknowledged mark, data is refused once the next number is
    // 868. The test comes first, so it also refuses a chunk that would fit into the open packet.
    if (seqAtOrAfter(m_nextSeq, m_ackedUpTo + static_cast<uint32_t>(m_sendWindow - kWindowReserve)))
        return false;
    if (m_session.congestion()->newDataBudget() < chunk->payloadLength)
        return false;
    m_session.counters.bytesToSender += static_cast<uint64_t>(chunk->payloadLength);
    ++m_session.counters.chunksToSender;
    if (m_open) {
        if (m_session.DATA_SIZE - m_open->payloadLength >= chunk->payloadLength) {
            std::memcpy(m_open->payload + m_open->payloadLength, chunk->payload, static_cast<size_t>(chunk->payloadLength));
            m_open->payloadLength += chunk->payloadLength;
            // Must come before the chunk goes back to the pool, since it reads the chunk's closing
            // channel.
            noteCloseChunk(*chunk, m_open->seq);
            m_pool->putPacket(chunk);
            return true;
        }
        TunPacket *full = m_open;
        m_open = nullptr;
        sendPacket(tick, full);
    }
    openPacket(chunk, tick);
    noteCloseChunk(*chunk, chunk->seq);
    return true;
}

// Applies the XOR only for the time of the send. The second pass restores the payload, so the
// stored record stays plain for later resends and for parity, and its CRC, computed over the plain
// bytes, remains valid.
void CSenderMgr::transmit(uint32_t tick, TunPacket &packet)
{
    if (m_session.DataEncrypt)
        xorPayload(packet, m_session.xorValue);
    packet.encodeHead();
    sendDatagram(tick, packet.head, wire::kDataHeadSize + packet.payloadLength);
    if (m_session.DataEncrypt)
        xorPayload(packet, m_session.xorValue);
}

void CSenderMgr::sendPacket(uint32_t tick, TunPacket *packet)
{
    const int size = wire::kDataHeadSize + packet->payloadLength;
    m_session.counters.bytesSent += static_cast<uint64_t>(size);
    m_packetMeter.addSample(tick, 1);
    ++m_session.counters.packetsSent;
    m_counters.bytesSent += static_cast<uint64_t>(size);
    packet->crc = m_session.CrcCheck ? compute_crc(packet->payload, static_cast<uint16_t>(packet->payloadLength)) : 0;
    transmit(tick, *packet);
    m_session.congestion()->onBytesSent(size);
    ++m_counters.packetsSent;
    // The record has to be in the list before sendParity runs, because the last packet of a group
    // is looked up there like the others.
    m_resendList.push_back(packet);
    sendParity(tick, packet);
}

// Sends parity when the given packet is the last of its group: with a size of 10, packet 39 covers
// 30 to 39. Nothing is sent if the group's first record has already been released. Parity packets
// bear the group's last number and are not kept, so they are never resent.
int CSenderMgr::sendParity(uint32_t tick, TunPacket *packet)
{
    const auto group = static_cast<uint32_t>(m_session.groupSize);
    const int parity = std::min(m_session.parityInUse, 8);
    if (parity <= 0 || packet->seq % group != group - 1 || m_resendList.empty())
        return 0;
    const uint32_t first = packet->seq - group + 1;
    if (!seqAtOrAfter(first, m_resendList.front()->seq))
        return 0;
    // One record serves for all parity packets of the group, since each is sent before the next is
    // built; it returns to the pool at the end.
    TunPacket *record = m_pool->getPacket();
    record->seq = packet->seq;
    record->magic = packet->magic;
    record->sendStamp = packet->sendStamp;
    record->echoStamp = packet->sendStamp;
    const int span = std::min(m_session.DATA_SIZE + 8, wire::kPayloadArea);
    int sent = 0;
    for (int k = 0; k < 8 && sent < parity; ++k) {
        // The mask number goes into the upper four bits of the type and the packet kind into the
        // lower ones.
        record->type = static_cast<uint8_t>((k << 4) | wire::kKindParity);
        std::memset(record->payload, 0, sizeof record->payload);
        int length = 0;
        for (uint32_t j = 0; j < group; ++j) {
            if (!m_baseMasks[static_cast<size_t>(k)]->test(static_cast<int>(j)))
                continue;
            const TunPacket *data = recordFor(first + j);
            if (!data)
                continue;
            xorInto(record->payload, data->payload, span);
            // The parity is as long as the longest payload it covers: payloads of 300 and 1200
            // bytes give 1200.
            length = std::max(length, data->payloadLength);
        }
        record->payloadLength = length;
        // The budget is tested before each parity packet. The first refusal ends the whole group's
        // parity, and it is not tried again later.
        if (m_session.congestion()->fullBudget() < length) {
            ++m_counters.refusedSends;
            break;
        }
        ++m_counters.packetsSent;
        record->crc = m_session.CrcCheck ? compute_crc(record->payload, static_cast<uint16_t>(length)) : 0;
        transmit(tick, *record);
        const int size = wire::kDataHeadSize + length;
        m_session.counters.bytesSent += static_cast<uint64_t>(size);
        m_counters.bytesSent += static_cast<uint64_t>(size);
        m_packetMeter.addSample(tick, 1);
        ++m_session.counters.packetsSent;
        ++m_session.counters.paritySent;
        m_session.congestion()->onBytesSent(size);
        ++sent;
    }
    m_pool->putPacket(record);
    return sent;
}

// Completes a started group with filler packets so that its parity goes out without waiting for
// more data. With a group size of 10 and 37 as the next number, fillers 37, 38 and 39 are sent,
// and 39 triggers the parity inside sendPacket.
void CSenderMgr::fillGroup(uint32_t tick)
{
    const auto group = static_cast<uint32_t>(m_session.groupSize);
    if (m_status != 5 || group == 0 || m_session.parityInUse == 0)
        return;
    const uint32_t missing = group - m_nextSeq % group;
    // The next number already starts a group, so there is nothing to complete.
    if (missing == group)
        return;
    // The open packet holds the number just before the fillers, so it has to be sent first to keep
    // the resend list consecutive. Its number is already taken, which is why the count above stays
    // right.
    if (m_open) {
        if (m_open->payloadLength == 0)
            return;
        TunPacket *packet = m_open;
        m_open = nullptr;
        sendPacket(tick, packet);
    }
    const uint32_t first = m_nextSeq;
    for (uint32_t i = 0; i < missing; ++i) {
        TunPacket *filler = m_pool->getPacket();
        filler->seq = m_nextSeq++;
        filler->type = wire::kKindData;
        filler->magic = m_magic;
        filler->sendStamp = low16(tick);
        filler->echoStamp = filler->sendStamp;
        filler->transmissions = 1;
        filler->lastTransmitTick = low16(tick);
        // Each filler carries the first number and the length of the whole run, not just its own
        // place in it.
        writeFillerFrame(*filler, first, missing);
        sendPacket(tick, filler);
    }
}

// A packet may go again only if the peer's frame is late enough to have covered its last
// transmission: echo stamp plus hold time must reach that transmission plus ackDelay. Sent at 1000
// with a delay of 30 and a hold time of 10, it is due from echo stamp 1020 on. The cast keeps the
// sum in 16 bits so that it wraps like the stamps.
bool CSenderMgr::passesResendTest(const TunPacket &packet, const AckFrame &frame) const
{
    const auto due = static_cast<uint16_t>(m_session.ackDelay + packet.lastTransmitTick - frame.holdTime);
    return tick16AtOrAfter(frame.echoStamp, due);
}

void CSenderMgr::markAcknowledged(TunPacket &packet)
{
    // Later frames can report the same packet again; its bytes must be counted only once.
    if (packet.acknowledged)
        return;
    packet.acknowledged = 1;
    m_counters.bytesAcknowledged += static_cast<uint64_t>(wire::kDataHeadSize + packet.payloadLength);
}

void CSenderMgr::resend(TunPacket &packet, uint32_t tick)
{
    // The stamps are renewed even if the budget then refuses the send, so a refused packet has to
    // pass the resend test afresh from this tick.
    packet.echoStamp = low16(tick);
    packet.lastTransmitTick = low16(tick);
    if (m_session.congestion()->fullBudget() < packet.payloadLength) {
        ++m_counters.refusedSends;
        return;
    }
    ++packet.transmissions;
    const int size = wire::kDataHeadSize + packet.payloadLength;
    m_session.counters.bytesSent += static_cast<uint64_t>(size);
    m_counters.bytesSent += static_cast<uint64_t>(size);
    ++m_session.counters.packetsSent;
    m_packetMeter.addSample(tick, 1);
    transmit(tick, packet);
    ++m_counters.resends;
    ++m_counters.packetsSent;
    m_session.congestion()->onBytesSent(size);
}

// Gives back records below the cumulative mark, oldest first, but leaves at least 64. With 100
// records and 50 of them below the mark, 36 are released. Packets acknowledged only by a bitmap
// stay, because removing them from the middle would break the indexing in recordFor.
void CSenderMgr::releaseAcknowledged()
{
    if (m_resendList.size() < kResendListTrim)
        return;
    const uint32_t behind = m_ackedUpTo - m_resendList.front()->seq;
    const size_t count = std::min<size_t>(behind, m_resendList.size() - kResendListKeep);
    for (size_t i = 0; i < count; ++i) {
        m_pool->putPacket(m_resendList.front());
        m_resendList.pop_front();
    }
}

// Works through a frame in three steps: the cumulative mark, the packets after the peer's highest
// number, and the gaps shown by the bitmap. The mark goes first so that the later steps can skip
// what it covers.
void CSenderMgr::onAck(const AckFrame &frame, uint32_t tick)
{
    if (m_resendList.empty())
        return;
    const uint32_t newest = m_resendList.back()->seq;

    // Cumulative part: only up to what has actually been sent.
    const uint32_t expected = frame.nextExpected;
    // A frame that is older than the mark, or that names a number not yet given out, leaves the
    // mark alone. The bounds are compared by sequence order, so a wrap does no harm.
    if (!seqAtOrAfter(m_ackedUpTo, expected) && seqAtOrAfter(m_nextSeq, expected)) {
        for (uint32_t s = m_ackedUpTo; s != expected; ++s) {
            if (TunPacket *packet = recordFor(s))
                markAcknowledged(*packet);
        }
        m_ackedUpTo = expected;
        if (m_allAcknowledged) {
            m_allAcknowledged = m_nextSeq == m_ackedUpTo;
        } else if (m_nextSeq == m_ackedUpTo) {
            m_allAcknowledged = true;
            m_allAcknowledgedSince = tick;
        }
        releaseAcknowledged();
    }
    if (m_resendList.empty())
        return;
    // Read only after the release above, which may have removed the front record.
    const uint32_t oldest = m_resendList.front()->seq;

    // Tail part: what was sent after the highest number the peer has seen.
    TunPacket *newestRecord = m_resendList.back();
    // If even the newest record is not yet due, the whole tail is left for a later frame.
    // Otherwise each packet is still tested by itself, since their last transmissions differ.
    if (frame.highest != newest && passesResendTest(*newestRecord, frame)) {
        uint32_t start = frame.highest + 1;
        if (seqAtOrAfter(newest, start)) {
            if (!seqAtOrAfter(start, oldest))
                start = oldest;
            // With 50 as the peer's highest and 53 as the newest, this visits 51, 52 and 53. It
            // leaves by equality after the last one, because a less-than test would fail where the
            // numbers wrap.
            for (uint32_t s = start;; ++s) {
                TunPacket *packet = recordFor(s);
                if (packet && seqAtOrAfter(s, m_ackedUpTo) && passesResendTest(*packet, frame))
                    resend(*packet, tick);
                if (s == newest)
                    break;
            }
        }
    }

    // Bitmap part, never beyond the frame's bits or the newest record.
    if (frame.first != frame.last && frame.bitmapBytes > 0) {
        // The end is exclusive and is the earlier of the two numbers. For a first of 100, a last
        // of 140 and a highest of 130, the bits of 100 to 129 count.
        const uint32_t end = seqAtOrAfter(frame.last, frame.highest) ? frame.highest : frame.last;
        const auto bits = static_cast<uint32_t>(frame.bitmapBytes) * 8;
        for (uint32_t offset = 0; offset < bits; ++offset) {
            const uint32_t s = frame.first + offset;
            if (s == end || s == newest + 1)
                break;
            if (!seqAtOrAfter(s, m_ackedUpTo))
                continue;
            TunPacket *packet = recordFor(s);
            if (!packet)
                continue;
            if (frame.received(s))
                markAcknowledged(*packet);
            else if (!packet->acknowledged && passesResendTest(*packet, frame))
                resend(*packet, tick);
        }
    }
}

// Sends again the unacknowledged packets last transmitted strictly before the stamp. It skips the
// acknowledgement delay test, but resend still applies the budget.
void CSenderMgr::resendSentBefore(uint32_t stamp, uint32_t tick)
{
    for (TunPacket *packet : m_resendList)
        if (!packet->acknowledged && !tick16AtOrAfter(packet->lastTransmitTick, low16(stamp)))
            resend(*packet, tick);
}

// Reports reception, delivery samples and the next expected chunk of each connected channel to the
// peer. The frame is sent in several copies, more of them the fewer status frames of the peer have
// arrived: 3 up to 10, 2 up to 20, else 1.
void CSenderMgr::sendStatusFrame(uint32_t tick, uint32_t first, uint32_t second)
{
    CRecverMgr *receiver = m_session.receiver();
    if (m_status != 5 || !receiver)
        return;
    const int32_t statusFrames = receiver->statusFramesRecently(tick);
    const int copies = statusFrames <= 10 ? 3 : statusFrames <= 20 ? 2 : 1;
    CCongestion &congestion = *m_session.congestion();
    congestion.addDeliverySample(tick, receiver->totalBytesReceived());

    uint8_t *frame = m_frameBuffer.data() + wire::kRelayHeadSize;
    putBe32(frame + 5, static_cast<uint32_t>(receiver->packetsAcceptedLastSecond(tick)));
    putBe32(frame + 9, statusTimeStamp(tick));
    putBe32(frame + 13, m_session.roundTrip);
    putBe32(frame + 17, first);
    putBe32(frame + 21, second);
    const double limit = 0.95 * static_cast<double>(m_session.byteRateLimit);
    const int32_t received = m_session.globalInfo()->recvBytesPerSecond.windowTotal(tick);
    // Permission is in ten-thousandths: full below 95 percent of the byte rate limit, and above
    // that the share that would fit. A limit of 1000000 gives 950000, so 1900000 received bytes
    // yield 5000.
    const auto permission = limit > received ? uint16_t{10000} : static_cast<uint16_t>(limit / received * 10000);
    putBe16(frame + 25, permission);
    putBe16(frame + 27, static_cast<uint16_t>(receiver->lossFigure() * 10000));
    putBe16(frame + 29, m_magic);

    int samples = congestion.copyDeliverySamples(frame + 35);
    int channels = 0;
    int offset = 35 + samples * wire::kStatusSampleSize;
    // Completes the frame from the current counts and sends it. The checksum must come last, after
    // the head and both counts are written.
    auto finish = [&](int times) {
        writeFrameHead(frame, wire::kFrameStatus,
                       static_cast<uint16_t>(wire::kStatusFixedLength + samples * wire::kStatusSampleSize
                                             + channels * wire::kStatusChannelSize));
        putBe16(frame + 31, static_cast<uint16_t>(samples));
        putBe16(frame + 33, static_cast<uint16_t>(channels));
        sealFrameChecksum(frame, m_session.CrcCheck != 0);
        for (int i = 0; i < times; ++i)
            sendDatagram(tick, frame, wire::kFrameHeadSize + frameLength(frame));
    };
    // Channel numbers start at 1, matching the closing chunks, where 0 stands for no channel.
    for (int32_t number = 1; number < m_session.ConnNum; ++number) {
        const ChannelEntry *entry = m_session.channelEntry(number);
        if (!entry || !entry->inUse || !entry->connection)
            continue;
        putBe16(frame + offset, static_cast<uint16_t>(number));
        putBe16(frame + offset + 2, entry->connection->expectedChunk);
        offset += wire::kStatusChannelSize;
        // A full frame goes out twice and the list continues in another one. That one keeps the
        // fixed fields but has no samples, so its channel entries start directly at byte 35.
        if (++channels == wire::kStatusMaxChannels) {
            finish(2);
            samples = 0;
            channels = 0;
            offset = 35;
        }
    }
    finish(copies);
}

void CSenderMgr::sendControlFrame(uint8_t *frame)
{
    sendDatagram(platform::tickNow(), frame, wire::kFrameHeadSize + frameLength(frame));
}

// The single way out for data, parity, status and control frames. Nothing leaves or is counted
// before init; afterwards each datagram counts towards the session's meters and, if present, the
// global ones.
int CSenderMgr::sendDatagram(uint32_t tick, uint8_t *bytes, int length)
{
    if (m_status != 5 || !m_relay)
        return 0;
    m_relay->relaySend(bytes, length, m_peer);
    m_session.sentBytesPerSecond.addSample(tick, static_cast<uint32_t>(length));
    m_session.sentBytesPerMinute.addSample(tick, static_cast<uint32_t>(length));
    if (CBaseGlobalInfo *global = m_session.globalInfo()) {
        global->sentBytesPerSecond.addSample(tick, static_cast<uint32_t>(length));
        global->sentBytesPerMinute.addSample(tick, static_cast<uint32_t>(length));
    }
    return 0;
}

bool CSenderMgr::isIdle(uint32_t tick) const
{
    // The unsigned difference stays right when the tick counter wraps.
    return m_allAcknowledged && tick - m_allAcknowledgedSince > kIdleAfterMs;
}

} // namespace farlink
