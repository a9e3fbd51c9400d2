#pragma once
// One datagram in memory. The relay head room, the data head and the payload
// lie back to back, so the datagram goes to the socket as it lies; the head
// fields are kept decoded beside it and written into the head bytes just
// before a send.
#include "farlink/config/wire_settings.h"

#include <cstddef>
#include <cstdint>

namespace farlink {

struct TunPacket
{
    uint8_t relayHead[wire::kRelayHeadSize];
    uint8_t head[wire::kDataHeadSize];
    uint8_t payload[wire::kPayloadArea];

    // Data head in host order.
    uint32_t seq;
    uint8_t type;
    uint16_t crc;
    uint16_t magic;
    uint16_t echoStamp;
    uint16_t sendStamp;

    int32_t payloadLength;
    uint8_t synthesized;
    uint8_t delivered;
    uint8_t acknowledged;
    uint32_t transmissions;
    uint16_t lastTransmitTick;
    // Of a chunk waiting for its local socket: bytes already written.
    uint32_t writtenBytes;
    // Of a close chunk: the channel it closes.
    uint32_t closingChannel;

    uint8_t kind() const { return type & 0x0F; }
    int parityIndex() const { return type >> 4; }
    // The byte right after the relay head: the data head, or a control frame.
    uint8_t *afterRelayHead() { return head; }
    const uint8_t *afterRelayHead() const { return head; }

    // Head fields to and from the 13 wire bytes (big-endian, the CRC little-endian).
    void encodeHead();
    void decodeHead();

    bool isFiller() const
    {
        return payloadLength == wire::kFillerPayloadSize && payload[0] == wire::kFrameMark
               && payload[1] == wire::kFrameFiller;
    }
    // A chunk record: the chunk's type byte.
    uint8_t chunkType() const { return payload[1]; }
};

static_assert(offsetof(TunPacket, head) == wire::kRelayHeadSize, "relay head room must precede the data head");
static_assert(offsetof(TunPacket, payload) == wire::kRelayHeadSize + wire::kDataHeadSize,
              "the payload must follow the data head");

} // namespace farlink
