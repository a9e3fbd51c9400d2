#pragma once
// Common base of a tunnel session: the parameters copied from the global
// ones, the tunnel magic and start sequence number, the channel table with
// its per-channel reordering of received chunks, the channels' pending
// chunks, the statistics and the transport objects of the current route.
#include "farlink/config/global_info.h"
#include "farlink/net/relay_fd.h"
#include "farlink/transport/route_candidate.h"
#include "farlink/transport/tun_packet.h"
#include "farlink/util/rate_meter.h"
#include "farlink/util/runnable.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace farlink {

// A side with nothing outstanding for this long counts as idle.
inline constexpr uint32_t kIdleAfterMs = 800;

class CCongestion;
class CRecverMgr;
class CSenderMgr;
class TunnelChannel;

struct WrittenChunk
{
    bool known = false;
    uint16_t number = 0;
    uint64_t digest = 0;
};

struct ChannelEntry
{
    TunnelChannel *connection = nullptr;
    uint8_t inUse = 0;
    int32_t channelNumber = 0;
    // Sequence number of the packet that carried the channel's close chunk.
    uint32_t closeSeq = 0;
    uint8_t reusable = 1;
    int32_t waitingCount = 0;
    // Received chunks by chunk number modulo the window; made on first use.
    std::vector<TunPacket *> reorderSlots;
    // Digests of the chunks already written, by chunk number modulo the
    // window, so that a later copy that differs is noticed.
    std::vector<WrittenChunk> written;
    // Chunks the sender could not take yet, oldest first.
    std::deque<TunPacket *> pending;
    // Link in the chain of entries with pending chunks (entry 0 heads it).
    ChannelEntry *nextPending = nullptr;
};

struct SessionCounters
{
    uint64_t rejectedPackets = 0;
    uint64_t outOfWindowPackets = 0;
    uint64_t acceptedPackets = 0;
    uint64_t storedPackets = 0;
    uint64_t duplicatePackets = 0;
    uint64_t synthesizedReleased = 0;
    uint64_t bytesReceived = 0;
    uint64_t bytesDelivered = 0;
    uint64_t bytesToSender = 0;
    uint64_t chunksToSender = 0;
    // Chunks written to their local connections.
    uint64_t chunksWritten = 0;
    // Chunks of this side's that the peer has confirmed.
    uint64_t chunksConfirmed = 0;
    uint64_t bytesSent = 0;
    uint64_t packetsSent = 0;
    uint64_t paritySent = 0;
};

class CBaseSession : public CRunnable
{
public:
    enum Status : int32_t { NoRoute = 0, RouteUp = 5, Ended = 15, TearDown = 20 };

    CBaseSession();
    ~CBaseSession() override;

    // Slot 4: a channel number a new connection may take, or 0. Numbers 1 to
    // ConnNum - 1 qualify when free, reusable and their close chunk acknowledged.
    virtual int32_t findFreeVcp();
    virtual void addSelectFd(int /*socket*/) {}
    virtual void removeSelectFd(int /*socket*/) {}
    virtual void updateDeviceAddresses(const uint8_t * /*record*/) {}
    virtual std::string getInfos() { return {}; }
    // Slot 9: hands the entry's next chunk in chunk-number order to its
    // connection; true when a further chunk may be ready.
    virtual bool deliverChannelData(ChannelEntry *entry, TunPacket *justPlaced);

    // Copies the global parameters and creates the congestion controller.
    bool initCongestion(CBaseGlobalInfo *global);
    // The ConnNum channel entries; entry i has channel number i.
    void createChannelTable();
    // A chunk of a delivered packet, as it lies in the payload: 0 when its
    // channel has it already (held, or written not longer than a window ago),
    // else 1. A copy that differs from the one held or written fails the
    // channel.
    virtual int onChannelChunk(const uint8_t *chunk, const TunPacket &carrier);

    // Returns every record the route's sender and receiver and the channels
    // hold to the pool; an owner whose members own the pool calls it first.
    void releaseTransport();

    // Sets the route up: new sender, receiver and endpoint on the candidate,
    // channel entries reset, status RouteUp.
    bool installRoute(const RouteCandidate &candidate);

    // Offers pending chunks to the sender, one per channel in turn, from
    // where the sender last refused.
    void drainPendingChunks(uint32_t tick);
    void linkPendingEntry(ChannelEntry *entry);

    void markLocalClosed(TunnelChannel *channel);
    void unmarkLocalClosed(TunnelChannel *channel);
    void markPeerClosed(TunnelChannel *channel);
    // Makes the entry free again (no connection, not in use).
    void releaseChannel(ChannelEntry *entry);

    ChannelEntry *channelEntry(int32_t number);
    CSenderMgr *sender() const { return m_sender.get(); }
    CRecverMgr *receiver() const { return m_receiver.get(); }
    CCongestion *congestion() const { return m_congestion.get(); }
    CRcyTunPacket *packetPool() const { return m_packetPool; }
    CBaseGlobalInfo *globalInfo() const { return m_global; }
    std::vector<TunnelChannel *> &locallyClosed() { return m_locallyClosed; }
    std::vector<TunnelChannel *> &peerClosed() { return m_peerClosed; }

    std::atomic<int32_t> m_status{NoRoute};
    uint16_t tunMagic = 0;
    uint16_t startSeq = 0;
    uint16_t ownTerminal;
    uint16_t peerTerminal = 0;
    int64_t createdAt;
    int64_t lastActivity;
    SessionCounters counters;
    CLogger *logger = nullptr;
    CFECHelper *fecHelper = nullptr;
    int32_t groupSize = 16;
    int32_t parityCount = 2;
    int32_t parityInUse = 2;
    int32_t ConnNum = 256;
    uint32_t ackDelay = 30;
    int32_t DATA_SIZE = 1380;
    uint32_t connectTimeoutSeconds = 8;
    int32_t connWinSize = 512;
    int32_t MaxGroupNullTick = 300;
    int32_t CrcCheck = 0;
    int32_t DataEncrypt = 0;
    int32_t RecverBufSize = 16384;
    int64_t MinBitRate = 0;
    int64_t MaxBitRate = 0;
    int64_t byteRateLimit = 0;
    std::string FECParas;
    // The payload XOR of DataEncrypt; 0 leaves payloads as they are.
    uint32_t xorValue = 0;
    RateMeter recvBytesPerSecond{50, 20, true};
    RateMeter sentBytesPerSecond{50, 20, true};
    RateMeter recvBytesPerMinute{1000, 60, true};
    RateMeter sentBytesPerMinute{1000, 60, true};
    uint32_t roundTrip = 1;
    float lastLoss = 0.0f;
    uint32_t peerReceivedPackets = 0;
    std::string routeText = "DIRECT";
    std::string relayHost;
    int32_t relayPort = 0;
    std::string destinationHost;
    int32_t destinationPort = 0;
    std::atomic<bool> quit{false};
    std::mutex selectLock;

protected:
    // The transport objects of a new route; the device's end of a tunnel makes its own.
    virtual std::unique_ptr<CSenderMgr> createSender();
    virtual std::unique_ptr<CRecverMgr> createReceiver();
    // Records held in the reorder slots and pending lists go back to the pool.
    void resetChannelEntries();

    std::vector<ChannelEntry> m_channels;
    ChannelEntry *m_drainPosition = nullptr;
    std::vector<TunnelChannel *> m_locallyClosed;
    std::vector<TunnelChannel *> m_peerClosed;
    std::unique_ptr<CSenderMgr> m_sender;
    std::unique_ptr<CRecverMgr> m_receiver;
    std::unique_ptr<CCongestion> m_congestion;
    CBaseGlobalInfo *m_global = nullptr;
    CRcyTunPacket *m_packetPool = nullptr;

private:
    void noteWritten(ChannelEntry &entry, const TunPacket &chunk);
};

} // namespace farlink
