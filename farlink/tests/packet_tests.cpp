// Packet records, the pool, the checks and codecs of the datagram formats.
#include "farlink/transport/frames.h"
#include "farlink/transport/packet_pool.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace farlink;

namespace {
// Looks at the raw bytes of the record, so padding counts as well as the fields: a record passes
// only if its whole storage was cleared.
bool allZero(const TunPacket *p)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(p);
    for (size_t i = 0; i < sizeof *p; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

// The checksum by its definition, bit by bit, to check the table-driven one.
uint16_t referenceCrc(const uint8_t *data, size_t length)
{
    // Each message bit enters at the bottom of the register, so the first 16 bits only fill it,
    // and reduction by 0x8005 begins with the bit after them. For "abc" the register holds 0x6162
    // after two bytes, and the eight bits of 0x63 turn that into 0xE326.
    uint16_t reg = 0;
    for (size_t i = 0; i < length; ++i)
        for (int bit = 7; bit >= 0; --bit) {
            // The top bit must be read before the shift, which drops it.
            const bool top = reg & 0x8000;
            reg = static_cast<uint16_t>((reg << 1) | ((data[i] >> bit) & 1));
            if (top)
                reg ^= 0x8005;
        }
    return reg;
}
} // namespace

TEST(PacketPool, ReusesNewestFirstAndBoundsIdleRecords)
{
    // The bound of two applies to idle records, not to those handed out, so three can be out at
    // once.
    CRcyTunPacket pool(2);
    TunPacket *a = pool.getPacket();
    TunPacket *b = pool.getPacket();
    TunPacket *c = pool.getPacket();
    EXPECT_TRUE(allZero(a));
    pool.putPacket(a);
    pool.putPacket(b);
    pool.putPacket(c); // freed: the pool is full
    EXPECT_EQ(pool.count(), 2);
    // The last record kept comes back first. From here c is a dangling pointer and must not be
    // used again.
    EXPECT_EQ(pool.getPacket(), b);
    EXPECT_EQ(pool.getPacket(), a);
    // The pool is empty by now, so this is a new record. It may land at the address c had, which
    // is why its bytes are checked and not its pointer.
    TunPacket *fresh = pool.getPacket();
    EXPECT_TRUE(allZero(fresh));
    pool.putPacket(nullptr);
    EXPECT_EQ(pool.count(), 0);
    pool.putPacket(fresh);
    pool.putPacket(a);
    // fresh and a already fill the two places, so b is freed here and two records remain.
    pool.putPacket(b);
    EXPECT_EQ(pool.liveRecords(), 2);
}

TEST(PacketPool, GetClearsAndTakeKeepsThePayload)
{
    CRcyTunPacket pool(4);
    TunPacket *p = pool.getPacket();
    std::memset(p->payload, 0xAB, 100);
    p->closingChannel = 9;
    p->delivered = 1;
    pool.putPacket(p);
    // takePacket resets fields such as closingChannel and delivered but leaves the payload bytes.
    // A caller must therefore not read payload it has not written itself.
    TunPacket *taken = pool.takePacket();
    // An ASSERT, because the lines below read through the pointer.
    ASSERT_EQ(taken, p);
    EXPECT_EQ(taken->payload[99], 0xAB);
    EXPECT_EQ(taken->closingChannel, 0u);
    EXPECT_EQ(taken->delivered, 0);
    pool.putPacket(taken);
    EXPECT_TRUE(allZero(pool.getPacket()));

    // With a bound of zero, a returned record is freed at once, so q is dangling after the put.
    CRcyTunPacket none(0);
    TunPacket *q = none.getPacket();
    none.putPacket(q);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.liveRecords(), 0);
    // The last getPacket handed out p again, the only idle record. It belongs to the caller and
    // not to the pool, so it is deleted here.
    delete p;
}

TEST(Checks, CrcAndChecksumVectors)
{
    const auto *abc = reinterpret_cast<const uint8_t *>("abc");
    EXPECT_EQ(compute_crc(abc, 3), 0xE326);
    EXPECT_EQ(checksum8(abc, 3), 0x3B);
    EXPECT_EQ(compute_crc(abc, 0), 0);
    // Null data gives 0 even when the length claims five bytes.
    EXPECT_EQ(compute_crc(nullptr, 5), 0);
    // Over the message and two zero bytes it is the published CRC-16/UMTS.
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0};
    EXPECT_EQ(compute_crc(check, sizeof check), 0xFEE8);
    uint8_t noise[1500];
    for (size_t i = 0; i < sizeof noise; ++i)
        noise[i] = static_cast<uint8_t>(i * 131 + 7);
    // One and two bytes do not overflow the register, so the result is the data itself: 0x0007 and
    // 0x078A. The longer lengths exercise the reduction, up to the whole buffer.
    for (uint16_t length : {1, 2, 13, 1328, 1500})
        EXPECT_EQ(compute_crc(noise, length), referenceCrc(noise, length)) << length;
}

TEST(Checks, PayloadXorLeavesTheTailAndUndoes)
{
    TunPacket p{};
    const uint8_t bytes[7] = {1, 2, 3, 4, 5, 6, 7};
    std::memcpy(p.payload, bytes, 7);
    // xorPayload takes its range from payloadLength, so this must be set first. Of 7 bytes only
    // the one whole group of four changes; the last three stay as they are.
    p.payloadLength = 7;
    xorPayload(p, 0x01020304);
    // The key is applied low byte first: 0x04 meets payload[0] and 0x01 meets payload[3].
    EXPECT_EQ(p.payload[0], 1 ^ 0x04);
    EXPECT_EQ(p.payload[3], 4 ^ 0x01);
    EXPECT_EQ(std::memcmp(p.payload + 4, bytes + 4, 3), 0);
    xorPayload(p, 0x01020304);
    EXPECT_EQ(std::memcmp(p.payload, bytes, 7), 0);
}

TEST(Frames, DataHeadRoundTrip)
{
    TunPacket p{};
    p.seq = 0x01020304;
    p.type = 0x13;
    p.crc = 0xBEEF;
    p.magic = 0x1234;
    p.echoStamp = 0x5678;
    p.sendStamp = 0x9ABC;
    p.encodeHead();
    // The byte order is mixed: crc is stored low byte first, the other multi-byte fields high byte
    // first. Comparing raw bytes pins the layout, which a round trip alone would not, since the
    // same mistake in both directions would cancel out.
    const uint8_t expected[13] = {1, 2, 3, 4, 0x13, 0xEF, 0xBE, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    EXPECT_EQ(std::memcmp(p.head, expected, 13), 0);
    TunPacket q{};
    std::memcpy(q.head, p.head, 13);
    q.decodeHead();
    EXPECT_EQ(q.seq, p.seq);
    // The type byte 0x13 carries two values, kind 3 in its low half and parity index 1 in its high
    // half.
    EXPECT_EQ(q.kind(), 3);
    EXPECT_EQ(q.parityIndex(), 1);
    EXPECT_EQ(q.crc, 0xBEEF);
    EXPECT_EQ(q.sendStamp, 0x9ABC);
}

TEST(Frames, AckFrameSizesAndTests)
{
    uint8_t bitmap[1024];
    std::memset(bitmap, 0xA5, sizeof bitmap);
    uint8_t out[1100];
    AckFrame ack;
    ack.magic = 77;
    ack.nextExpected = 800;
    ack.highest = 8991;
    ack.first = 800;
    // A range of 8192 numbers needs one bit each, which is exactly the 1024 bytes of bitmap.
    ack.last = 800 + 8192 - 1;
    ack.bitmap = bitmap;
    ack.bitmapBytes = 1024;
    const int length = encodeAckFrame(out, ack, true);
    EXPECT_EQ(length, 1051);
    // The stored length leaves out the first four bytes, so 1051 bytes on the wire are recorded as
    // 1047.
    EXPECT_EQ(frameLength(out), 1047);
    EXPECT_TRUE(isAckFrame(out, length, 77));
    EXPECT_TRUE(frameChecksumMatches(out));
    EXPECT_FALSE(isAckFrame(out, length, 78));
    EXPECT_FALSE(isAckFrame(out, length - 1, 77)); // L no longer matches
    const AckFrame back = decodeAckFrame(out, length);
    EXPECT_EQ(back.last, ack.last);
    EXPECT_EQ(back.bitmapBytes, 1024);
    // 0xA5 is 10100101, so the first number of the range is marked received and the second is not.
    EXPECT_TRUE(back.received(800));
    EXPECT_FALSE(back.received(801));
    out[1] = 0x61;
    EXPECT_TRUE(isAckFrame(out, length, 77));
    out[29] ^= 1; // the checksum only sees the low byte of the sum
    EXPECT_FALSE(frameChecksumMatches(out));
}

TEST(Frames, StatusFrameCountsStayWithinTheFrame)
{
    uint8_t frame[64] = {};
    // The length passed here again leaves out four bytes: 43 for a frame of 47.
    writeFrameHead(frame, 'W', 31 + 8 + 4);
    frame[32] = 1;  // one sample
    frame[34] = 1;  // one channel
    frame[29] = 0;
    frame[30] = 9; // magic
    EXPECT_TRUE(isStatusFrame(frame, 4 + 31 + 12, 9));
    StatusFrame status = decodeStatusFrame(frame, 4 + 31 + 12);
    EXPECT_EQ(status.sampleCount, 1);
    EXPECT_EQ(status.channelCount, 1);

    // Counts that claim more than the frame holds are cut to what it holds.
    frame[31] = 0xFF;
    frame[32] = 0xFF;
    frame[33] = 0xFF;
    // The sample count claims far more than the 12 bytes after the first 35 can hold, so decoding
    // yields one sample and no channel.
    status = decodeStatusFrame(frame, 4 + 31 + 12);
    EXPECT_EQ(status.sampleCount, 1);
    EXPECT_EQ(status.channelCount, 0);
}

TEST(Frames, ChunksAndFiller)
{
    TunPacket p{};
    const char text[] = "tcp://127.0.0.1:80";
    // sizeof includes the terminating zero, so 19 bytes are written. With eight bytes of chunk
    // head the payload is 27, while the chunk's own length leaves out four of those eight and
    // reads 23.
    writeChunk(p, 'p', 5, 100, text, sizeof text);
    EXPECT_EQ(p.payloadLength, 27);
    const ChunkView chunk = readChunk(p.payload);
    EXPECT_EQ(chunk.type, 'p');
    EXPECT_EQ(chunk.length, 23);
    EXPECT_EQ(chunk.channel, 5);
    EXPECT_EQ(chunk.number, 100);

    TunPacket f{};
    writeFillerFrame(f, 1234, 11);
    EXPECT_TRUE(f.isFiller());
    EXPECT_EQ(fillerFirst(f), 1234u);
    EXPECT_EQ(fillerCount(f), 11u);
    const uint8_t head[4] = {0xFF, 0x58, 0x00, 0x08};
    EXPECT_EQ(std::memcmp(f.payload, head, 4), 0);
}
