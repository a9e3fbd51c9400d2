#pragma once
// Checks, codecs and builders of the tunnel's datagram formats: the data
// head's CRC, the control frames' checksum, the payload XOR, the ACK and
// status frames, the filler frame and the chunks inside a data payload.
#include "farlink/transport/tun_packet.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace farlink {

// CRC-16 (generator 0x8005, register from 0, no final XOR, no augmentation).
uint16_t compute_crc(const uint8_t *data, uint16_t length);
// Complement of the folded 16-bit little-endian sum's low byte.
uint8_t checksum8(const uint8_t *data, size_t length);
// XORs each whole little-endian 32-bit word of the payload with the value.
bool xorPayload(TunPacket &packet, uint32_t value);

// Control frame head: 0xFF, type, 16-bit length L of what follows.
void writeFrameHead(uint8_t *frame, uint8_t type, uint16_t length);
uint16_t frameLength(const uint8_t *frame);
// Byte 4 of an ACK or status frame: checksum8 of bytes 5 to the end.
void sealFrameChecksum(uint8_t *frame, bool withChecksum);
bool frameChecksumMatches(const uint8_t *frame);

struct AckFrame
{
    uint16_t magic = 0;
    uint32_t nextExpected = 0;
    uint32_t highest = 0;
    uint16_t echoStamp = 0;
    uint16_t holdTime = 0;
    uint32_t first = 0;
    uint32_t last = 0;
    // Bits from first to last, most significant bit first; 1 = received.
    const uint8_t *bitmap = nullptr;
    int bitmapBytes = 0;

    bool received(uint32_t seq) const
    {
        const uint32_t bit = seq - first;
        return (bitmap[bit / 8] & (0x80 >> (bit % 8))) != 0;
    }
};

// The datagram tests of the session loop: 0xFF, the type, L equal to the
// received length minus 4, and the session's magic.
bool isAckFrame(const uint8_t *data, int length, uint16_t magic);
bool isStatusFrame(const uint8_t *data, int length, uint16_t magic);

// Writes an ACK frame (27 + bitmap bytes) and returns its length.
int encodeAckFrame(uint8_t *out, const AckFrame &frame, bool withChecksum);
// Reads an ACK frame that passed isAckFrame; the bitmap points into data.
AckFrame decodeAckFrame(const uint8_t *data, int length);

struct StatusFrame
{
    uint32_t receivedPackets = 0;
    uint32_t timeStamp = 0;
    uint32_t roundTrip = 0;
    uint16_t ratePermission = 0;
    uint16_t magic = 0;
    // Counts limited to what the frame's length holds and to the format's maxima.
    int sampleCount = 0;
    int channelCount = 0;
    const uint8_t *samples = nullptr;
    const uint8_t *channels = nullptr;

    uint32_t sampleTick(int i) const;
    uint32_t sampleTotal(int i) const;
    uint16_t channelNumber(int i) const;
    uint16_t channelExpected(int i) const;
};

StatusFrame decodeStatusFrame(const uint8_t *data, int length);

// Writes a chunk at the start of the record's payload and sets the payload length.
void writeChunk(TunPacket &record, uint8_t type, uint16_t channel, uint16_t number, const void *body,
                int bodyLength);
// The whole payload of a filler packet: a run of `count` fillers from `first`.
void writeFillerFrame(TunPacket &record, uint32_t first, uint32_t count);
uint32_t fillerFirst(const TunPacket &record);
uint32_t fillerCount(const TunPacket &record);

// A chunk as it lies in a payload.
struct ChunkView
{
    uint8_t type;
    uint16_t length;
    uint16_t channel;
    uint16_t number;
};
ChunkView readChunk(const uint8_t *chunk);
// Bytes of a chunk as it lies in a payload: its head and body.
int chunkSize(const uint8_t *chunk);
// A chunk record holds this very chunk, byte for byte.
bool sameChunk(const TunPacket &record, const uint8_t *chunk);
// A 64-bit digest of a chunk's bytes, to tell a later copy from the one
// written. Every step is one-to-one, so copies that differ in a single
// 8-byte word always differ in their digests.
uint64_t chunkDigest(const uint8_t *chunk);

// Hands each open, data and close chunk of a data packet's payload to
// `visit`, in order, but only when the whole payload parses: it starts with a
// frame, every head is sound, and the walk ends at the payload length (or,
// for a rebuilt payload without a length, at a zero length). A payload that
// does not parse is corrupt, and none of its chunks can be trusted.
bool forEachChunk(const TunPacket &packet, int dataSize, const std::function<void(const uint8_t *chunk)> &visit);

} // namespace farlink
