/*
 * Moves the data head between its decoded fields and its wire bytes. Both directions use the same
 * offsets, so a change to one must be matched in the other.
 */
#include "farlink/transport/tun_packet.h"

#include "farlink/transport/byte_order.h"

namespace farlink {

void TunPacket::encodeHead()
{
    putBe32(head + 0, seq);
    head[4] = type;
    head[5] = static_cast<uint8_t>(crc & 0xFF);
    head[6] = static_cast<uint8_t>(crc >> 8);
    putBe16(head + 7, magic);
    putBe16(head + 9, echoStamp);
    putBe16(head + 11, sendStamp);
}

void TunPacket::decodeHead()
{
    seq = getBe32(head + 0);
    type = head[4];
    crc = static_cast<uint16_t>(head[5] | (head[6] << 8));
    magic = getBe16(head + 7);
    echoStamp = getBe16(head + 9);
    sendStamp = getBe16(head + 11);
}

} // namespace farlink
