/*
 * Turns datagram bytes into fields and back, and decides whether received bytes are well formed.
 * Frame fields are in network byte order, while checksum8 and xorPayload work on little-endian
 * words. A frame's head and fields are written first and its checksum last; on receipt, type,
 * length and magic are tested before decoding, because the decoders read the fixed fields without
 * a range check. Decoded frames point into the received buffer, which must outlive them.
 */
#include "farlink/transport/frames.h"

#include "farlink/transport/byte_order.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace farlink {

namespace {

// crcTable[h] = h * x^16 mod the generator: the step that shifts a whole byte out.
constexpr std::array<uint16_t, 256> makeCrcTable()
{
    std::array<uint16_t, 256> table{};
    for (int h = 0; h < 256; ++h) {
        // Each possible top byte is divided bit by bit. For h = 1, seven shifts bring its bit to
        // the top and the eighth leaves the generator, 0x8005.
        uint16_t crc = static_cast<uint16_t>(h << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ wire::kCrcPolynomial)
                                 : static_cast<uint16_t>(crc << 1);
        table[static_cast<size_t>(h)] = crc;
    }
    return table;
}
constexpr std::array<uint16_t, 256> kCrcTable = makeCrcTable();

// The length test comes first, so the head is read only when it is there. The announced length
// must match exactly, so neither a cut nor a padded datagram passes.
bool isFrameOfType(const uint8_t *data, int length, uint8_t type)
{
    return length >= wire::kFrameHeadSize && data[0] == wire::kFrameMark && data[1] == type
           && frameLength(data) == length - wire::kFrameHeadSize;
}

} // namespace

uint16_t compute_crc(const uint8_t *data, uint16_t length)
{
    if (!data || length == 0)
        return 0;
    // The message bytes are shifted into the register; no zero bytes follow them.
    uint16_t crc = 0;
    // The first two bytes merely fill the register, as table entry 0 is 0: 0x12, 0x34 gives
    // 0x1234. From the third byte on, the byte pushed out at the top is reduced through the table.
    for (uint16_t i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ data[i] ^ kCrcTable[crc >> 8]);
    return crc;
}

// Bytes 01 02 03 sum to 0x0201 + 0x03 = 0x0204, and the complement of 0x04 is 0xFB. No bytes at
// all give 0xFF.
uint8_t checksum8(const uint8_t *data, size_t length)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(data[i] | (data[i + 1] << 8));
    if (i < length)
        sum += data[i];
    // Carries beyond 16 bits are added back in, twice, because the first addition can carry again.
    const uint32_t folded = (sum >> 16) + (sum & 0xFFFF);
    return static_cast<uint8_t>(~((folded + (folded >> 16)) & 0xFF));
}

// Applying the same value a second time restores the payload. Up to three trailing bytes stay as
// they are: of 10 bytes, two words change and bytes 8 and 9 do not.
bool xorPayload(TunPacket &packet, uint32_t value)
{
    const int words = std::clamp(packet.payloadLength, 0, wire::kPayloadArea) / 4;
    for (int w = 0; w < words; ++w) {
        uint8_t *p = packet.payload + w * 4;
        const uint32_t word = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
                              | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        const uint32_t mixed = word ^ value;
        p[0] = static_cast<uint8_t>(mixed);
        p[1] = static_cast<uint8_t>(mixed >> 8);
        p[2] = static_cast<uint8_t>(mixed >> 16);
        p[3] = static_cast<uint8_t>(mixed >> 24);
    }
    return true;
}

void writeFrameHead(uint8_t *frame, uint8_t type, uint16_t length)
{
    frame[0] = wire::kFrameMark;
    frame[1] = type;
    putBe16(frame + 2, length);
}

uint16_t frameLength(const uint8_t *frame)
{
    return getBe16(frame + 2);
}

// The length is read from the head, so the head and all later bytes must already be written. It
// counts byte 4 itself, which leaves length - 1 bytes to sum; without a checksum the byte becomes
// 0.
void sealFrameChecksum(uint8_t *frame, bool withChecksum)
{
    const uint16_t length = frameLength(frame);
    frame[4] = withChecksum && length >= 1 ? checksum8(frame + 5, length - 1u) : 0;
}

// Sums as many bytes as the head announces, so that length must first have been matched with the
// received one.
bool frameChecksumMatches(const uint8_t *frame)
{
    const uint16_t length = frameLength(frame);
    return length >= 1 && checksum8(frame + 5, length - 1u) == frame[4];
}

bool isAckFrame(const uint8_t *data, int length, uint16_t magic)
{
    if (length < wire::kFrameHeadSize + wire::kAckFixedLength)
        return false;
    // Two type codes are accepted, though encodeAckFrame writes only the first.
    if (!isFrameOfType(data, length, wire::kFrameAck) && !isFrameOfType(data, length, wire::kFrameAckAlias))
        return false;
    return getBe16(data + 5) == magic;
}

bool isStatusFrame(const uint8_t *data, int length, uint16_t magic)
{
    return length >= wire::kFrameHeadSize + wire::kStatusFixedLength
           && isFrameOfType(data, length, wire::kFrameStatus) && getBe16(data + 29) == magic;
}

int encodeAckFrame(uint8_t *out, const AckFrame &frame, bool withChecksum)
{
    const int length = wire::kAckFixedLength + frame.bitmapBytes;
    writeFrameHead(out, wire::kFrameAck, static_cast<uint16_t>(length));
    putBe16(out + 5, frame.magic);
    putBe32(out + 7, frame.nextExpected);
    putBe32(out + 11, frame.highest);
    putBe16(out + 15, frame.echoStamp);
    putBe16(out + 17, frame.holdTime);
    putBe32(out + 19, frame.first);
    putBe32(out + 23, frame.last);
    // The bitmap may already have been built in place, as sendAck does; otherwise memmove allows a
    // source that overlaps the frame.
    if (frame.bitmapBytes > 0 && frame.bitmap != out + 27)
        std::memmove(out + 27, frame.bitmap, static_cast<size_t>(frame.bitmapBytes));
    sealFrameChecksum(out, withChecksum);
    return wire::kFrameHeadSize + length;
}

AckFrame decodeAckFrame(const uint8_t *data, int length)
{
    AckFrame frame;
    frame.magic = getBe16(data + 5);
    frame.nextExpected = getBe32(data + 7);
    frame.highest = getBe32(data + 11);
    frame.echoStamp = getBe16(data + 15);
    frame.holdTime = getBe16(data + 17);
    frame.first = getBe32(data + 19);
    frame.last = getBe32(data + 23);
    frame.bitmap = data + 27;
    frame.bitmapBytes = std::max(0, length - wire::kFrameHeadSize - wire::kAckFixedLength);
    return frame;
}

StatusFrame decodeStatusFrame(const uint8_t *data, int length)
{
    StatusFrame frame;
    frame.receivedPackets = getBe32(data + 5);
    frame.timeStamp = getBe32(data + 9);
    frame.roundTrip = getBe32(data + 13);
    frame.ratePermission = getBe16(data + 25);
    frame.magic = getBe16(data + 29);
    const int announcedSamples = getBe16(data + 31);
    const int announcedChannels = getBe16(data + 33);
    const int fixedEnd = wire::kFrameHeadSize + wire::kStatusFixedLength;
    const int sampleRoom = std::max(0, length - fixedEnd);
    // The announced count is cut to what is really there: 3 samples of 8 bytes with 20 bytes of
    // room give 2.
    frame.sampleCount = std::min({announcedSamples, wire::kStatusMaxSamples, sampleRoom / wire::kStatusSampleSize});
    frame.samples = data + fixedEnd;
    // Entries follow every announced sample; none are read when the samples already overrun the frame.
    const int channelsOffset = fixedEnd + announcedSamples * wire::kStatusSampleSize;
    // With those 3 samples the entries would begin 24 bytes in, so the room is 20 - 24 = -4, and
    // the channel pointer stays null with a count of 0.
    const int channelRoom = length - channelsOffset;
    if (channelRoom > 0) {
        frame.channels = data + channelsOffset;
        frame.channelCount =
            std::min({announcedChannels, wire::kStatusMaxChannels, channelRoom / wire::kStatusChannelSize});
    }
    return frame;
}

// None of the four accessors checks i, which must be from 0 to below sampleCount or channelCount.
uint32_t StatusFrame::sampleTick(int i) const
{
    return getBe32(samples + i * wire::kStatusSampleSize);
}

uint32_t StatusFrame::sampleTotal(int i) const
{
    return getBe32(samples + i * wire::kStatusSampleSize + 4);
}

uint16_t StatusFrame::channelNumber(int i) const
{
    return getBe16(channels + i * wire::kStatusChannelSize);
}

uint16_t StatusFrame::channelExpected(int i) const
{
    return getBe16(channels + i * wire::kStatusChannelSize + 2);
}

// The head's length counts channel, number and body, so a body of 100 bytes announces 104. The
// caller must keep the body within the payload area; the record's own head fields, such as its
// sequence number, are not set here.
void writeChunk(TunPacket &record, uint8_t type, uint16_t channel, uint16_t number, const void *body,
                int bodyLength)
{
    writeFrameHead(record.payload, type, static_cast<uint16_t>(bodyLength + 4));
    putBe16(record.payload + 4, channel);
    putBe16(record.payload + 6, number);
    if (bodyLength > 0)
        std::memcpy(record.payload + wire::kChunkHeadSize, body, static_cast<size_t>(bodyLength));
    record.payloadLength = bodyLength + wire::kChunkHeadSize;
}

// A filler has no channel or chunk number: bytes 4 to 11 hold the run itself, hence the length of
// 8. fillerFirst and fillerCount read them back unchecked, so the frame type must be tested
// before.
void writeFillerFrame(TunPacket &record, uint32_t first, uint32_t count)
{
    writeFrameHead(record.payload, wire::kFrameFiller, 8);
    putBe32(record.payload + 4, first);
    putBe32(record.payload + 8, count);
    record.payloadLength = wire::kFillerPayloadSize;
}

uint32_t fillerFirst(const TunPacket &record)
{
    return getBe32(record.payload + 4);
}

uint32_t fillerCount(const TunPacket &record)
{
    return getBe32(record.payload + 8);
}

ChunkView readChunk(const uint8_t *chunk)
{
    return ChunkView{chunk[1], getBe16(chunk + 2), getBe16(chunk + 4), getBe16(chunk + 6)};
}

int chunkSize(const uint8_t *chunk)
{
    return wire::kFrameHeadSize + getBe16(chunk + 2);
}

bool sameChunk(const TunPacket &record, const uint8_t *chunk)
{
    const int size = chunkSize(chunk);
    // Sizes are compared first, so memcmp stays within what the record holds.
    return record.payloadLength == size && std::memcmp(record.payload, chunk, static_cast<size_t>(size)) == 0;
}

uint64_t chunkDigest(const uint8_t *chunk)
{
    const auto size = static_cast<size_t>(chunkSize(chunk));
    uint64_t digest = 0x9E3779B97F4A7C15ull ^ size;
    auto mix = [&digest](uint64_t word) {
        // Multiplying by an odd number and XORing in the upper half can both be undone, so neither
        // step merges two different digests.
        digest = (digest ^ word) * 0xFF51AFD7ED558CCDull;
        digest ^= digest >> 32;
    };
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        uint64_t word;
        std::memcpy(&word, chunk + at, 8);
        mix(word);
    }
    // The last 0 to 7 bytes, padded with zeros: a chunk of 21 bytes mixes two words and then 5
    // bytes.
    uint64_t tail = 0;
    std::memcpy(&tail, chunk + at, size - at);
    mix(tail);
    return digest;
}

bool forEachChunk(const TunPacket &packet, int dataSize, const std::function<void(const uint8_t *chunk)> &visit)
{
    // A rebuilt payload has length 0, so the data size bounds the walk instead.
    const int end = packet.payloadLength > 0 ? packet.payloadLength : dataSize;
    auto walk = [&](bool handOn) {
        int offset = 0;
        while (offset < dataSize && offset + wire::kFrameHeadSize <= end) {
            const uint8_t *chunk = packet.payload + offset;
            const int length = getBe16(chunk + 2);
            // Tested before the mark, because the zero bytes after a rebuilt payload's last chunk
            // carry no mark and must end the walk, not fail it.
            if (length == 0)
                break;
            if (chunk[0] != wire::kFrameMark || length >= dataSize || offset + wire::kFrameHeadSize + length > end)
                return false;
            const uint8_t type = chunk[1];
            if (type == wire::kChunkOpen || type == wire::kChunkData || type == wire::kChunkClose) {
                // In a shorter chunk, readChunk would take channel or number from bytes beyond its
                // end.
                if (length < wire::kChunkHeadSize - wire::kFrameHeadSize)
                    return false;
                if (handOn)
                    visit(chunk);
            } else if (type != wire::kFrameFiller) {
                // Neither a chunk nor a filler frame, which is stepped over without a visit.
                return false;
            }
            offset += wire::kFrameHeadSize + length;
        }
        // One chunk of length 12 ends at offset 16. A zero length there ends a rebuilt payload
        // well, but a received payload of 20 bytes fails, since 16 is not 20.
        return offset > 0 && (packet.payloadLength == 0 || offset == packet.payloadLength);
    };
    // The first pass only checks, so a bad head late in the payload is found before the first
    // visit.
    return walk(false) && walk(true);
}

} // namespace farlink
