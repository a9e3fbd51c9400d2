#pragma once
// The receiving half of the reliable UDP transport, one per route: checks
// data and parity packets, hands each new packet's chunks to the session's
// per-channel reordering at once, keeps a ring of what arrived, rebuilds lost
// packets from parity, builds the acknowledgements and takes the peer's
// status frames.
#include "farlink/transport/fec_masks.h"
#include "farlink/transport/tun_packet.h"
#include "farlink/util/rate_meter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace farlink {

class CBaseSession;
class CRcyTunPacket;

class CRecverMgr
{
public:
    explicit CRecverMgr(CBaseSession &session);
    virtual ~CRecverMgr();
    CRecverMgr(const CRecverMgr &) = delete;
    CRecverMgr &operator=(const CRecverMgr &) = delete;

    bool init();
    // Takes ownership of the record (head fields in host order). True when the
    // packet passed every check, so that it can be taken for the peer's.
    bool acceptDataPacket(TunPacket *packet, uint32_t tick, bool rebuilt);
    // The checks of a data or parity packet that change nothing: length,
    // magic, kind and CRC.
    bool packetIsSound(const TunPacket &packet) const { return headIsSound(packet) && crcMatches(packet); }
    // True only for the peer's first status frame.
    bool onStatusFrame(const uint8_t *frame, int length);
    // `frame` has 25 bytes of room before it and space for the largest ACK frame.
    void sendAck(uint8_t *frame, uint32_t tick);
    bool tryRecoverFec(uint32_t seq, uint32_t tick);
    // Milliseconds until a missing packet has outwaited the reorder allowance
    // and is due for an acknowledgement of its own (0: now), or kNoLossAck
    // while nothing is missing. Sent at once rather than at the next transport
    // tick, it lets the peer resend up to a tick sooner.
    uint32_t msUntilLossAck(uint32_t tick) const;
    static constexpr uint32_t kNoLossAck = 0xFFFFFFFFu;
    // Spacing of those acknowledgements while packets stay missing: the
    // peer's resend test counts whole milliseconds of the hold time, so each
    // millisecond may let another of them go again.
    static constexpr uint32_t kLossAckIntervalMs = 1;
    bool isIdle(uint32_t tick) const;
    bool copyReceivedBits(uint8_t *destination, uint32_t first, int count) const;

    int32_t status() const { return m_status; }
    uint32_t nextExpected() const { return m_nextExpected; }
    uint32_t highestReceived() const { return m_highest; }
    uint32_t windowBase() const { return m_base; }
    uint32_t totalBytesReceived() const { return m_bytesReceived; }
    float lossFigure() const { return m_lossFigure; }
    uint64_t rebuiltPackets() const { return m_rebuilt; }
    uint64_t duplicatePackets() const { return m_duplicates; }
    uint64_t deliveredPackets() const { return m_delivered; }
    int64_t lastStatusTime() const { return m_lastStatusTime; }
    int32_t packetsAcceptedLastSecond(uint32_t tick) { return m_acceptedMeter.windowTotal(tick); }
    int32_t statusFramesRecently(uint32_t tick) { return m_statusMeter.windowTotal(tick); }

protected:
    // The peer's status frame time stamp; the device's end echoes it back.
    virtual void onPeerTimeStamp(uint32_t /*stamp*/) {}

private:
    struct ParityGroup
    {
        uint32_t last = 0;
        std::array<TunPacket *, 8> parity{};
        uint8_t bits = 0;
    };
    struct Slot
    {
        TunPacket *packet = nullptr;
        // The packet brought nothing new and is not acknowledged yet.
        bool tentative = false;
        std::unique_ptr<ParityGroup> group;
        uint16_t savedStamp = 0;
    };

    Slot &slotOf(uint32_t seq) { return m_ring[seq & m_ringMask]; }
    const Slot &slotOf(uint32_t seq) const { return m_ring[seq & m_ringMask]; }
    bool bitOf(uint32_t seq) const { return (m_bitmap[(seq & m_ringMask) / 8] & (0x80 >> (seq % 8))) != 0; }
    void setBit(uint32_t seq, bool on);
    bool inWindow(uint32_t seq) const;
    // Length, magic and kind of a received packet.
    bool headIsSound(const TunPacket &packet) const;
    bool crcMatches(const TunPacket &packet) const;
    enum class Delivery { Corrupt, Stale, Fresh };
    // Hands the packet's chunks on, none when it does not parse; Fresh when
    // one was new to its channel.
    Delivery deliver(TunPacket &packet);
    // Another copy of the slot's packet.
    void acceptCopy(Slot &slot, TunPacket *packet, uint32_t tick);
    // The slot's data packet counts as received from now on.
    void placeData(Slot &slot, uint32_t tick);
    // Echo stamp and highest number from an accepted packet.
    void noteAccepted(const TunPacket &packet, uint32_t tick);
    void noteHighest(uint32_t seq, uint16_t sendStamp, uint32_t tick);
    void storeParity(TunPacket *packet, uint32_t tick);
    // In the filler's group, a data packet at or above the first number of
    // its run has been received, or a filler of a run that starts elsewhere.
    bool runDisagreesWithGroup(const TunPacket &filler) const;
    bool fillerRunIsBelievable(const TunPacket &filler, uint32_t highestBefore) const;
    void placeFillerRun(const TunPacket &filler, uint32_t tick);
    void advanceAndSlide();
    void releaseGroup(ParityGroup &group);
    void drop(TunPacket *packet);

    CBaseSession &m_session;
    CRcyTunPacket *m_pool;
    uint16_t m_magic;
    uint32_t m_groupSize;
    int32_t m_status = 0;
    std::vector<Slot> m_ring;
    std::vector<uint8_t> m_bitmap;
    uint32_t m_ringMask = 0;
    uint32_t m_startSeq = 0;
    uint32_t m_base = 0;
    uint32_t m_nextExpected = 0;
    uint32_t m_highest = 0;
    uint16_t m_highestStamp = 0;
    uint32_t m_highestTick = 0;
    uint16_t m_echoStamp = 0;
    uint32_t m_echoTick = 0;
    bool m_dataSeen = false;
    // A status frame of the peer has echoed one of this route's.
    bool m_peerHeardUs = false;
    bool m_allReceived = true;
    uint32_t m_allReceivedSince = 0;
    uint32_t m_lastAckTick = 0;
    // When a number went missing while everything before had arrived.
    uint32_t m_holeSince = 0;
    uint32_t m_startTick = 0;
    int64_t m_upTime = 0;
    int64_t m_lastStatusTime = 0;
    RateMeter m_acceptedMeter{32, 32, false};
    RateMeter m_statusMeter{100, 20, false};
    uint32_t m_bytesReceived = 0;
    uint64_t m_rebuilt = 0;
    uint64_t m_duplicates = 0;
    uint64_t m_delivered = 0;
    float m_lossFigure = 0.0f;
    std::array<uint8_t, 128> m_scratch{};
    VBitVec m_groupBits;
};

} // namespace farlink
