// Edge cases of the sender, the receiver, the congestion controller and the
// session's channel handling, driven datagram by datagram.
#include "farlink/config/global_info.h"
#include "farlink/platform/socket_api.h"
#include "farlink/transport/byte_order.h"
#include "farlink/transport/congestion.h"
#include "farlink/transport/frames.h"
#include "farlink/transport/receiver.h"
#include "farlink/transport/sender.h"
#include "farlink/transport/stall_watch.h"
#include "farlink/transport/transport_loop.h"
#include "farlink/util/seq_compare.h"
#include "testing/tunnel/tunnel_endpoint.h"
#include "testing/tunnel/virtual_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <deque>
#include <functional>

using namespace farlink;
using namespace tunnel_testing;

namespace {

// A multiple of 16, so parity groups begin at this number plus 0, 16, 32 and so on, and an offset
// below 16 is also the position in the first group. Being a multiple of 8 too, it can begin an
// acknowledgement bitmap.
constexpr uint16_t kStartSeq = 24576;

// Takes the place of the network: datagrams sent are kept for the test to examine, and arrivals
// are whatever the test has queued in the inbox. Nothing is delivered between two rigs unless a
// test carries it over.
class CapturingSocket : public platform::DatagramSocket
{
public:
    ssize_t sendTo(const void *data, size_t length, const sockaddr_in &) override
    {
        const auto *bytes = static_cast<const uint8_t *>(data);
        sent.emplace_back(bytes, bytes + length);
        return static_cast<ssize_t>(length);
    }
    ssize_t receiveFrom(void *buffer, size_t capacity, sockaddr_in &from) override
    {
        // An empty inbox answers as a non-blocking socket with nothing to read, which lets a
        // session's pass end.
        if (inbox.empty())
            return -1;
        const Arrival d = inbox.front();
        inbox.pop_front();
        std::memcpy(buffer, d.bytes.data(), std::min(capacity, d.bytes.size()));
        from = d.from;
        return static_cast<ssize_t>(d.bytes.size());
    }
    // Data and parity packets sent, in order, as (seq, type, payload length, payload).
    struct Packet
    {
        uint32_t seq;
        uint8_t type;
        std::vector<uint8_t> payload;
    };
    std::vector<Packet> packets() const
    {
        std::vector<Packet> list;
        for (const auto &d : sent) {
            // The relay head takes 25 bytes. What follows is either a control frame, which begins
            // with 0xFF, its type and the length after its first four bytes, or a data head of 13
            // bytes that begins with the sequence number. The length test keeps a data packet
            // whose number begins with 0xFF from being taken for a frame.
            const uint8_t *after = d.data() + 25;
            if (after[0] == 0xFF && d.size() >= 29 && getBe16(after + 2) == d.size() - 29)
                continue; // a control frame
            list.push_back({getBe32(after), after[4], std::vector<uint8_t>(after + 13, d.data() + d.size())});
        }
        return list;
    }
    // Frames come back without the relay head, so they can go straight to decodeAckFrame.
    std::vector<std::vector<uint8_t>> framesOfType(uint8_t type) const
    {
        std::vector<std::vector<uint8_t>> list;
        for (const auto &d : sent)
            if (d.size() >= 29 && d[25] == 0xFF && d[26] == type)
                list.emplace_back(d.begin() + 25, d.end());
        return list;
    }
    struct Arrival
    {
        std::vector<uint8_t> bytes;
        sockaddr_in from;
    };
    std::deque<Arrival> inbox;
    std::vector<std::vector<uint8_t>> sent;
};

// makeAddress takes both values in network order, hence the conversions; this is port 40001 on
// 127.0.0.2.
const sockaddr_in kPeerAddress = platform::makeAddress(htonl(0x7F000002), htons(40001));

// A session on a capturing socket with the route up.
struct Rig
{
    // The parameter gives data and parity packets per group: "16:2" adds two parity packets to
    // sixteen data packets, "16:0" adds none. It is set before the session is made, and the start
    // number before the session starts, so that sender and receiver count from kStartSeq.
    explicit Rig(const char *fecParas = "16:2")
    {
        loadConfig(global, "/nonexistent/transport-tests.ini");
        global.FECParas = fecParas;
        session = std::make_unique<TunnelEndpoint>(global);
        session->startSeq = kStartSeq;
        session->peerTerminal = 9;
        RouteCandidate route;
        route.kind = wire::kRouteNatDirect;
        route.datagramSocket = &socket;
        route.pongSource = kPeerAddress;
        session->start(route);
    }
    ~Rig() { session.reset(); }

    CSenderMgr &sender() { return *session->sender(); }
    CRecverMgr &receiver() { return *session->receiver(); }

    // Raises both buckets, the one shared through the global state and the session's own, so that
    // pacing holds back none of a test's packets.
    void unlimitedBudget()
    {
        global.tokenBucket->configure(1 << 29, 1.01f);
        session->congestion()->ownBucket()->configure(1 << 29, 1.01f);
    }

    // A chunk has 8 bytes of head, so a body of 1320 makes 1328 bytes and fills a packet by
    // itself. Number 101 is a channel's first data chunk, after its open chunk 100. The packet
    // comes from the pool; if appendChannelData refuses it, it still belongs to the caller.
    TunPacket *dataChunk(int bodyLength, uint16_t channel = 1, uint16_t number = 101)
    {
        std::vector<uint8_t> body(static_cast<size_t>(bodyLength), 0x5A);
        TunPacket *chunk = global.packetPool->getPacket();
        writeChunk(*chunk, wire::kChunkData, channel, number, body.data(), bodyLength);
        return chunk;
    }

    // A status frame of the peer, as it arrives after the relay head.
    std::vector<uint8_t> statusFrame(std::vector<std::pair<uint16_t, uint16_t>> channels = {})
    {
        // The fixed part takes 35 bytes and each channel adds 4: its number and the chunk number
        // the peer expects next. The length field leaves out the first four bytes.
        std::vector<uint8_t> f(35 + 4 * channels.size(), 0);
        writeFrameHead(f.data(), 'W', static_cast<uint16_t>(f.size() - 4));
        // The stamp is the client's own tick as the peer echoes it, and the round trip is measured
        // from it. The current tick stands for an immediate echo.
        putBe32(f.data() + 9, clock.tickMs());
        putBe16(f.data() + 25, 10000);
        putBe16(f.data() + 29, session->tunMagic);
        putBe16(f.data() + 33, static_cast<uint16_t>(channels.size()));
        for (size_t i = 0; i < channels.size(); ++i) {
            putBe16(f.data() + 35 + 4 * i, channels[i].first);
            putBe16(f.data() + 37 + 4 * i, channels[i].second);
        }
        // Sealed last, after the fields are written. A test that changes a field afterwards has to
        // seal again if the frame is meant to pass its check.
        sealFrameChecksum(f.data(), true);
        return f;
    }

    // A data packet of the peer as the receive path hands it on.
    TunPacket *peerPacket(uint32_t seq, const std::vector<uint8_t> &payload, uint8_t type = 0)
    {
        TunPacket *p = global.packetPool->getPacket();
        p->seq = seq;
        p->type = type;
        p->magic = session->tunMagic;
        // Stamps are the low 16 bits of the tick. Both are set to now, as if the packet had taken
        // no time on the way; a test that needs a real delay overwrites them.
        p->sendStamp = static_cast<uint16_t>(clock.tickMs());
        p->echoStamp = p->sendStamp;
        std::memcpy(p->payload, payload.data(), payload.size());
        p->payloadLength = static_cast<int32_t>(payload.size());
        p->crc = compute_crc(p->payload, static_cast<uint16_t>(payload.size()));
        return p;
    }

    // A payload holding one data chunk of channel 1.
    static std::vector<uint8_t> chunkPayload(uint16_t number, int bodyLength = 100)
    {
        TunPacket scratch{};
        // The body repeats the low byte of the chunk number, so chunks 101 and 102 differ in
        // content and two copies of one chunk are identical.
        std::vector<uint8_t> body(static_cast<size_t>(bodyLength), static_cast<uint8_t>(number));
        writeChunk(scratch, wire::kChunkData, 1, number, body.data(), bodyLength);
        return std::vector<uint8_t>(scratch.payload, scratch.payload + scratch.payloadLength);
    }

    // A filler frame of the run (first, count) as a payload.
    static std::vector<uint8_t> fillerPayload(uint32_t first, uint32_t count)
    {
        TunPacket scratch{};
        writeFillerFrame(scratch, first, count);
        return std::vector<uint8_t>(scratch.payload, scratch.payload + scratch.payloadLength);
    }

    // What follows the relay head, behind the head the peer's end writes.
    std::vector<uint8_t> relayed(const std::vector<uint8_t> &afterHead)
    {
        // Byte 0 marks relayed session traffic. The peer's terminal number stands at offset 11 and
        // this session's own at offset 23; a datagram with other numbers is dropped before its
        // content counts.
        std::vector<uint8_t> d(25, 0);
        d[0] = 1;
        putBe16(d.data() + 11, session->peerTerminal);
        putBe16(d.data() + 23, session->ownTerminal);
        d.insert(d.end(), afterHead.begin(), afterHead.end());
        return d;
    }

    // A data packet of the peer as it comes off the wire.
    std::vector<uint8_t> wirePacket(uint32_t seq, const std::vector<uint8_t> &payload)
    {
        // The pool packet serves only to encode the head and goes back at once; the caller gets a
        // plain copy of the bytes.
        TunPacket *p = peerPacket(seq, payload);
        p->encodeHead();
        std::vector<uint8_t> bytes(p->head, p->head + wire::kDataHeadSize);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        global.packetPool->putPacket(p);
        return bytes;
    }

    // The receiver drops data packets until it has had a status frame, so tests call this before
    // they hand it data.
    void receiverUp()
    {
        const std::vector<uint8_t> f = statusFrame();
        receiver().onStatusFrame(f.data(), static_cast<int>(f.size()));
    }

    // The order of the members matters. The clock is made first, so that the rest reads virtual
    // time, and the session comes last, so that it is destroyed while the socket and the global
    // state it uses still exist.
    VirtualClock clock;
    CGlobalInfoCnt global;
    CapturingSocket socket;
    std::unique_ptr<TunnelEndpoint> session;
};

// Five data packets of the peer (chunks 101 to 105 of channel 1), then the
// eleven fillers and the parity that complete their group.
void sendFilledGroup(Rig &peer)
{
    peer.unlimitedBudget();
    for (int i = 0; i < 5; ++i)
        peer.sender().appendChannelData(peer.dataChunk(1320, 1, static_cast<uint16_t>(101 + i)), peer.clock.tickMs());
    // The fifth chunk still sits in the open packet, because a packet goes out only when the next
    // chunk does not fit. fillGroup sends it ahead of the fillers, which gives 5 + 11 + 2 = 18
    // datagrams.
    peer.sender().fillGroup(peer.clock.tickMs());
}

} // namespace

TEST(Sender, ParityFollowsTheSixteenthPacketOfAGroup)
{
    Rig rig;
    rig.unlimitedBudget();
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(rig.sender().appendChannelData(rig.dataChunk(1320), rig.clock.tickMs()));
    }
    // A null chunk adds nothing and sends the open packet, here the sixteenth, which completes the
    // group.
    rig.sender().appendChannelData(nullptr, rig.clock.tickMs());
    const auto packets = rig.socket.packets();
    ASSERT_EQ(packets.size(), 18u);
    // Parity packets use no sequence numbers of their own: both carry the number of the group's
    // last data packet, 15 past the start. The type tells them apart from data and from each
    // other.
    EXPECT_EQ(packets[16].seq, kStartSeq + 15u);
    EXPECT_EQ(packets[16].type, 0x03);
    EXPECT_EQ(packets[17].seq, kStartSeq + 15u);
    EXPECT_EQ(packets[17].type, 0x13);
    // Parity 1 is the XOR of the even positions.
    std::vector<uint8_t> expected(1328, 0);
    for (int j = 0; j < 16; j += 2)
        for (size_t b = 0; b < expected.size(); ++b)
            expected[b] ^= packets[static_cast<size_t>(j)].payload[b];
    EXPECT_EQ(packets[17].payload, expected);
}

TEST(Sender, StalledGroupIsCompletedWithFillers)
{
    Rig rig;
    rig.unlimitedBudget();
    for (int i = 0; i < 5; ++i)
        rig.sender().appendChannelData(rig.dataChunk(1320), rig.clock.tickMs());
    rig.sender().fillGroup(rig.clock.tickMs());
    const auto packets = rig.socket.packets();
    ASSERT_EQ(packets.size(), 5u + 11u + 2u);
    // Each filler names the whole run, first number and count, so a single one that arrives tells
    // the receiver about all eleven. With five data packets the run starts at offset 5 and has 16
    // - 5 = 11 numbers.
    for (int i = 5; i < 16; ++i) {
        const auto &p = packets[static_cast<size_t>(i)].payload;
        ASSERT_EQ(p.size(), 12u);
        EXPECT_EQ(p[1], 'X');
        EXPECT_EQ(getBe32(p.data() + 4), kStartSeq + 5u);
        EXPECT_EQ(getBe32(p.data() + 8), 11u);
    }
    // The group is closed, so the next data packet opens a new one at a multiple of 16.
    EXPECT_EQ(rig.sender().nextSequence() % 16, 0u);
}

TEST(Sender, ChunksFillAPacketExactly)
{
    Rig rig;
    rig.unlimitedBudget();
    const uint32_t tick = rig.clock.tickMs();
    rig.sender().appendChannelData(rig.dataChunk(600), tick);           // 608 bytes
    // 608 bytes are taken, so a body of 712 with its 8 bytes of head makes 720, and 608 + 720 =
    // 1328. A packet that is exactly full still waits; it is the next chunk, even one of a single
    // byte, that sends it.
    rig.sender().appendChannelData(rig.dataChunk(1328 - 608 - 8), tick); // exactly the rest
    EXPECT_TRUE(rig.socket.packets().empty());
    rig.sender().appendChannelData(rig.dataChunk(1), tick); // no room: the full packet goes
    ASSERT_EQ(rig.socket.packets().size(), 1u);
    EXPECT_EQ(rig.socket.packets()[0].payload.size(), 1328u);
}

TEST(Sender, AcknowledgementsAndResends)
{
    Rig rig;
    rig.unlimitedBudget();
    for (int i = 0; i < 4; ++i) {
        rig.sender().appendChannelData(rig.dataChunk(1320), rig.clock.tickMs());
        // Flushed after each chunk, so that the four chunks go out as sequence numbers 0 to 3 past
        // the start.
        rig.sender().appendChannelData(nullptr, rig.clock.tickMs());
    }
    const size_t sentBefore = rig.socket.packets().size();
    AckFrame ack;
    ack.magic = rig.session->tunMagic;
    ack.nextExpected = kStartSeq - 5; // behind: changes nothing
    ack.highest = kStartSeq + 3;
    ack.first = ack.last = kStartSeq;
    rig.sender().onAck(ack, rig.clock.tickMs());
    EXPECT_EQ(rig.sender().acknowledgedUpTo(), kStartSeq);

    // Packet 1 missing, 0, 2 and 3 received: a packet sent less than 30 ms
    // after packet 1 is no proof of its loss...
    uint8_t bitmap[1] = {0xB0};
    ack.nextExpected = kStartSeq + 1;
    ack.first = kStartSeq;
    ack.last = kStartSeq + 7;
    ack.bitmap = bitmap;
    ack.bitmapBytes = 1;
    // The echo stamp tells when the newest packet that arrived was sent. Here it equals the tick
    // at which packet 1 was sent, so the difference is 0 ms, less than the 30 ms needed.
    ack.echoStamp = static_cast<uint16_t>(rig.clock.tickMs());
    ack.holdTime = 0;
    rig.sender().onAck(ack, rig.clock.tickMs());
    EXPECT_EQ(rig.socket.packets().size(), sentBefore);
    EXPECT_EQ(rig.sender().acknowledgedUpTo(), kStartSeq + 1u);
    // ...one sent 30 ms later is.
    rig.clock.advance(30);
    ack.echoStamp = static_cast<uint16_t>(rig.clock.tickMs());
    rig.sender().onAck(ack, rig.clock.tickMs());
    ASSERT_EQ(rig.socket.packets().size(), sentBefore + 1);
    // A resend keeps its sequence number, and only the hole goes out again: numbers 4 to 7 are
    // also unset in the bitmap but were never sent.
    EXPECT_EQ(rig.socket.packets().back().seq, kStartSeq + 1u);
    EXPECT_EQ(rig.sender().counters().resends, 1u);
}

TEST(Sender, WindowHoldsAtMostRecverBufSizeLessReserve)
{
    // Without parity, the datagrams are just the data packets, so chunks and window slots match
    // one to one.
    Rig rig("16:0");
    rig.unlimitedBudget();
    const uint32_t tick = rig.clock.tickMs();
    for (int i = 0; i < 16128; ++i) {
        TunPacket *chunk = rig.dataChunk(1320);
        ASSERT_TRUE(rig.sender().appendChannelData(chunk, tick)) << i;
    }
    TunPacket *refused = rig.dataChunk(1320);
    // Sends the last full packet. With 16128 packets unacknowledged the window is full, and the
    // next chunk is refused whatever the budget.
    rig.sender().appendChannelData(nullptr, tick);
    EXPECT_FALSE(rig.sender().appendChannelData(refused, tick));
    // A refused chunk stays with the caller, who has to return it to the pool.
    rig.global.packetPool->putPacket(refused);
}

TEST(Receiver, DataBeforeTheFirstStatusFrameIsDropped)
{
    Rig rig;
    rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq, rig.chunkPayload(101)), rig.clock.tickMs(), false);
    // The packet before the status frame left no trace: the same number is still expected, and it
    // is taken when it comes again.
    EXPECT_EQ(rig.receiver().nextExpected(), kStartSeq);
    rig.receiverUp();
    rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq, rig.chunkPayload(101)), rig.clock.tickMs(), false);
    EXPECT_EQ(rig.receiver().nextExpected(), kStartSeq + 1u);
    // One whole group behind: counted, dropped as too old.
    for (uint32_t s = kStartSeq + 1; s < kStartSeq + 20; ++s)
        rig.receiver().acceptDataPacket(rig.peerPacket(s, rig.chunkPayload(101)), rig.clock.tickMs(), false);
    const uint64_t accepted = rig.session->counters.acceptedPackets;
    const uint64_t duplicates = rig.session->counters.duplicatePackets;
    // Offset 4 lies in the group 0 to 15, while the numbers offered so far reach 19, in the next
    // group. Such a late packet counts as accepted traffic but not as a duplicate.
    rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq + 4, rig.chunkPayload(101)), rig.clock.tickMs(), false);
    EXPECT_EQ(rig.session->counters.acceptedPackets, accepted + 1);
    EXPECT_EQ(rig.session->counters.duplicatePackets, duplicates);
}

TEST(Receiver, TwoLostPacketsAreRebuiltFromTwoParityPackets)
{
    Rig peer; // builds real packets and parity
    peer.unlimitedBudget();
    // One chunk per packet, of different lengths.
    for (int i = 0; i < 16; ++i)
        peer.sender().appendChannelData(peer.dataChunk(1320 - i, 1, static_cast<uint16_t>(101 + i)), peer.clock.tickMs());
    peer.sender().appendChannelData(nullptr, peer.clock.tickMs());
    const auto packets = peer.socket.packets();
    ASSERT_EQ(packets.size(), 18u);

    Rig rig;
    // Each rig draws its own magic. The receiving session takes over the sending one's and is
    // started again, as the packets were made under it.
    rig.session->tunMagic = peer.session->tunMagic;
    rig.session->start(RouteCandidate{.kind = wire::kRouteNatDirect, .datagramSocket = &rig.socket});
    rig.receiverUp();
    for (const auto &p : packets) {
        // The type is tested first because parity packets carry a data packet's number. Position 4
        // is even, so the parity of the even positions gives it back alone; position 3 is then the
        // one packet left for the other parity.
        if (p.type == 0 && (p.seq == kStartSeq + 3 || p.seq == kStartSeq + 4))
            continue;
        rig.receiver().acceptDataPacket(rig.peerPacket(p.seq, p.payload, p.type), rig.clock.tickMs(), false);
    }
    EXPECT_EQ(rig.receiver().rebuiltPackets(), 2u);
    EXPECT_EQ(rig.receiver().nextExpected(), kStartSeq + 16u);

    // A duplicate of a rebuilt packet replaces it without counting in the session.
    const uint64_t duplicates = rig.session->counters.duplicatePackets;
    rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq + 3, packets[3].payload), rig.clock.tickMs(), false);
    EXPECT_EQ(rig.receiver().duplicatePackets(), 1u);
    EXPECT_EQ(rig.session->counters.duplicatePackets, duplicates);
}

TEST(Receiver, FillerRunFillsItsSlotsAndParityRebuildsTheLostPacket)
{
    Rig peer;
    sendFilledGroup(peer);
    const auto packets = peer.socket.packets();
    ASSERT_EQ(packets.size(), 18u);

    Rig rig;
    rig.session->tunMagic = peer.session->tunMagic;
    rig.session->start(RouteCandidate{.kind = wire::kRouteNatDirect, .datagramSocket = &rig.socket});
    rig.receiverUp();
    // Packet 2 lost; of the 11 fillers only the first arrives.
    for (const auto &p : packets) {
        // Leaves data 0, 1, 3 and 4, the filler at 5 and both parity packets. The run 5 to 15
        // fills its eleven slots from that one filler, so only position 2 is missing and parity
        // can rebuild it.
        if (p.type == 0 && (p.seq == kStartSeq + 2 || p.seq > kStartSeq + 5))
            continue;
        rig.receiver().acceptDataPacket(rig.peerPacket(p.seq, p.payload, p.type), rig.clock.tickMs(), false);
    }
    // The ten fillers that never came do not count as rebuilt, since their slots were filled from
    // the run.
    EXPECT_EQ(rig.receiver().rebuiltPackets(), 1u);
    EXPECT_EQ(rig.receiver().nextExpected(), kStartSeq + 16u);
}

TEST(Receiver, AckBitmapsAreSplitAt8192Numbers)
{
    // Sizes are in sequence numbers, one bit each. 5000 fit one frame of 625 bytes of bitmap; 9000
    // need a full frame of 8192 and a second one of 808.
    for (const auto &[range, frames] : std::vector<std::pair<uint32_t, std::vector<int>>>{{5000, {5000}}, {9000, {8192, 808}}}) {
        Rig rig;
        rig.receiverUp();
        // Packet 0 lost, the last of the range arrived: everything between is a hole to report.
        const uint32_t last = kStartSeq + range - 1;
        rig.receiver().acceptDataPacket(rig.peerPacket(last, rig.chunkPayload(101)), rig.clock.tickMs(), false);
        // Lets the hole outlive the reorder allowance, so that the acknowledgement reports it
        // instead of holding it back as perhaps only late.
        rig.clock.advance(100);
        std::vector<uint8_t> buffer(2000);
        rig.socket.sent.clear();
        rig.receiver().sendAck(buffer.data() + 64, rig.clock.tickMs());
        const auto acks = rig.socket.framesOfType(0x60);
        ASSERT_EQ(acks.size(), frames.size()) << range;
        for (size_t i = 0; i < acks.size(); ++i) {
            const AckFrame ack = decodeAckFrame(acks[i].data(), static_cast<int>(acks[i].size()));
            EXPECT_EQ(ack.last - ack.first + 1, static_cast<uint32_t>(frames[i]));
            EXPECT_EQ(ack.bitmapBytes * 8, frames[i]);
            // Each part of a split report repeats the same next expected number, so a lost part
            // does not change what the others say.
            EXPECT_EQ(ack.nextExpected, kStartSeq);
        }
    }
}

TEST(Receiver, StrayNumbersFarAheadNeitherStoreNorStretchTheAck)
{
    Rig rig;
    rig.receiverUp();
    // Three million ahead is far outside what the receiver can hold, so the packet is counted as
    // out of window and must not become the highest number received.
    rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq + 3000000, rig.chunkPayload(101)), rig.clock.tickMs(), false);
    EXPECT_EQ(rig.session->counters.outOfWindowPackets, 1u);
    rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq + 2, rig.chunkPayload(101)), rig.clock.tickMs(), false);
    rig.clock.advance(100);
    std::vector<uint8_t> buffer(2000);
    rig.receiver().sendAck(buffer.data() + 64, rig.clock.tickMs());
    const auto acks = rig.socket.framesOfType(0x60);
    ASSERT_EQ(acks.size(), 1u);
    // The highest number accepted is 2 past the start, and the bitmap is rounded up to a whole
    // byte, so the range ends at 7. Had the stray packet counted, the range would run on towards
    // three million.
    EXPECT_EQ(decodeAckFrame(acks[0].data(), static_cast<int>(acks[0].size())).last, kStartSeq + 7u);
}

TEST(Receiver, PacketThatBringsNothingNewWaitsForACopyToDecide)
{
    struct Case
    {
        const char *name;
        uint16_t secondCopyChunk; // what the next copy of that number carries
        uint64_t bytes;           // written to the channel in the end
    };
    // The copy of chunk 101 under the next number stays unacknowledged; the
    // genuine packet replaces it, or a copy that agrees makes it count.
    for (const Case &c : {Case{"genuine", 102, 200}, Case{"agreeing", 101, 100}}) {
        Rig rig;
        rig.receiverUp();
        // The first channel opened has the number 1, which chunkPayload writes into its chunks;
        // with no open channel there would be nothing to count the bytes on.
        StreamChannel *channel = rig.session->openChannel("tcp://127.0.0.1:80");
        ASSERT_NE(channel, nullptr);
        rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq, rig.chunkPayload(101)), rig.clock.tickMs(), false);
        // The chunk was already written under the first number, so this packet tells the receiver
        // nothing new. Its own number stays open and the highest number does not move, so the
        // sender still has to send what really belongs there.
        rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq + 1, rig.chunkPayload(101)), rig.clock.tickMs(), false);
        EXPECT_EQ(rig.receiver().nextExpected(), kStartSeq + 1u) << c.name;
        EXPECT_EQ(rig.receiver().highestReceived(), kStartSeq) << c.name;
        rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq + 1, rig.chunkPayload(c.secondCopyChunk)),
                                        rig.clock.tickMs(), false);
        // Both ways settle the number. The genuine chunk 102 brings 100 more bytes and makes 200;
        // a second copy of chunk 101 agrees with the first, so the number counts, and the total
        // stays at 100.
        EXPECT_EQ(rig.receiver().nextExpected(), kStartSeq + 2u) << c.name;
        EXPECT_EQ(channel->bytesReceived(), c.bytes) << c.name;
        EXPECT_FALSE(channel->streamFailed) << c.name;
    }
}

TEST(Receiver, AFillerThatDisagreesWithItsGroupIsNeverPlaced)
{
    struct Case
    {
        const char *name;
        std::vector<uint32_t> data; // data packets come under these numbers of the group
        uint32_t sendersRun;        // the sender's fillers from here to the group's end come; 0: none
        uint32_t forgedAt;          // the forged filler's number and its run's first, into the group
        uint32_t forgedFirst;
        int copies;
        uint16_t reported; // the group's numbers the acknowledgements report, the first in the top bit
        std::vector<uint32_t> lost;
    };
    // A sender fills its group after its last data packet, with one run: a
    // filler whose run covers data received, or covers numbers below the
    // sender's own fillers, is not the sender's, whether it comes under a
    // hole's number, again as a copy that agrees, or above the highest.
    const Case cases[] = {
        {"data above the hole, the filler under the hole, twice", {0, 1, 3, 4}, 0, 2, 2, 2, 0xD800, {2}},
        {"data above the hole, the filler above the highest number", {0, 1, 3, 4}, 0, 5, 2, 1, 0xD800, {2}},
        {"the last data lost, a run from the hole", {0, 1, 2, 3, 4}, 8, 5, 5, 1, 0xF8FF, {5, 6, 7}},
        {"the last data lost, a run from within the hole", {0, 1, 2, 3, 4}, 8, 6, 6, 1, 0xF8FF, {5, 6, 7}},
    };
    for (const Case &c : cases) {
        Rig rig;
        rig.receiverUp();
        StreamChannel *channel = rig.session->openChannel("tcp://127.0.0.1:80");
        ASSERT_NE(channel, nullptr);
        auto dataAt = [&](uint32_t i) {
            rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq + i, rig.chunkPayload(static_cast<uint16_t>(101 + i))),
                                            rig.clock.tickMs(), false);
        };
        // A run reaches to the end of its group, so one from offset 5 claims 16 - 5 = 11 numbers.
        auto fillerAt = [&](uint32_t at, uint32_t first) {
            rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq + at, Rig::fillerPayload(kStartSeq + first, 16 - first)),
                                            rig.clock.tickMs(), false);
        };
        for (const uint32_t i : c.data)
            dataAt(i);
        // The sender's genuine fillers, for a run from 8: numbers 8 to 15, each of them naming the
        // same run. Cases with 0 here have none.
        for (uint32_t at = c.sendersRun; c.sendersRun != 0 && at < 16; ++at)
            fillerAt(at, c.sendersRun);
        for (int copy = 0; copy < c.copies; ++copy)
            fillerAt(c.forgedAt, c.forgedFirst);
        uint8_t received[2] = {};
        rig.receiver().copyReceivedBits(received, kStartSeq, 16);
        // The first number is in the top bit. 0xD800 is 11011000 00000000: 0, 1, 3 and 4 have
        // arrived and the forged filler left no mark. 0xF8FF is 11111000 11111111: 0 to 4 and the
        // sender's fillers 8 to 15, with the hole at 5 to 7 still open.
        EXPECT_EQ(received[0], c.reported >> 8) << c.name;
        EXPECT_EQ(received[1], c.reported & 0xFF) << c.name;
        EXPECT_EQ(rig.receiver().nextExpected(), kStartSeq + c.lost.front()) << c.name;
        // The lost numbers, sent again, fill.
        for (const uint32_t i : c.lost)
            dataAt(i);
        // With the sender's run from 8, numbers 0 to 7 are data: 800 bytes, and the group is
        // complete at 16. Without a run there are five data packets: 500 bytes, and 5 is expected
        // next.
        const uint32_t dataPackets = c.sendersRun != 0 ? c.sendersRun : 5;
        EXPECT_EQ(rig.receiver().nextExpected(), kStartSeq + (c.sendersRun != 0 ? 16u : dataPackets)) << c.name;
        EXPECT_EQ(channel->bytesReceived(), 100u * dataPackets) << c.name;
    }
}

TEST(Receiver, TheSendersFillerIsPlacedOnItsFirstCopy)
{
    Rig peer;
    sendFilledGroup(peer);
    // The sixth chunk opens the next group as offset 16, which gives one datagram more than the 18
    // of the filled group.
    peer.sender().appendChannelData(peer.dataChunk(1320, 1, 106), peer.clock.tickMs());
    peer.sender().appendChannelData(nullptr, peer.clock.tickMs());
    const auto packets = peer.socket.packets();
    ASSERT_EQ(packets.size(), 19u);
    const auto isParity = [](const CapturingSocket::Packet &p) { return p.type != wire::kKindData; };
    const auto isNextGroup = [](const CapturingSocket::Packet &p) { return p.seq == kStartSeq + 16; };

    struct Case
    {
        const char *name;
        // What overtook the fillers, of which only the first arrives.
        std::function<bool(const CapturingSocket::Packet &)> overtook;
        uint32_t nextExpected;
    };
    // In the first case offset 16 is already there when the run fills the group, so 17 is expected
    // next. In the second only the parity came early and 16 is next.
    const Case cases[] = {{"the next group's data", isNextGroup, kStartSeq + 17}, {"the group's parity", isParity, kStartSeq + 16}};
    for (const Case &c : cases) {
        Rig rig;
        rig.session->tunMagic = peer.session->tunMagic;
        rig.session->start(RouteCandidate{.kind = wire::kRouteNatDirect, .datagramSocket = &rig.socket});
        rig.receiverUp();
        auto take = [&](const CapturingSocket::Packet &p) {
            rig.receiver().acceptDataPacket(rig.peerPacket(p.seq, p.payload, p.type), rig.clock.tickMs(), false);
        };
        for (uint32_t i = 0; i < 5; ++i)
            take(packets[i]);
        for (const auto &p : packets)
            if (c.overtook(p))
                take(p);
        // Index 5 is the first filler. Its run 5 to 15 starts right after the last data packet and
        // so agrees with the group. It is placed at once and needs no second copy, although what
        // overtook it carried higher numbers.
        take(packets[5]);
        uint8_t received[2] = {};
        rig.receiver().copyReceivedBits(received, kStartSeq, 16);
        EXPECT_EQ(received[0], 0xFF) << c.name;
        EXPECT_EQ(received[1], 0xFF) << c.name;
        EXPECT_EQ(rig.receiver().nextExpected(), c.nextExpected) << c.name;
    }
}

TEST(Receiver, CopiesThatDisagreeEndWholeOrFailTheStream)
{
    // Chunk 101 under the first number comes last; under the second number
    // come the genuine chunk 102 and a forged copy, in either order, the
    // second of them before or after an acknowledgement has reported the
    // first one (above the hole, in its bitmap only). The receiver cannot
    // tell the genuine copy: the download ends whole and right, or its
    // stream fails; it never stalls and never ends wrong.
    std::vector<uint8_t> otherBytes = Rig::chunkPayload(102);
    // Changes the last body byte and leaves the chunk head as it was, so this is still chunk 102
    // of the same length.
    otherBytes.back() ^= 0xFF;
    struct Forgery
    {
        const char *name;
        std::vector<uint8_t> payload;
        bool failsTheStream;
    };
    // The two forgeries that do not fail the stream conflict with the genuine packet, but not over
    // the bytes of one chunk: chunk 150 is a different chunk and the filler carries none, so the
    // stream can still be put together.
    const Forgery forgeries[] = {
        {"the same chunk with other bytes", otherBytes, true},
        {"another chunk", Rig::chunkPayload(150), false},
        {"a filler of the rest of the group", Rig::fillerPayload(kStartSeq + 1, 15), false},
    };
    // The digest of an undisturbed download of chunks 101 and 102. A byte count alone would not
    // show that 200 bytes are the right ones.
    std::string wholeDigest;
    {
        Rig reference;
        reference.receiverUp();
        StreamChannel *channel = reference.session->openChannel("tcp://127.0.0.1:80");
        ASSERT_NE(channel, nullptr);
        for (const uint16_t chunk : {101, 102})
            reference.receiver().acceptDataPacket(reference.peerPacket(kStartSeq + chunk - 101, Rig::chunkPayload(chunk)),
                                                  reference.clock.tickMs(), false);
        ASSERT_EQ(channel->bytesReceived(), 200u);
        wholeDigest = channel->receivedDigest();
    }
    for (const Forgery &forgery : forgeries) {
        for (const bool forgedFirst : {true, false}) {
            for (const bool afterTheAck : {false, true}) {
                const std::string name = std::string(forgery.name) + (forgedFirst ? ", forged first" : ", genuine first")
                                         + (afterTheAck ? ", after the acknowledgement" : ", before the acknowledgement");
                Rig rig;
                rig.receiverUp();
                StreamChannel *channel = rig.session->openChannel("tcp://127.0.0.1:80");
                ASSERT_NE(channel, nullptr);
                const std::vector<uint8_t> genuine = Rig::chunkPayload(102);
                const std::vector<uint8_t> *copies[] = {forgedFirst ? &forgery.payload : &genuine,
                                                        forgedFirst ? &genuine : &forgery.payload};
                // Comes while the first number is still missing, so nothing can go to the channel
                // yet and the two copies meet inside the receiver.
                rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq + 1, *copies[0]), rig.clock.tickMs(), false);
                if (afterTheAck) {
                    // After 100 ms the hole is old enough to be reported, so the acknowledgement
                    // carries a bitmap that can show the first copy above it.
                    rig.clock.advance(100);
                    std::vector<uint8_t> ack(2000);
                    rig.socket.sent.clear();
                    rig.receiver().sendAck(ack.data() + 64, rig.clock.tickMs());
                    const auto acks = rig.socket.framesOfType(0x60);
                    ASSERT_EQ(acks.size(), 1u) << name;
                    EXPECT_EQ(decodeAckFrame(acks[0].data(), static_cast<int>(acks[0].size())).nextExpected, kStartSeq)
                        << name;
                }
                rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq + 1, *copies[1]), rig.clock.tickMs(), false);
                // The first number comes last. It closes the hole and lets the receiver hand on
                // what it has settled on for the second one.
                rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq, Rig::chunkPayload(101)), rig.clock.tickMs(), false);
                EXPECT_EQ(rig.receiver().nextExpected(), kStartSeq + 2u) << name;
                EXPECT_EQ(channel->streamFailed != 0, forgery.failsTheStream) << name;
                if (forgery.failsTheStream) {
                    // Zero and not 100: the two versions of chunk 102 failed the stream before
                    // chunk 101 could be written.
                    EXPECT_EQ(channel->bytesReceived(), 0u) << name;
                } else {
                    EXPECT_EQ(channel->bytesReceived(), 200u) << name;
                    EXPECT_EQ(channel->receivedDigest(), wholeDigest) << name;
                }
            }
        }
    }
}

TEST(Receiver, StatusFrameCountersOutsideTheChannelsWindowAreIgnored)
{
    struct Case
    {
        const char *name;
        uint16_t number; // reported for the channel, which has made chunks 100 to 160
        uint16_t expected;
    };
    // A report counts when it lies between the last one, 101 at the start, and the next chunk to
    // be made. Hence 161 is valid, as it confirms chunk 160, while 162 would confirm a chunk that
    // does not exist.
    const Case cases[] = {
        {"within", 150, 150},
        {"all made", 161, 161},
        {"beyond the chunks made", 162, 101},
        {"far beyond", 101 + 30000, 101},
        {"behind the last report", 100, 101},
    };
    for (const Case &c : cases) {
        Rig rig;
        rig.receiverUp();
        StreamChannel *channel = rig.session->openChannel("tcp://127.0.0.1:80");
        ASSERT_NE(channel, nullptr);
        // Sixty full bodies become chunks 101 to 160, so the next number is 161.
        const std::vector<uint8_t> body(60 * 1320, 7);
        channel->sendStreamData(body.data(), static_cast<int32_t>(body.size()));
        ASSERT_EQ(channel->nextChunkNumber, 161);
        // A channel number outside the table changes nothing either.
        const auto frame = rig.statusFrame({{300, 999}, {static_cast<uint16_t>(channel->channel), c.number}});
        rig.receiver().onStatusFrame(frame.data(), static_cast<int>(frame.size()));
        EXPECT_EQ(channel->peerExpected, c.expected) << c.name;
    }
}

TEST(Receiver, RoundTripTakesOnlyStampsOfThisRoute)
{
    struct Case
    {
        const char *name;
        int64_t stampFromNow; // the frame's stamp, relative to now
        uint32_t roundTrip;
    };
    // The route began 300 ms ago; the round trip stood at 7 ms.
    const Case cases[] = {
        {"an echo of this route", -55, 55},
        {"just now", 0, 1},
        {"the route's first tick", -300, 300},
        {"before the route began", -301, 7},
        {"from the future", 10, 7},
    };
    for (const Case &c : cases) {
        Rig rig;
        rig.clock.advance(300);
        // A value that none of the accepted stamps gives, so 7 afterwards means that the frame was
        // ignored.
        rig.session->roundTrip = 7;
        std::vector<uint8_t> frame = rig.statusFrame();
        // The stamp is changed after the frame was built, so the checksum has to be sealed again;
        // otherwise the frame could be refused for that reason instead.
        putBe32(frame.data() + 9, static_cast<uint32_t>(rig.clock.tickMs() + c.stampFromNow));
        sealFrameChecksum(frame.data(), true);
        rig.receiver().onStatusFrame(frame.data(), static_cast<int>(frame.size()));
        EXPECT_EQ(rig.session->roundTrip, c.roundTrip) << c.name;
    }
    // Stamped 0, as the device's first frames are: no round trip of a million milliseconds.
    Rig rig;
    // Only 55 ms have passed on this route. Taken as an echo, a stamp of 0 would give the whole
    // tick count as the round trip.
    rig.clock.advance(55);
    std::vector<uint8_t> frame = rig.statusFrame();
    putBe32(frame.data() + 9, 0);
    sealFrameChecksum(frame.data(), true);
    rig.receiver().onStatusFrame(frame.data(), static_cast<int>(frame.size()));
    EXPECT_EQ(rig.session->roundTrip, 1u);
}

// What a channel hands a sender that takes nothing yet: its open chunk, then
// the stream cut into bodies of DATA_SIZE - 8 bytes, numbered from 100.
TEST(Session, AChannelNumbersItsChunksAndCutsItsStreamByThePacketSize)
{
    Rig rig;
    // With almost no budget the sender takes no chunk, so the open chunk and the data stay in the
    // channel's pending list, where their cutting can be examined.
    rig.global.tokenBucket->configure(1, 1.01f);
    StreamChannel *channel = rig.session->openChannel("tcp://127.0.0.1:80");
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(rig.session->DATA_SIZE, 1328);
    // 2641 is 1320 + 1320 + 1: two full bodies and a single byte.
    const std::vector<uint8_t> body(2641, 7);
    channel->sendStreamData(body.data(), static_cast<int32_t>(body.size()));
    // The length field counts the body and 4 bytes of the head; the payload length counts the body
    // and all 8. The open chunk's body is the 18 characters of the target and a closing zero, so
    // 19 + 4 = 23 and 19 + 8 = 27. The last data chunk has 1 + 4 = 5 and 1 + 8 = 9.
    struct Expected { uint8_t type; uint16_t length; int32_t payloadLength; uint16_t number; };
    const Expected expected[] = {
        {wire::kChunkOpen, 23, 27, 100},
        {wire::kChunkData, 1324, 1328, 101},
        {wire::kChunkData, 1324, 1328, 102},
        {wire::kChunkData, 5, 9, 103},
    };
    const std::deque<TunPacket *> &pending = channel->entry->pending;
    ASSERT_EQ(pending.size(), std::size(expected));
    for (size_t i = 0; i < pending.size(); ++i) {
        const ChunkView chunk = readChunk(pending[i]->payload);
        EXPECT_EQ(chunk.type, expected[i].type) << i;
        EXPECT_EQ(chunk.length, expected[i].length) << i;
        EXPECT_EQ(pending[i]->payloadLength, expected[i].payloadLength) << i;
        EXPECT_EQ(chunk.number, expected[i].number) << i;
        EXPECT_EQ(chunk.channel, channel->channel) << i;
    }
    EXPECT_STREQ(reinterpret_cast<const char *>(pending[0]->payload + 8), "tcp://127.0.0.1:80");

    // The local side is read while fewer than window - 72 chunks are in flight, counted modulo 2^16.
    ASSERT_EQ(channel->window, 256);
    struct Flight { uint16_t next; uint16_t peerExpected; bool reads; };
    // The limit is 256 - 72 = 184. 1184 - 1000 is 184 and stops the reading, 1183 leaves 183 and
    // allows it. Across the wrap, 5 - 65530 is 11 and 178 - 65530 is 184.
    const Flight flights[] = {{1184, 1000, false}, {1183, 1000, true}, {5, 65530, true}, {178, 65530, false}};
    for (const Flight &f : flights) {
        channel->nextChunkNumber = f.next;
        channel->peerExpected = f.peerExpected;
        EXPECT_EQ(channel->isPeerCanRecv(), f.reads) << f.next << " against " << f.peerExpected;
    }
}

TEST(Session, APeerThatClaimsEverythingCannotGrowTheSendersQueue)
{
    Rig rig;
    rig.receiverUp();
    StreamChannel *channel = rig.session->openChannel("tcp://127.0.0.1:80");
    ASSERT_NE(channel, nullptr);
    // Sends the open chunk while there is still budget, so that what queues up later comes from
    // the stream alone.
    rig.sender().appendChannelData(nullptr, rig.clock.tickMs());
    // The sender takes nothing; the peer says it has every chunk made so far.
    rig.global.tokenBucket->configure(100, 1.01f);
    channel->addSource(1ull << 30);
    // Each report claims that nothing is in flight, which by itself would let the channel read on.
    // At up to 184 chunks a round, 50 rounds could queue some 9000, so the length of the queue has
    // to count as well.
    for (int round = 0; round < 50; ++round) {
        const auto frame = rig.statusFrame({{static_cast<uint16_t>(channel->channel), channel->nextChunkNumber}});
        rig.receiver().onStatusFrame(frame.data(), static_cast<int>(frame.size()));
        channel->pump();
    }
    EXPECT_LE(channel->entry->pending.size(), static_cast<size_t>(channel->window));
    // Back-pressure: the local side is not read while the queue is full.
    EXPECT_FALSE(channel->isPeerCanRecv());
    const uint64_t sent = channel->bytesSent();
    // Another pump with a full queue must take nothing from the source, although the source has
    // plenty left.
    channel->pump();
    EXPECT_EQ(channel->bytesSent(), sent);
}

TEST(ReceivePath, OnlyTwoDatagramsInARowThatPassEveryCheckMoveThePeerAddress)
{
    struct Case
    {
        const char *name;
        std::function<std::vector<uint8_t>(Rig &)> afterHead;
        bool moves;
    };
    // Raises the magic by one at the place given: offset 29 in a status frame, offset 7 in the
    // head of a data packet.
    auto otherMagic = [](std::vector<uint8_t> bytes, size_t at) {
        putBe16(bytes.data() + at, static_cast<uint16_t>(getBe16(bytes.data() + at) + 1));
        return bytes;
    };
    const Case cases[] = {
        {"status frame of another magic", [&](Rig &rig) { return otherMagic(rig.statusFrame(), 29); }, false},
        {"ACK frame with a wrong checksum",
         [](Rig &rig) {
             std::vector<uint8_t> ack(27, 0);
             AckFrame frame;
             frame.magic = rig.session->tunMagic;
             frame.nextExpected = kStartSeq;
             encodeAckFrame(ack.data(), frame, true);
             // Changed after the frame was sealed, so the checksum no longer fits while the magic
             // is still right.
             ack[4] ^= 0x55;
             return ack;
         },
         false},
        {"data packet of another magic", [&](Rig &rig) { return otherMagic(rig.wirePacket(kStartSeq, rig.chunkPayload(101)), 7); },
         false},
        {"data packet whose chunks do not parse",
         [](Rig &rig) { return rig.wirePacket(kStartSeq, std::vector<uint8_t>(40, 0x11)); }, false},
        {"the peer's status frame", [](Rig &rig) { return rig.statusFrame(); }, true},
        {"the peer's data packet", [](Rig &rig) { return rig.wirePacket(kStartSeq, rig.chunkPayload(101)); }, true},
    };
    const sockaddr_in elsewhere = platform::makeAddress(htonl(0x7F000007), htons(5555));
    for (const Case &c : cases) {
        Rig rig;
        // Without this setting a wrong checksum would not be noticed, and the acknowledgement case
        // relies on it.
        rig.session->CrcCheck = 1;
        rig.receiverUp();
        // The route's own address has been silent long enough for another to take its place.
        rig.clock.advance(CSenderMgr::kPeerMoveQuietMs);
        // Taken before the first datagram, because a packet from a new address must not show in
        // the counters, the status frames or the expected number, even when it passes the checks.
        const uint64_t accepted = rig.session->counters.acceptedPackets;
        const int32_t statusFrames = rig.receiver().statusFramesRecently(rig.clock.tickMs());
        // The first from there is checked only: nothing in it acts.
        rig.socket.inbox.push_back({rig.relayed(c.afterHead(rig)), elsewhere});
        rig.session->pass(rig.clock.tickMs());
        EXPECT_EQ(rig.session->counters.acceptedPackets, accepted) << c.name;
        EXPECT_EQ(rig.receiver().statusFramesRecently(rig.clock.tickMs()), statusFrames) << c.name;
        EXPECT_EQ(rig.receiver().nextExpected(), kStartSeq) << c.name;
        EXPECT_EQ(rig.sender().peerEndpoint().sin_port, kPeerAddress.sin_port) << c.name;
        // The same kind of datagram again from the same place, built anew. With the first one it
        // makes two in a row, so a genuine pair moves the address now.
        rig.socket.inbox.push_back({rig.relayed(c.afterHead(rig)), elsewhere});
        rig.session->pass(rig.clock.tickMs());
        EXPECT_TRUE(rig.socket.inbox.empty()) << c.name;
        const sockaddr_in expected = c.moves ? elsewhere : kPeerAddress;
        EXPECT_EQ(rig.sender().peerEndpoint().sin_addr.s_addr, expected.sin_addr.s_addr) << c.name;
        EXPECT_EQ(rig.sender().peerEndpoint().sin_port, expected.sin_port) << c.name;
    }
}

TEST(ReceivePath, ThePeerAddressMovesOnlyWhenThePeerHasFallenSilentThere)
{
    Rig rig;
    rig.receiverUp();
    auto arrives = [&rig](const sockaddr_in &from) {
        rig.socket.inbox.push_back({rig.relayed(rig.statusFrame()), from});
        rig.session->pass(rig.clock.tickMs());
    };
    auto peerIs = [&rig](const sockaddr_in &expected) {
        const sockaddr_in &peer = rig.sender().peerEndpoint();
        return peer.sin_addr.s_addr == expected.sin_addr.s_addr && peer.sin_port == expected.sin_port;
    };
    arrives(kPeerAddress);
    // A forger's frames pass every check, between the peer's own.
    const sockaddr_in forger = platform::makeAddress(htonl(0x7F000007), htons(5555));
    // Over 20 rounds the forger's frames alternate with the peer's, 100 ms apart. The peer's
    // address is never quiet for long, and its own frames also break up the forger's row.
    for (int i = 0; i < 20; ++i) {
        rig.clock.advance(100);
        arrives(forger);
        rig.clock.advance(100);
        arrives(kPeerAddress);
    }
    EXPECT_TRUE(peerIs(kPeerAddress));
    // A NAT rebinding: the peer's address falls silent and its datagrams come from a new port.
    const sockaddr_in rebound = platform::makeAddress(kPeerAddress.sin_addr.s_addr, htons(40002));
    // One millisecond short of the quiet time, so this frame does not even count as the first of
    // two. The next one, at the exact limit, is the first, and the one after it moves the address.
    rig.clock.advance(CSenderMgr::kPeerMoveQuietMs - 1);
    arrives(rebound);
    EXPECT_TRUE(peerIs(kPeerAddress));
    rig.clock.advance(1);
    arrives(rebound);
    EXPECT_TRUE(peerIs(kPeerAddress));
    arrives(rebound);
    EXPECT_TRUE(peerIs(rebound));
}

TEST(ReceivePath, ANewAddressTakesThePeersPlaceOnlyWithTwoCheckedDatagramsInARow)
{
    const sockaddr_in forger = platform::makeAddress(htonl(0x7F000007), htons(5555));
    const sockaddr_in rebound = platform::makeAddress(kPeerAddress.sin_addr.s_addr, htons(40002));
    struct Arrival
    {
        sockaddr_in from;
        bool passesChecks = true;
    };
    struct Case
    {
        const char *name;
        std::vector<Arrival> arrivals;
        sockaddr_in peerAfter;
    };
    // The row is broken by a checked datagram from another address, whether it is the peer's or a
    // third one's. One that fails the checks neither counts nor breaks the row, as the last case
    // shows.
    const Case cases[] = {
        {"one", {{rebound}}, kPeerAddress},
        {"two in a row", {{rebound}, {rebound}}, rebound},
        {"the peer's between", {{forger}, {kPeerAddress}, {forger}}, kPeerAddress},
        {"another address's between", {{forger}, {rebound}, {forger}}, kPeerAddress},
        {"one that fails the checks between", {{rebound}, {forger, false}, {rebound}}, rebound},
    };
    for (const Case &c : cases) {
        Rig rig;
        rig.session->CrcCheck = 1;
        rig.receiverUp();
        for (const Arrival &a : c.arrivals) {
            // Each after a silence of the peer's address that would let another take its place.
            rig.clock.advance(CSenderMgr::kPeerMoveQuietMs);
            std::vector<uint8_t> frame = rig.statusFrame();
            // Damages the sealed frame, so that with the checksum check on it does not pass.
            frame[4] ^= a.passesChecks ? 0 : 0x55;
            rig.socket.inbox.push_back({rig.relayed(frame), a.from});
            rig.session->pass(rig.clock.tickMs());
        }
        EXPECT_EQ(rig.sender().peerEndpoint().sin_addr.s_addr, c.peerAfter.sin_addr.s_addr) << c.name;
        EXPECT_EQ(rig.sender().peerEndpoint().sin_port, c.peerAfter.sin_port) << c.name;
    }
}

TEST(ReceivePath, ADatagramToDropDoesNotEndTheBurst)
{
    Rig rig;
    rig.receiverUp();
    const sockaddr_in elsewhere = platform::makeAddress(htonl(0x7F000007), htons(5555));
    // Three kinds to drop: a frame for another pair of terminals, a datagram shorter than the
    // relay head, and a relay query that does not come from the session's relay server.
    std::vector<uint8_t> otherTerminals = rig.relayed(rig.statusFrame());
    putBe16(otherTerminals.data() + 11, static_cast<uint16_t>(rig.session->peerTerminal + 1));
    std::vector<uint8_t> relayQuery(27, 0);
    relayQuery[0] = 2;
    relayQuery[26] = 0x20;
    for (const std::vector<uint8_t> &dropped : {otherTerminals, std::vector<uint8_t>(10, 0xFF), relayQuery})
        rig.socket.inbox.push_back({dropped, elsewhere});
    // Queued behind the three. A single pass must get to it, so a dropped datagram may not be
    // treated as the end of the input.
    rig.socket.inbox.push_back({rig.relayed(rig.wirePacket(kStartSeq, rig.chunkPayload(101))), kPeerAddress});
    rig.session->pass(rig.clock.tickMs());
    EXPECT_TRUE(rig.socket.inbox.empty());
    EXPECT_EQ(rig.receiver().nextExpected(), kStartSeq + 1u);

    // A flood of them is still read in bounded bursts, so the pass gets on with its other work.
    for (int i = 0; i < 1000; ++i)
        rig.socket.inbox.push_back({otherTerminals, elsewhere});
    rig.session->pass(rig.clock.tickMs());
    // Fewer than 500 of the 1000 were read in one pass, but at least one was.
    EXPECT_GT(rig.socket.inbox.size(), 500u);
    EXPECT_LT(rig.socket.inbox.size(), 1000u);
}

TEST(ReceivePath, RelayQueriesAreAnsweredToTheSessionsRelayServerOnEveryRoute)
{
    for (const int kind : {wire::kRouteNatDirect, wire::kRouteRelay}) {
        Rig rig;
        rig.session->relayHost = "127.0.0.9";
        rig.session->relayPort = 3001;
        // Started again because the relay server was set after the rig's own start, and to run the
        // test on the other kind of route too.
        rig.session->start(RouteCandidate{.kind = kind, .datagramSocket = &rig.socket});
        std::vector<uint8_t> query(27, 0);
        query[0] = 2;
        query[26] = 0x20;
        rig.socket.sent.clear();
        // A handled relay message ends the burst: one pass each.
        for (const uint32_t sender : {0x7F000007u, 0x7F000009u}) {
            rig.socket.inbox.push_back({query, platform::makeAddress(htonl(sender), htons(3001))});
            rig.session->pass(rig.clock.tickMs());
        }
        const auto answers = std::count_if(rig.socket.sent.begin(), rig.socket.sent.end(),
                                           [](const auto &d) { return d.size() == 68 && d[0] == 3; });
        EXPECT_EQ(answers, 1) << kind;
    }
}

TEST(Congestion, PacingFollowsTheDeliveryEstimate)
{
    VirtualClock clock;
    TokenBucket global;
    global.configure(1 << 28, 1.01f);
    struct Case
    {
        int64_t bestRate;
        uint16_t permission;
        int updates; // how far into the gain cycle
        bool steady;
        int64_t expected;
    };
    const int64_t maxBits = 838860800;
    // The start rate of 2097152 bits is 262144 bytes a second and holds until there is an
    // estimate. Before the steady state the pace is 4 times the estimate. A permission of 5000 out
    // of 10000 halves it: 500000 times 1.2 is 600000. The last case is capped at 5/48 of the limit
    // in bits, which is 5/6 of it in bytes; times 1.2 that comes back to about 104857600, the full
    // limit.
    const Case cases[] = {
        {0, 10000, 1, false, 2097152 / 8},
        {1000000, 10000, 1, false, 4000000},
        {1000000, 5000, 1, true, 500000 * 12 / 10},
        {200000000, 10000, 1, true, static_cast<int64_t>(static_cast<double>(maxBits * 5 / 48) * 1.2f)},
    };
    for (const Case &c : cases) {
        CCongestion congestion(&global, 2097152, maxBits, nullptr);
        if (c.bestRate > 0) {
            // Two samples 250 ms apart carrying the wanted rate.
            uint8_t frame[64] = {};
            writeFrameHead(frame, 'W', 31 + 16);
            putBe16(frame + 25, c.permission);
            // Two samples of 8 bytes follow at offset 35, each a tick and a byte count. They are
            // 250 ms apart, so a quarter of the rate goes into the second: 1000000 a second
            // becomes 250000 bytes.
            putBe16(frame + 31, 2);
            putBe32(frame + 35, 1000);
            putBe32(frame + 39, 0);
            putBe32(frame + 43, 1250);
            putBe32(frame + 47, static_cast<uint32_t>(c.bestRate / 4));
            congestion.onPeerStatus(decodeStatusFrame(frame, 4 + 31 + 16));
            ASSERT_EQ(congestion.recentRates().size(), 1u);
        }
        clock.advance(251);
        congestion.updatePacing(clock.tickMs());
        EXPECT_EQ(congestion.pacingRate(), c.expected) << c.bestRate;
        EXPECT_EQ(congestion.state() == CCongestion::Steady, c.steady) << c.bestRate;
    }
}

TEST(Congestion, SamplesNeedAQuarterSecond)
{
    TokenBucket global;
    // At 249 ms the pair is too close together to give a rate, at 250 ms it gives one.
    for (const auto &[span, rates] : std::vector<std::pair<uint32_t, size_t>>{{249, 0}, {250, 1}}) {
        CCongestion congestion(&global, 2097152, 838860800, nullptr);
        uint8_t frame[64] = {};
        writeFrameHead(frame, 'W', 31 + 16);
        putBe16(frame + 31, 2);
        putBe32(frame + 35, 5000);
        // The first sample's byte count stays zero from the array, so the second count is the
        // amount carried in the span.
        putBe32(frame + 43, 5000 + span);
        putBe32(frame + 47, 100000);
        congestion.onPeerStatus(decodeStatusFrame(frame, 4 + 31 + 16));
        EXPECT_EQ(congestion.recentRates().size(), rates) << span;
    }
}

TEST(Session, ChannelChunksOutsideTheWindowAreDropped)
{
    Rig rig;
    StreamChannel *channel = rig.session->openChannel("tcp://127.0.0.1:80");
    ASSERT_NE(channel, nullptr);
    TunPacket carrier{};
    // Each call writes over the same carrier and returns its payload, so a chunk has to be handed
    // to the session before the next one is made.
    auto chunkOf = [&](uint16_t number) {
        writeChunk(carrier, wire::kChunkData, static_cast<uint16_t>(channel->channel), number, "abc", 3);
        return carrier.payload;
    };
    // 101 + 256 would land in the slot of 101: not this window.
    rig.session->onChannelChunk(chunkOf(101 + 256), carrier);
    EXPECT_EQ(channel->entry->waitingCount, 0);
    rig.session->onChannelChunk(chunkOf(102), carrier);
    // Chunk 102 waits for 101 and nothing is written yet. When 101 comes both go out, 3 + 3 = 6
    // bytes, and 103 is expected.
    EXPECT_EQ(channel->entry->waitingCount, 1);
    EXPECT_EQ(channel->bytesReceived(), 0u);
    rig.session->onChannelChunk(chunkOf(101), carrier);
    EXPECT_EQ(channel->bytesReceived(), 6u);
    EXPECT_EQ(channel->expectedChunk, 103);
    // Behind the expected number: an old chunk again, dropped.
    rig.session->onChannelChunk(chunkOf(101), carrier);
    EXPECT_EQ(channel->bytesReceived(), 6u);
}

TEST(Session, ClosedChannelIsReusedOnlyOnceItsCloseIsAcknowledged)
{
    Rig rig;
    rig.unlimitedBudget();
    StreamChannel *first = rig.session->openChannel("tcp://127.0.0.1:80");
    ASSERT_NE(first, nullptr);
    first->sendCloseChunk();
    // Puts the close chunk on the wire, so that it has a sequence number an acknowledgement can
    // cover.
    rig.session->sender()->appendChannelData(nullptr, rig.clock.tickMs());
    rig.session->releaseChannel(first->entry);
    // Until the close is known to have arrived the peer may still hold the old channel, and a new
    // stream under its number could be mixed up with it.
    EXPECT_NE(rig.session->findFreeVcp(), first->channel);

    AckFrame ack;
    ack.magic = rig.session->tunMagic;
    // Confirms everything sent so far, the close chunk included. The bitmap is empty; its range is
    // just the next number rounded down to a multiple of 8.
    ack.nextExpected = rig.sender().nextSequence();
    ack.highest = ack.nextExpected - 1;
    ack.first = ack.last = ack.nextExpected & ~7u;
    rig.sender().onAck(ack, rig.clock.tickMs());
    EXPECT_EQ(rig.session->findFreeVcp(), first->channel);
}

TEST(Session, PendingChunksAreDrainedRoundRobin)
{
    Rig rig;
    StreamChannel *a = rig.session->openChannel("tcp://127.0.0.1:80");
    StreamChannel *b = rig.session->openChannel("tcp://127.0.0.1:80");
    // Sends both open chunks before the budget goes, so that the pending lists hold data chunks
    // only.
    rig.sender().appendChannelData(nullptr, rig.clock.tickMs());
    // No budget: everything waits in the pending lists.
    rig.global.tokenBucket->configure(100, 1.01f);
    std::vector<uint8_t> body(1320, 1);
    for (int i = 0; i < 5; ++i) {
        // One body of 1320 bytes is one chunk and one full packet, so a count of chunks is a count
        // of packets.
        a->sendStreamData(body.data(), 1320);
        b->sendStreamData(body.data(), 1320);
    }
    ASSERT_EQ(a->entry->pending.size(), 5u);
    ASSERT_EQ(b->entry->pending.size(), 5u);
    // Room for six chunks: each packet is charged when the next chunk no longer fits.
    rig.global.tokenBucket->configure(8000, 1.0f);
    // The session's own bucket is opened wide, so only the shared one limits the drain.
    rig.session->congestion()->ownBucket()->configure(1 << 26, 1.01f);
    rig.session->drainPendingChunks(rig.clock.tickMs());
    // Six of the ten chunks leave. Taken in turn that is three from each channel and two left in
    // each; emptying one list first would leave 0 and 4.
    EXPECT_EQ(a->entry->pending.size() + b->entry->pending.size(), 4u);
    EXPECT_EQ(a->entry->pending.size(), 2u);
    EXPECT_EQ(b->entry->pending.size(), 2u);
}

TEST(Session, DifferingCopiesOfAChunkFailTheChannel)
{
    struct Case
    {
        const char *name;
        uint16_t first;  // 101 is written at once, 102 waits for it
        char secondBody; // the body of the next copy of the same chunk
        bool fails;
    };
    const Case cases[] = {
        {"written, same", 101, 'a', false},
        {"written, differs", 101, 'b', true},
        {"waiting, same", 102, 'a', false},
        {"waiting, differs", 102, 'b', true},
    };
    for (const Case &c : cases) {
        Rig rig;
        StreamChannel *channel = rig.session->openChannel("tcp://127.0.0.1:80");
        ASSERT_NE(channel, nullptr);
        TunPacket carrier{};
        auto chunkOf = [&](uint16_t number, char body) {
            const std::string text(3, body);
            writeChunk(carrier, wire::kChunkData, static_cast<uint16_t>(channel->channel), number, text.data(), 3);
            return carrier.payload;
        };
        // The result is 1 when the chunk is taken and 0 when it is not. The second copy gives 0
        // whether it agrees or differs, so only the channel's state tells the two apart.
        EXPECT_EQ(rig.session->onChannelChunk(chunkOf(c.first, 'a'), carrier), 1) << c.name;
        EXPECT_EQ(rig.session->onChannelChunk(chunkOf(c.first, c.secondBody), carrier), 0) << c.name;
        EXPECT_EQ(channel->streamFailed != 0, c.fails) << c.name;
        // Nothing more reaches the local side of a failed channel.
        rig.session->onChannelChunk(chunkOf(c.first == 101 ? 102 : 101, 'a'), carrier);
        // A sound channel ends with both chunks, 6 bytes. A failed one keeps what was written
        // before: 3 bytes when chunk 101 had gone out, none when 102 was still waiting.
        EXPECT_EQ(channel->bytesReceived(), c.fails ? (c.first == 101 ? 3u : 0u) : 6u) << c.name;
    }
}

TEST(StallWatch, ClientsThatGiveUpAndComeBackDoNotKeepADeadRouteUp)
{
    // Each connection sends its request, waits 5 s for an answer that never
    // comes, and gives up; the next one takes another channel.
    Rig rig;
    rig.unlimitedBudget();
    StallWatch watch(*rig.session);
    StreamChannel *channel = nullptr;
    uint32_t stalledAfter = 0;
    for (uint32_t elapsed = 0; elapsed <= 60000 && stalledAfter == 0; elapsed += 1000) {
        // Every 5 seconds the old channel is released with its request unconfirmed and a new one
        // takes over. If the time were kept per channel it would start again here and the dead
        // route would never be noticed.
        if (elapsed % 5000 == 0) {
            if (channel)
                rig.session->releaseChannel(channel->entry);
            channel = rig.session->openChannel("tcp://127.0.0.1:80");
            ASSERT_NE(channel, nullptr);
            channel->sendStreamData(reinterpret_cast<const uint8_t *>("GET"), 3);
        }
        if (watch.stalled(rig.clock.tickMs()))
            stalledAfter = elapsed;
        rig.clock.advance(1000);
    }
    // The watch is asked once a second and a look at exactly the bound does not yet report a
    // stall, so the first that does is one step later.
    EXPECT_EQ(stalledAfter, StallWatch::kUnconfirmedBoundMs + 1000);
}

TEST(StallWatch, AChannelThatCatchesUpAndClosesBetweenTwoLooksLeavesNoDebt)
{
    Rig rig;
    StallWatch watch(*rig.session);
    StreamChannel *channel = rig.session->openChannel("tcp://127.0.0.1:80");
    ASSERT_NE(channel, nullptr);
    TunPacket carrier{};
    auto arrives = [&](uint16_t number) {
        writeChunk(carrier, wire::kChunkData, static_cast<uint16_t>(channel->channel), number, "abc", 3);
        rig.session->onChannelChunk(carrier.payload, carrier);
    };
    // Leaves a gap at chunk 101, and the next look takes note of it.
    arrives(102);
    EXPECT_FALSE(watch.stalled(rig.clock.tickMs()));
    // The missing chunk comes, and the channel is done before the next look.
    arrives(101);
    rig.session->releaseChannel(channel->entry);
    // 40 seconds are longer than either bound, so a gap remembered from the closed channel would
    // show.
    for (int second = 0; second < 40; ++second) {
        rig.clock.advance(1000);
        EXPECT_FALSE(watch.stalled(rig.clock.tickMs())) << second;
    }
}

TEST(StallWatch, OwedDataWithoutProgressStallsTheRouteAfterItsBound)
{
    struct Case
    {
        const char *name;
        uint32_t boundMs; // 0: never
    };
    // The last case has a channel whose open chunk is unconfirmed, which shows that this alone
    // does not count as data owed.
    const Case cases[] = {
        {"chunks wait behind a missing one", StallWatch::kGapBoundMs},
        {"sent chunks unconfirmed", StallWatch::kUnconfirmedBoundMs},
        {"nothing owed", 0},
    };
    for (const Case &c : cases) {
        Rig rig;
        rig.unlimitedBudget();
        StreamChannel *channel = rig.session->openChannel("tcp://127.0.0.1:80");
        ASSERT_NE(channel, nullptr);
        // The bound also selects the kind of debt: chunk 102 without 101 for the gap, a request
        // nobody confirms for the other.
        if (c.boundMs == StallWatch::kGapBoundMs) {
            TunPacket carrier{};
            writeChunk(carrier, wire::kChunkData, static_cast<uint16_t>(channel->channel), 102, "abc", 3);
            rig.session->onChannelChunk(carrier.payload, carrier);
        } else if (c.boundMs == StallWatch::kUnconfirmedBoundMs) {
            channel->sendStreamData(reinterpret_cast<const uint8_t *>("abc"), 3);
        }
        StallWatch watch(*rig.session);
        // 0 means that no look has reported a stall. The look at 0 ms cannot report one, as no
        // time has passed since the watch first saw the debt.
        uint32_t stalledAfter = 0;
        for (uint32_t elapsed = 0; elapsed <= 40000 && stalledAfter == 0; elapsed += 1000) {
            if (watch.stalled(rig.clock.tickMs()))
                stalledAfter = elapsed;
            rig.clock.advance(1000);
        }
        EXPECT_EQ(stalledAfter, c.boundMs == 0 ? 0 : c.boundMs + 1000) << c.name;
    }

    // Progress starts the time again.
    Rig rig;
    StreamChannel *channel = rig.session->openChannel("tcp://127.0.0.1:80");
    TunPacket carrier{};
    StallWatch watch(*rig.session);
    // Nineteen rounds of 6 seconds, 114 in all, with something waiting at each look. Every round
    // ends with the missing chunk, so no single gap gets old enough.
    for (uint16_t number = 102; number < 140; number += 2) {
        writeChunk(carrier, wire::kChunkData, static_cast<uint16_t>(channel->channel), number, "abc", 3);
        rig.session->onChannelChunk(carrier.payload, carrier);
        for (int second = 0; second < 6; ++second) {
            EXPECT_FALSE(watch.stalled(rig.clock.tickMs())) << number;
            rig.clock.advance(1000);
        }
        writeChunk(carrier, wire::kChunkData, static_cast<uint16_t>(channel->channel), static_cast<uint16_t>(number - 1),
                   "abc", 3);
        rig.session->onChannelChunk(carrier.payload, carrier);
    }
}

TEST(TransportLoop, WaitEndsAtTheNextTimerOrGroupDeadline)
{
    Rig rig;
    rig.unlimitedBudget();
    TransportLoop loop(*rig.session);
    // Runs one pass after the given time and returns how long the loop may wait from there.
    auto passAfter = [&](uint32_t ms) {
        rig.clock.advance(ms);
        loop.beginPass();
        loop.runTransportTimers(rig.clock.tickMs());
        return loop.msUntilDue(rig.clock.tickMs());
    };
    // Transport tick at 30 ms, status tick at 50 ms: never the whole time-out when a tick is nearer.
    EXPECT_EQ(loop.msUntilDue(rig.clock.tickMs()), TransportLoop::kTransportMs);
    // At 12 ms the tick at 30 is 18 ms away. At 30 it has run and the status tick at 50 is next,
    // 20 away. At 50 the transport tick at 60 is 10 away.
    EXPECT_EQ(passAfter(12), 18u);
    EXPECT_EQ(passAfter(18), 20u);
    EXPECT_EQ(passAfter(20), 10u);

    // An incomplete parity group is completed once it has waited its limit.
    rig.session->MaxGroupNullTick = 6;
    rig.sender().appendChannelData(rig.dataChunk(1320), rig.clock.tickMs());
    rig.sender().appendChannelData(nullptr, rig.clock.tickMs());
    // The group must have waited longer than 6 ms, so it is due after 7, at 57 ms and ahead of the
    // tick at 60. Three ms later 4 are left, and the pass at 57 completes it.
    EXPECT_EQ(loop.msUntilDue(rig.clock.tickMs()), 7u);
    EXPECT_EQ(passAfter(3), 4u);
    passAfter(4);
    EXPECT_EQ(rig.sender().nextSequence() % 16, 0u);
    // Completed: the transport tick at 60 ms is next again.
    EXPECT_EQ(loop.msUntilDue(rig.clock.tickMs()), 3u);
}

TEST(TransportLoop, AMissingPacketIsAcknowledgedOnceItOutwaitsTheReorderAllowance)
{
    Rig rig;
    rig.receiverUp();
    TransportLoop loop(*rig.session);
    auto pass = [&] {
        loop.beginPass();
        loop.runTransportTimers(rig.clock.tickMs());
    };
    auto accept = [&](uint32_t offset) {
        rig.receiver().acceptDataPacket(rig.peerPacket(kStartSeq + offset, rig.chunkPayload(static_cast<uint16_t>(101 + offset))),
                                        rig.clock.tickMs(), false);
    };
    // Without a hole there is nothing to report, which a special value says instead of a time.
    EXPECT_EQ(rig.receiver().msUntilLossAck(rig.clock.tickMs()), CRecverMgr::kNoLossAck);
    // At 5 ms a group arrives without its second packet.
    rig.clock.advance(5);
    pass();
    for (uint32_t offset = 0; offset < 16; ++offset)
        if (offset != 1)
            accept(offset);
    // The hole is first seen now, so the full allowance has still to run.
    EXPECT_EQ(rig.receiver().msUntilLossAck(rig.clock.tickMs()), rig.session->ackDelay);
    rig.clock.advance(25);
    pass(); // the 30 ms tick: the hole is too young to report
    // The hole was seen at 5 ms and the allowance is 30 ms, so it may be reported at 35: 5 ms from
    // this tick at 30.
    EXPECT_EQ(loop.msUntilDue(rig.clock.tickMs()), 5u);

    // At 36 ms the next group shows packets sent more than the allowance after the hole:
    // reported at once rather than at the 60 ms tick.
    rig.clock.advance(6);
    // These packets are stamped 36, which is 31 ms after the first group's 5. That is what gives
    // the peer the proof it needs to resend.
    for (uint32_t offset = 16; offset < 32; ++offset)
        accept(offset);
    rig.socket.sent.clear();
    pass();
    auto acks = rig.socket.framesOfType(0x60);
    ASSERT_EQ(acks.size(), 1u);
    AckFrame ack = decodeAckFrame(acks[0].data(), static_cast<int>(acks[0].size()));
    // The report names the hole twice: as the next number expected and as an unset bit between set
    // ones.
    EXPECT_EQ(ack.nextExpected, kStartSeq + 1);
    EXPECT_GT(ack.bitmapBytes, 0);
    EXPECT_FALSE(ack.received(kStartSeq + 1));
    EXPECT_TRUE(ack.received(kStartSeq + 2));

    // Spaced while the packet stays missing; none once it has come.
    rig.socket.sent.clear();
    // A report that brings nothing new is held back for the interval: one millisecond before its
    // end there is none, at its end there is one.
    rig.clock.advance(CRecverMgr::kLossAckIntervalMs - 1);
    pass();
    EXPECT_TRUE(rig.socket.framesOfType(0x60).empty());
    rig.clock.advance(1);
    pass();
    EXPECT_EQ(rig.socket.framesOfType(0x60).size(), 1u);
    // Fills the hole, and numbers 0 to 31 are complete, so no further report is due.
    accept(1);
    EXPECT_EQ(rig.receiver().msUntilLossAck(rig.clock.tickMs()), CRecverMgr::kNoLossAck);
}

// The peer sends a packet every millisecond, 10 ms away, and two go missing:
// the later one must be reported in the very millisecond in which the peer's
// resend test (a packet sent at least the acknowledgement delay after it has
// arrived, less the time it was held) first lets it go again.
TEST(TransportLoop, ALaterMissingPacketIsReportedAsSoonAsThePeerMayResendIt)
{
    constexpr uint32_t kOneWayMs = 10;
    constexpr uint32_t kFirstLost = 2;
    // All three are lost after number 2, whose report is due first. The later loss must not have
    // to wait for the spacing that follows that report.
    for (const uint32_t laterLost : {9u, 11u, 14u}) {
        SCOPED_TRACE(laterLost);
        Rig rig;
        rig.receiverUp();
        TransportLoop loop(*rig.session);
        const uint32_t start = rig.clock.tickMs();
        const auto stampOf = [&](uint32_t offset) { return static_cast<uint16_t>(start + offset); };
        uint32_t firstResendAt = 0;
        for (uint32_t offset = 0; offset < 80 && firstResendAt == 0; ++offset) {
            // The packet sent at `offset` ms arrives at `offset` + 10: the first step is the whole
            // one-way trip, the following ones a millisecond each.
            rig.clock.advance(offset == 0 ? kOneWayMs : 1);
            if (offset != kFirstLost && offset != laterLost) {
                TunPacket *packet = rig.peerPacket(kStartSeq + offset, rig.chunkPayload(static_cast<uint16_t>(101 + offset)));
                // peerPacket stamps the time of arrival, so the send time, 10 ms earlier, is
                // written over it.
                packet->sendStamp = packet->echoStamp = stampOf(offset);
                rig.receiver().acceptDataPacket(packet, rig.clock.tickMs(), false);
            }
            rig.socket.sent.clear();
            loop.beginPass();
            loop.runTransportTimers(rig.clock.tickMs());
            for (const auto &bytes : rig.socket.framesOfType(0x60)) {
                const AckFrame ack = decodeAckFrame(bytes.data(), static_cast<int>(bytes.size()));
                const uint32_t seq = kStartSeq + laterLost;
                // The frame must speak of the lost number: it needs a bitmap, the number has to be
                // in its range and its bit has to be unset.
                const bool reported = ack.bitmapBytes > 0 && seq >= ack.first && seq <= ack.last && !ack.received(seq);
                // The peer's resend test in 16-bit ticks: the newest packet that arrived must have
                // been sent the acknowledgement delay after the lost one, less the time the report
                // was held. The cast and tick16AtOrAfter keep it right across a wrap.
                const auto due = static_cast<uint16_t>(rig.session->ackDelay + stampOf(laterLost) - ack.holdTime);
                if (reported && tick16AtOrAfter(ack.echoStamp, due))
                    firstResendAt = rig.clock.tickMs() - start;
            }
        }
        // Sent at `laterLost`, its test holds from the acknowledgement delay and a one-way trip later.
        EXPECT_EQ(firstResendAt, laterLost + rig.session->ackDelay + kOneWayMs);
    }
}

TEST(Sender, WhatWentBeforeThePeerFirstEchoedUsIsSentAgain)
{
    Rig rig;
    rig.unlimitedBudget();
    // The peer's first status frames stamp 0: it has not seen one of ours yet.
    std::vector<uint8_t> frame = rig.statusFrame();
    putBe32(frame.data() + 9, 0);
    sealFrameChecksum(frame.data(), true);
    // Twice, as an echo of 0 must not be taken for the first real one however often it comes.
    rig.receiver().onStatusFrame(frame.data(), static_cast<int>(frame.size()));
    rig.receiver().onStatusFrame(frame.data(), static_cast<int>(frame.size()));

    // Stands for a status frame of ours sent 10 ms from now: after the first data packet, which
    // goes at 0 ms, and before the second at 15 ms.
    const uint32_t ourStatusStamp = rig.clock.tickMs() + 10;
    rig.sender().appendChannelData(rig.dataChunk(1320, 1, 101), rig.clock.tickMs());
    rig.sender().appendChannelData(nullptr, rig.clock.tickMs());
    rig.clock.advance(15);
    rig.sender().appendChannelData(rig.dataChunk(1320, 1, 102), rig.clock.tickMs());
    rig.sender().appendChannelData(nullptr, rig.clock.tickMs());
    ASSERT_EQ(rig.socket.packets().size(), 2u);

    // It echoes our status frame of 10 ms: the first packet may have come before it took data.
    rig.clock.advance(15);
    putBe32(frame.data() + 9, ourStatusStamp);
    sealFrameChecksum(frame.data(), true);
    rig.receiver().onStatusFrame(frame.data(), static_cast<int>(frame.size()));
    auto packets = rig.socket.packets();
    ASSERT_EQ(packets.size(), 3u);
    // The peer takes data only after a status frame of ours. The packet of 0 ms was sent before
    // the echoed frame and may have been dropped, so it goes again under its own number; the
    // packet of 15 ms was sent after it and does not.
    EXPECT_EQ(packets[2].seq, kStartSeq);
    // Only the first echo does so.
    rig.receiver().onStatusFrame(frame.data(), static_cast<int>(frame.size()));
    EXPECT_EQ(rig.socket.packets().size(), 3u);
}
