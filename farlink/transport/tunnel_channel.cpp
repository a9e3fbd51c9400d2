/*
 * Turns a local byte stream into numbered chunks and tracks how far the peer has confirmed them. A
 * channel first takes an entry through allockVcp or bindChannel, since queueing uses that entry.
 * Chunks are numbered as they are made and go straight to the sender or, when it cannot take them,
 * to the entry's pending list. Confirmations through setPeerExpected shrink the chunks in flight,
 * which lets isPeerCanRecv and readBudget admit more local data.
 */
#include "farlink/transport/tunnel_channel.h"

#include "farlink/platform/clock.h"
#include "farlink/transport/frames.h"
#include "farlink/transport/sender.h"
#include "farlink/transport/session_base.h"
#include "farlink/util/console.h"

#include <algorithm>

namespace farlink {

TunnelChannel::TunnelChannel(CBaseSession &owner)
    : session(owner)
    , window(owner.connWinSize)
{
}

void TunnelChannel::takeEntry(int32_t number)
{
    channel = number;
    entry = session.channelEntry(number);
    entry->inUse = 1;
    entry->connection = this;
    entry->closeSeq = 0;
    entry->reusable = 0;
    if (entry->reorderSlots.empty())
        entry->reorderSlots.assign(static_cast<size_t>(session.connWinSize), nullptr);
    // The numbers start again: what the last connection wrote says nothing.
    entry->written.clear();
    outState = Up;
}

bool TunnelChannel::allockVcp()
{
    const int32_t number = session.findFreeVcp();
    if (number == 0) {
        logConsole("allockVcp err, no enough vcp!\r\n");
        return false;
    }
    logConsole("allockVcp vcp=%d!\r\n", number);
    takeEntry(number);
    return true;
}

bool TunnelChannel::bindChannel(int32_t number, uint16_t openChunkNumber)
{
    ChannelEntry *wanted = session.channelEntry(number);
    if (!wanted || number == 0 || wanted->inUse)
        return false;
    takeEntry(number);
    // If the peer's open chunk is 100, this side expects 100 first and numbers its own chunks from
    // 101; peerExpected starts there too, so nothing counts as in flight.
    expectedChunk = openChunkNumber;
    nextChunkNumber = static_cast<uint16_t>(openChunkNumber + 1);
    peerExpected = nextChunkNumber;
    return true;
}

bool TunnelChannel::awaitsMissingChunk() const
{
    if (!entry || entry->waitingCount == 0 || entry->reorderSlots.empty())
        return false;
    // Numbers with the same remainder share a slot: with 512 slots, chunks 100 and 612 both map to
    // slot 100. A filled slot therefore proves nothing until its number is compared.
    const TunPacket *next = entry->reorderSlots[expectedChunk % entry->reorderSlots.size()];
    return !next || readChunk(next->payload).number != expectedChunk;
}

void TunnelChannel::failStream()
{
    if (streamFailed)
        return;
    logConsole("channel %d: copies of chunk data differ, closing it\n", channel);
    // Set before the callbacks, so that a further call made from within them returns at once.
    streamFailed = 1;
    localClosed = 1;
    onStreamFailed();
    if (localState != Ended)
        session.markLocalClosed(this);
}

void TunnelChannel::setPeerExpected(uint16_t number)
{
    // The distance is taken modulo 65536: from 65530 to 4 is 10 ahead, while one step back to
    // 65529 gives 65535 and is refused unless that many are in flight. A repeated number adds 0.
    const auto ahead = static_cast<uint16_t>(number - peerExpected);
    if (ahead > chunksInFlight())
        return;
    peerExpected = number;
    session.counters.chunksConfirmed += ahead;
}

int32_t TunnelChannel::queueRoom() const
{
    const auto waiting = entry ? static_cast<int32_t>(entry->pending.size()) : 0;
    return window - waiting;
}

bool TunnelChannel::isPeerCanRecv() const
{
    return chunksInFlight() < window - kWindowReserve && queueRoom() > 0;
}

int32_t TunnelChannel::readBudget() const
{
    // With a window of 256, 100 chunks in flight and an empty queue, the terms are 148, 128 and
    // 256, so one read may fill 128 chunks.
    const int32_t chunks = std::min({window - chunksInFlight() - 8, kReadUnit, queueRoom()});
    return chunks > 0 ? chunks * (session.DATA_SIZE - wire::kChunkHeadSize) : 0;
}

TunPacket *TunnelChannel::newChunk(uint8_t type, const void *body, int32_t bodyLength)
{
    TunPacket *chunk = session.packetPool()->getPacket();
    writeChunk(*chunk, type, static_cast<uint16_t>(channel), nextChunkNumber, body, bodyLength);
    ++nextChunkNumber;
    return chunk;
}

bool TunnelChannel::sendOpenChunk(const std::string &destination)
{
    queueChunk(newChunk(wire::kChunkOpen, destination.c_str(), static_cast<int32_t>(destination.size() + 1)));
    outState = Up;
    return true;
}

void TunnelChannel::sendCloseChunk()
{
    TunPacket *chunk = newChunk(wire::kChunkClose, nullptr, 0);
    chunk->closingChannel = static_cast<uint32_t>(channel);
    queueChunk(chunk);
}

void TunnelChannel::sendStreamData(const uint8_t *data, int32_t length)
{
    const int32_t bodyLimit = session.DATA_SIZE - wire::kChunkHeadSize;
    for (int32_t offset = 0; offset < length; offset += bodyLimit)
        queueChunk(newChunk(wire::kChunkData, data + offset, std::min(bodyLimit, length - offset)));
}

bool TunnelChannel::queueChunk(TunPacket *chunk)
{
    CSenderMgr *sender = session.sender();
    // A chunk may bypass the pending list only while that is empty, or it would overtake earlier
    // numbers.
    if (entry->pending.empty() && sender && sender->appendChannelData(chunk, platform::tickNow()))
        return true;
    // Linked only on the change from empty to waiting, so this must be tested before the push.
    if (entry->pending.empty())
        session.linkPendingEntry(entry);
    entry->pending.push_back(chunk);
    return true;
}

} // namespace farlink
