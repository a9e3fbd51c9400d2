/*
 * Runs the part of a tunnel session that outlives a route: it copies the global settings, sets up
 * sender and receiver for a route candidate, and moves chunks between them and the numbered
 * channels. Received chunks wait in per-channel slots, indexed by chunk number modulo the window,
 * until their turn comes to be written locally. Outgoing chunks the sender refused wait in
 * per-channel queues, chained from entry 0 and served in turn. Records come from a shared pool and
 * go back to it once written or on a reset. The settings must be copied before the channel table
 * is made or a route installed.
 */
#include "farlink/transport/session_base.h"

#include "farlink/net/dns_cache.h"
#include "farlink/platform/clock.h"
#include "farlink/transport/congestion.h"
#include "farlink/transport/frames.h"
#include "farlink/transport/receiver.h"
#include "farlink/transport/sender.h"
#include "farlink/transport/tunnel_channel.h"
#include "farlink/util/console.h"
#include "farlink/util/random.h"
#include "farlink/util/seq_compare.h"
#include "farlink/util/text_util.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace farlink {

namespace {

// Parity groups must be whole bytes of the receive bitmap and fit the masks
// and the 64 numbers the receiver keeps below its next expected one.
constexpr int kGroupSizeMin = 8;
constexpr int kGroupSizeMax = 64;
constexpr int kParityMax = 8;
// 800 * 1024 * 1024 bits per second, the ceiling for routes that do not go through a relay.
constexpr int64_t kLocalMaxBitRate = 838860800;

void removeFrom(std::vector<TunnelChannel *> &set, TunnelChannel *channel)
{
    set.erase(std::remove(set.begin(), set.end(), channel), set.end());
}

void addOnce(std::vector<TunnelChannel *> &set, TunnelChannel *channel)
{
    if (std::find(set.begin(), set.end(), channel) == set.end())
        set.push_back(channel);
}

} // namespace

CBaseSession::CBaseSession()
    : ownTerminal(static_cast<uint16_t>(nextRandom() % 65530 + 3))
    , createdAt(platform::secondsNow())
    , lastActivity(createdAt)
{
}

CBaseSession::~CBaseSession()
{
    // The flag goes up before the wait so that the thread can see it and end; the transport is
    // taken down after that wait, and the congestion controller after the sender and receiver.
    quit = true;
    waitForThreadEnd(100);
    releaseTransport();
    m_congestion.reset();
}

void CBaseSession::releaseTransport()
{
    m_sender.reset();
    m_receiver.reset();
    // The reset must precede the clear: the entries hold plain pointers, so clearing the table
    // first would lose the records instead of returning them to the pool.
    resetChannelEntries();
    m_channels.clear();
}

bool CBaseSession::initCongestion(CBaseGlobalInfo *global)
{
    m_global = global;
    logger = global->mainLogger.get();
    m_packetPool = global->packetPool.get();
    // LimitRate counts bits per second, this field bytes.
    byteRateLimit = global->LimitRate / 8;
    fecHelper = &global->fecHelper;
    DATA_SIZE = global->DATA_SIZE;
    FECParas = global->FECParas;
    MinBitRate = global->MinBitRate;
    MaxBitRate = global->LimitRate;
    connWinSize = global->WinSize;
    MaxGroupNullTick = global->MaxGroupNullTick;
    CrcCheck = global->CrcCheck;
    DataEncrypt = global->DataEncrypt;
    RecverBufSize = global->RecverBufSize;
    ConnNum = global->ConnNum;

    std::vector<std::string> pieces;
    splitString(FECParas, ":", pieces);
    // FECParas reads "group:parity". A missing group counts as 16 and a missing parity as 0.
    const int group = pieces.size() >= 1 ? std::atoi(pieces[0].c_str()) : 16;
    const int parity = pieces.size() >= 2 ? std::atoi(pieces[1].c_str()) : 0;
    // The group is rounded down to a multiple of 8 before the limits apply: "20:3" gives 16:3, and
    // "4:2" gives 0, raised to 8. Either change is logged.
    groupSize = std::clamp(group / 8 * 8, kGroupSizeMin, kGroupSizeMax);
    parityCount = std::clamp(parity, 0, kParityMax);
    if (groupSize != group || parityCount != parity)
        logConsole("FECParas %s out of range, using %d:%d\n", FECParas.c_str(), groupSize, parityCount);
    parityInUse = parityCount;

    tunMagic = static_cast<uint16_t>(nextRandom() % 65530 + 1);
    m_congestion = std::make_unique<CCongestion>(global->tokenBucket.get(), MinBitRate, MaxBitRate, logger);
    return true;
}

void CBaseSession::createChannelTable()
{
    m_channels.assign(static_cast<size_t>(ConnNum), ChannelEntry{});
    for (int32_t i = 0; i < ConnNum; ++i)
        m_channels[static_cast<size_t>(i)].channelNumber = i;
    // The old position pointed into the table just replaced.
    m_drainPosition = nullptr;
}

ChannelEntry *CBaseSession::channelEntry(int32_t number)
{
    if (number < 0 || number >= static_cast<int32_t>(m_channels.size()))
        return nullptr;
    return &m_channels[static_cast<size_t>(number)];
}

// Entry 0 is skipped because it heads the pending chain, which also leaves 0 free to mean that no
// number is available. An entry with a close chunk on record stays blocked while there is no
// sender to tell whether it was acknowledged.
int32_t CBaseSession::findFreeVcp()
{
    for (int32_t i = 1; i < static_cast<int32_t>(m_channels.size()); ++i) {
        ChannelEntry &entry = m_channels[static_cast<size_t>(i)];
        if (entry.inUse || !entry.reusable)
            continue;
        // The packet that carried the channel's last close chunk must be acknowledged.
        if (entry.closeSeq != 0 && (!m_sender || seqAtOrAfter(entry.closeSeq, m_sender->acknowledgedUpTo())))
            continue;
        if (entry.reorderSlots.empty())
            entry.reorderSlots.assign(static_cast<size_t>(connWinSize), nullptr);
        return i;
    }
    return 0;
}

int CBaseSession::onChannelChunk(const uint8_t *chunk, const TunPacket &carrier)
{
    const ChunkView view = readChunk(chunk);
    ChannelEntry *entry = channelEntry(view.channel);
    if (!entry || view.channel >= ConnNum || !entry->inUse || !entry->connection)
        return 1;
    TunnelChannel *channel = entry->connection;
    // Only chunks inside the window ahead of the expected number have a slot of their own.
    const auto ahead = static_cast<uint16_t>(view.number - channel->expectedChunk);
    if (ahead >= connWinSize) {
        // With a window of 512 and 1000 expected, 488 to 999 count as written and are compared by
        // digest; older numbers are ignored, since their digest places have been reused.
        const auto behind = static_cast<uint16_t>(channel->expectedChunk - view.number);
        if (behind > connWinSize)
            return 1;
        // Written already: a copy that differs means that the local side took
        // corrupt bytes, or is offered them now.
        const size_t at = view.number % static_cast<uint32_t>(connWinSize);
        if (at < entry->written.size()) {
            const WrittenChunk &was = entry->written[at];
            if (was.known && was.number == view.number && was.digest != chunkDigest(chunk))
                channel->failStream();
        }
        return 0;
    }
    if (entry->reorderSlots.empty())
        entry->reorderSlots.assign(static_cast<size_t>(connWinSize), nullptr);
    TunPacket *&slot = entry->reorderSlots[view.number % static_cast<uint32_t>(connWinSize)];
    if (slot) {
        logConsole("::::very low probability event.  seq=%d idx=%d ptr=%p\n", view.number,
                   view.number % connWinSize, static_cast<void *>(slot));
        // The held copy stays, as part of it may be written already.
        if (!sameChunk(*slot, chunk))
            channel->failStream();
        return 0;
    }
    TunPacket *record = m_packetPool->takePacket();
    record->seq = carrier.seq;
    record->writtenBytes = 0;
    const int size = chunkSize(chunk);
    std::memcpy(record->payload, chunk, static_cast<size_t>(size));
    record->payloadLength = size;
    slot = record;
    ++entry->waitingCount;
    // One arrival can release several chunks: if 8 and 9 are held and 7 arrives, the loop writes
    // 7, 8 and 9 and stops at the empty slot for 10.
    while (deliverChannelData(entry, record)) {
    }
    return 1;
}

void CBaseSession::noteWritten(ChannelEntry &entry, const TunPacket &chunk)
{
    if (entry.written.empty())
        entry.written.resize(static_cast<size_t>(connWinSize));
    const uint16_t number = readChunk(chunk.payload).number;
    entry.written[number % static_cast<uint32_t>(connWinSize)] = WrittenChunk{true, number, chunkDigest(chunk.payload)};
}

bool CBaseSession::deliverChannelData(ChannelEntry *entry, TunPacket * /*justPlaced*/)
{
    if (!entry || entry->waitingCount == 0 || !entry->connection || entry->reorderSlots.empty())
        return false;
    TunnelChannel *channel = entry->connection;
    TunPacket *&slot = entry->reorderSlots[channel->expectedChunk % static_cast<uint32_t>(connWinSize)];
    TunPacket *chunk = slot;
    if (!chunk)
        return false;
    const ChunkView view = readChunk(chunk->payload);
    if (view.number != channel->expectedChunk)
        return false;
    // A close chunk is acted on only when its number is the expected one, so all data before it
    // has been dealt with. The entry is freed here only if the local side has ended too.
    if (view.type == wire::kChunkClose) {
        markPeerClosed(channel);
        channel->outState = TunnelChannel::Ended;
        slot = nullptr;
        --entry->waitingCount;
        if (channel->localState == TunnelChannel::Ended)
            releaseChannel(entry);
        m_packetPool->putPacket(chunk);
        return false;
    }
    // With the local side closed, chunks are consumed unwritten, so the expected number still
    // advances and the close chunk behind them can be reached. A partly written chunk keeps its
    // slot and number, and a later call goes on with it.
    if (!channel->isLocalSideClosed()) {
        channel->tcpSend(chunk);
        if (!channel->isLocalSideClosed() && static_cast<int32_t>(chunk->writtenBytes) < chunk->payloadLength)
            return false;
    }
    channel->setNextExpected(static_cast<uint16_t>(view.number + 1));
    ++counters.chunksWritten;
    slot = nullptr;
    --entry->waitingCount;
    // The digest is taken from the payload, so this must come before the record returns to the
    // pool.
    noteWritten(*entry, *chunk);
    m_packetPool->putPacket(chunk);
    return true;
}

// Fails unless initCongestion has run. The previous sender and receiver stay in place until their
// replacements are initialised, and the status changes last, when the channel entries are already
// reset.
bool CBaseSession::installRoute(const RouteCandidate &candidate)
{
    if (!m_congestion || !m_packetPool)
        return false;
    const int64_t highest = candidate.kind == wire::kRouteRelay ? MaxBitRate : kLocalMaxBitRate;
    m_congestion->setRates(MinBitRate, highest);
    std::unique_ptr<CSenderMgr> sender = createSender();
    sender->init(candidate);
    std::unique_ptr<CRecverMgr> receiver = createReceiver();
    receiver->init();
    m_sender = std::move(sender);
    m_receiver = std::move(receiver);
    resetChannelEntries();
    m_status = RouteUp;
    return true;
}

std::unique_ptr<CSenderMgr> CBaseSession::createSender()
{
    return std::make_unique<CSenderMgr>(*this);
}

std::unique_ptr<CRecverMgr> CBaseSession::createReceiver()
{
    return std::make_unique<CRecverMgr>(*this);
}

void CBaseSession::resetChannelEntries()
{
    for (ChannelEntry &entry : m_channels) {
        for (TunPacket *&slot : entry.reorderSlots) {
            if (m_packetPool)
                m_packetPool->putPacket(slot);
            slot = nullptr;
        }
        for (TunPacket *chunk : entry.pending)
            if (m_packetPool)
                m_packetPool->putPacket(chunk);
        entry.pending.clear();
        entry.written.clear();
        entry.connection = nullptr;
        entry.inUse = 0;
        entry.closeSeq = 0;
        entry.reusable = 1;
        entry.waitingCount = 0;
        entry.nextPending = nullptr;
    }
    m_drainPosition = nullptr;
}

// The entry goes in right behind the head. It must have a pending chunk, since draining reads the
// front of its queue, and must not be linked already: linking the first entry again would make it
// point to itself.
void CBaseSession::linkPendingEntry(ChannelEntry *entry)
{
    if (m_channels.empty())
        return;
    ChannelEntry &head = m_channels[0];
    entry->nextPending = head.nextPending;
    head.nextPending = entry;
}

void CBaseSession::drainPendingChunks(uint32_t tick)
{
    if (m_channels.empty() || !m_sender)
        return;
    ChannelEntry *head = &m_channels[0];
    // The position is the entry before the one to serve, as unlinking from a singly linked chain
    // needs the predecessor. With A holding two chunks and B one, the order is A, B, A: A stays
    // linked and becomes the position, B is unlinked behind it, and the end of the chain leads
    // back to the head.
    ChannelEntry *position = m_drainPosition ? m_drainPosition : head;
    for (;;) {
        ChannelEntry *serve = position->nextPending;
        if (!serve) {
            position = head;
            serve = head->nextPending;
            if (!serve) {
                m_drainPosition = nullptr;
                return;
            }
        }
        if (!m_sender->appendChannelData(serve->pending.front(), tick)) {
            // The refused chunk is still at the front of its queue, so the next call offers the
            // same one first.
            m_drainPosition = position;
            return;
        }
        serve->pending.pop_front();
        if (serve->pending.empty()) {
            position->nextPending = serve->nextPending;
            serve->nextPending = nullptr;
        } else {
            position = serve;
        }
    }
}

void CBaseSession::markLocalClosed(TunnelChannel *channel)
{
    addOnce(m_locallyClosed, channel);
}

void CBaseSession::unmarkLocalClosed(TunnelChannel *channel)
{
    removeFrom(m_locallyClosed, channel);
}

void CBaseSession::markPeerClosed(TunnelChannel *channel)
{
    addOnce(m_peerClosed, channel);
}

// closeSeq is left alone, so findFreeVcp still holds the number back until the packet with the
// close chunk is acknowledged.
void CBaseSession::releaseChannel(ChannelEntry *entry)
{
    entry->inUse = 0;
    entry->connection = nullptr;
}

} // namespace farlink
