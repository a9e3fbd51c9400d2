#pragma once
// The sending half of the reliable UDP transport, one per route: packs
// channel chunks into numbered data packets, adds parity packets per group,
// completes stalled groups with fillers, keeps packets until acknowledged,
// resends what the acknowledgements show lost, and sends the status frames.
#include "farlink/net/relay_fd.h"
#include "farlink/transport/fec_masks.h"
#include "farlink/transport/frames.h"
#include "farlink/transport/route_candidate.h"
#include "farlink/transport/tun_packet.h"
#include "farlink/util/rate_meter.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <netinet/in.h>
#include <vector>

namespace farlink {

class CBaseSession;
class CRcyTunPacket;

struct SenderCounters
{
    uint64_t bytesSent = 0;
    uint64_t resends = 0;
    uint64_t packetsSent = 0;
    uint64_t refusedSends = 0;
    uint64_t bytesAcknowledged = 0;
};

class CSenderMgr
{
public:
    explicit CSenderMgr(CBaseSession &session);
    virtual ~CSenderMgr();
    CSenderMgr(const CSenderMgr &) = delete;
    CSenderMgr &operator=(const CSenderMgr &) = delete;

    bool init(const RouteCandidate &candidate);

    // Takes a chunk (true) or refuses it for now (false); with none, sends the open packet.
    bool appendChannelData(TunPacket *chunk, uint32_t tick);
    void sendPacket(uint32_t tick, TunPacket *packet);
    int sendParity(uint32_t tick, TunPacket *packet);
    void fillGroup(uint32_t tick);
    void onAck(const AckFrame &frame, uint32_t tick);
    // Sends again every packet not yet acknowledged that was last sent before `stamp`.
    void resendSentBefore(uint32_t stamp, uint32_t tick);
    void sendStatusFrame(uint32_t tick, uint32_t first, uint32_t second);
    // An ACK frame built by the receiver, with 25 bytes of room before it.
    void sendControlFrame(uint8_t *frame);
    int sendDatagram(uint32_t tick, uint8_t *bytes, int length);
    // Everything sent has been acknowledged for more than 800 ms.
    bool isIdle(uint32_t tick) const;

    uint32_t nextSequence() const { return m_nextSeq; }
    uint32_t acknowledgedUpTo() const { return m_ackedUpTo; }
    bool groupOpen() const { return m_groupOpen; }
    uint32_t groupStartTick() const { return m_groupStartTick; }
    size_t resendListSize() const { return m_resendList.size(); }
    int32_t packetsSentLastSecond(uint32_t tick) { return m_packetMeter.windowTotal(tick); }
    int32_t status() const { return m_status; }
    CRelayFD *relayEndpoint() const { return m_relay.get(); }
    sockaddr_in &peerEndpoint() { return m_peer; }
    // Who a datagram from `from` may be taken for now. After a NAT rebinding
    // the peer's datagrams come from a new address, and the sender follows
    // them there; but the checks prove nothing (anyone on the path can copy
    // the session's numbers), so another address is heard only once the one
    // the sender has been answering has fallen silent, and takes its place
    // only with two checked datagrams in a row: one forged datagram after a
    // loss burst neither moves the peer nor acts on the session.
    enum class Source {
        // Dropped before it is looked at.
        Stranger,
        // The first from a new address: checked, but its frames do not act.
        Newcomer,
        // The peer's own address, or the newcomer's second in a row.
        Peer,
    };
    Source judgeSource(const sockaddr_in &from, uint32_t tick) const;
    // A datagram judged Newcomer passed the checks.
    void noteNewcomer(const sockaddr_in &from);
    // A datagram judged Peer passed the checks: the peer is at `from` now.
    void followPeer(const sockaddr_in &from, uint32_t tick);
    // How long the peer's address must have been silent before another is heard.
    static constexpr uint32_t kPeerMoveQuietMs = 1000;
    const SenderCounters &counters() const { return m_counters; }

protected:
    // The time stamp of a status frame: this side's tick. The device's end
    // echoes the client's instead.
    virtual uint32_t statusTimeStamp(uint32_t tick) { return tick; }

private:
    TunPacket *recordFor(uint32_t seq) const;
    bool passesResendTest(const TunPacket &packet, const AckFrame &frame) const;
    void markAcknowledged(TunPacket &packet);
    void resend(TunPacket &packet, uint32_t tick);
    void transmit(uint32_t tick, TunPacket &packet);
    void openPacket(TunPacket *packet, uint32_t tick);
    void noteCloseChunk(const TunPacket &chunk, uint32_t seq);
    void releaseAcknowledged();

    CBaseSession &m_session;
    CRcyTunPacket *m_pool;
    sockaddr_in m_peer{};
    // A checked datagram has come from m_peer, the latest at m_peerHeardTick;
    // the address a route was set up with counts as heard from its start.
    bool m_peerHeard = false;
    uint32_t m_peerHeardTick = 0;
    // Where the last checked datagram from an address other than m_peer came from.
    bool m_newcomerHeard = false;
    sockaddr_in m_newcomer{};
    platform::DatagramSocket *m_socket = nullptr;
    std::unique_ptr<CRelayFD> m_relay;
    RateMeter m_packetMeter{32, 32, false};
    std::deque<TunPacket *> m_resendList;
    TunPacket *m_open = nullptr;
    uint32_t m_nextSeq = 0;
    uint32_t m_ackedUpTo = 0;
    int32_t m_sendWindow = 0;
    int32_t m_status = 0;
    uint16_t m_magic;
    std::array<const VBitVec *, 8> m_baseMasks{};
    // A group is open from its first packet until the next one starts; the
    // flag, not a zero tick, says so, since the tick itself may be 0.
    bool m_groupOpen = false;
    uint32_t m_groupStartTick = 0;
    bool m_allAcknowledged = false;
    uint32_t m_allAcknowledgedSince = 0;
    SenderCounters m_counters;
    std::vector<uint8_t> m_frameBuffer;
};

} // namespace farlink
