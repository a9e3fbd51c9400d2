#pragma once
// The channel half of a tunnelled connection: takes a channel number, cuts
// the local byte stream into numbered chunks for the sender, and keeps the
// chunk counters of both directions. The subclass writes the chunks that
// arrive to its local side.
#include "farlink/transport/tun_packet.h"

#include <cstdint>
#include <string>

namespace farlink {

class CBaseSession;
struct ChannelEntry;

class TunnelChannel
{
public:
    // Side states.
    enum State : int32_t { NotStarted = 0, Connecting = 2, Up = 5, Ended = 10 };
    static constexpr uint16_t kFirstChunkNumber = 100;
    // Chunks a sender keeps back from the peer's window.
    static constexpr int kWindowReserve = 72;
    static constexpr int kReadUnit = 128;

    explicit TunnelChannel(CBaseSession &session);
    virtual ~TunnelChannel() = default;
    TunnelChannel(const TunnelChannel &) = delete;
    TunnelChannel &operator=(const TunnelChannel &) = delete;

    // Takes a free channel number of the session (the opening side).
    bool allockVcp();
    // Takes the number the peer opened; its open chunk is the first expected.
    bool bindChannel(int32_t number, uint16_t openChunkNumber);

    // Fewer chunks in flight than the window allows, and room in the queue of
    // chunks the sender has not taken yet: the local side is read only then.
    bool isPeerCanRecv() const;
    uint16_t chunksInFlight() const { return static_cast<uint16_t>(nextChunkNumber - peerExpected); }
    // Bytes one read of the local side may take now.
    int32_t readBudget() const;

    bool sendOpenChunk(const std::string &destination);
    void sendCloseChunk();
    // Cuts bytes read from the local side into data chunks and queues them.
    void sendStreamData(const uint8_t *data, int32_t length);
    // Hands a chunk to the sender, or to the channel's pending list behind earlier ones.
    bool queueChunk(TunPacket *chunk);

    // The next chunk number the peer expects, from its status frame. A number
    // behind the last one or beyond the chunks made is ignored: no peer can
    // have it, and taken it would let the local side be read without bound.
    void setPeerExpected(uint16_t number);
    void setNextExpected(uint16_t number) { expectedChunk = number; }
    bool isLocalSideClosed() const { return localClosed != 0 || localState == Ended; }
    // Chunks have come that wait behind the expected one, which has not.
    bool awaitsMissingChunk() const;

    // Two copies of one chunk differ, so the stream cannot be trusted: nothing
    // more goes to the local side, which is closed as failed, and the close
    // goes to the peer.
    void failStream();

    // Writes the rest of one received chunk to the local side, advancing its
    // written bytes; sets localClosed when the local side has gone.
    virtual void tcpSend(TunPacket *chunk) = 0;
    // The local side learns that its stream failed.
    virtual void onStreamFailed() {}

    CBaseSession &session;
    ChannelEntry *entry = nullptr;
    int32_t channel = 0;
    uint16_t nextChunkNumber = kFirstChunkNumber;
    uint16_t expectedChunk = kFirstChunkNumber + 1;
    uint16_t peerExpected = kFirstChunkNumber + 1;
    int32_t localState = NotStarted;
    int32_t outState = NotStarted;
    uint8_t localWritable = 0;
    uint8_t localClosed = 0;
    uint8_t streamFailed = 0;
    int32_t window;

private:
    // Chunks that may wait for the sender: one window's worth.
    int32_t queueRoom() const;
    TunPacket *newChunk(uint8_t type, const void *body, int32_t bodyLength);
    void takeEntry(int32_t number);
};

} // namespace farlink
