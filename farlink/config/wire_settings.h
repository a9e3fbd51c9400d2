#pragma once
// Everything the two ends of a tunnel, the relay server and the portal must
// agree on, in one place: the fixed numbers of the datagram formats and the
// built-in hosts and keys. The latter are settings with built-in defaults, so
// tests and the demo can point them elsewhere.
#include <cstdint>
#include <string>

namespace farlink {

namespace wire {

// Relay head in front of every tunnel datagram.
inline constexpr int kRelayHeadSize = 25;
inline constexpr uint8_t kRelayTypeFromEndpoint = 1;
inline constexpr uint8_t kRelayTypeForwarded = 0;
inline constexpr uint8_t kRelayProtocolBit = 2;
inline constexpr uint8_t kRelayTypeQueryAnswer = 3;
inline constexpr uint8_t kRelayQuery = 0x20;
inline constexpr uint8_t kRelayQueryAnswer = 0x21;
inline constexpr int kRelayQueryAnswerSize = 68;
inline constexpr int kLargestDatagram = 2048;

// Data head of data and parity packets.
inline constexpr int kDataHeadSize = 13;
inline constexpr int kPayloadArea = 1500;
inline constexpr uint8_t kKindData = 0;
inline constexpr uint8_t kKindParity = 3;

// Control frames and chunks share a 4-byte head: 0xFF, type, 16-bit length.
inline constexpr int kFrameHeadSize = 4;
inline constexpr uint8_t kFrameMark = 0xFF;
inline constexpr uint8_t kFrameAck = 0x60;
inline constexpr uint8_t kFrameAckAlias = 0x61;
inline constexpr uint8_t kFrameStatus = 'W';
inline constexpr uint8_t kFrameFiller = 'X';
inline constexpr uint8_t kChunkOpen = 'p';
inline constexpr uint8_t kChunkData = 'q';
inline constexpr uint8_t kChunkClose = 'r';
inline constexpr uint8_t kFrameNatQuery = 'F';
inline constexpr uint8_t kFrameNatAnswer = 'G';
inline constexpr uint8_t kFramePing = '0';
inline constexpr uint8_t kFramePong = '1';
inline constexpr uint8_t kFrameRouteChosen = '3';

inline constexpr int kChunkHeadSize = 8;
inline constexpr int kFillerPayloadSize = 12;

inline constexpr int kAckFixedLength = 23;
inline constexpr int kAckMaxBitmapBytes = 1024;
inline constexpr int kAckMaxNumbers = kAckMaxBitmapBytes * 8;

inline constexpr int kStatusFixedLength = 31;
inline constexpr int kStatusMaxSamples = 16;
inline constexpr int kStatusMaxChannels = 200;
inline constexpr int kStatusSampleSize = 8;
inline constexpr int kStatusChannelSize = 4;

// Route kinds of the probe exchange and the sender's set-up.
inline constexpr int kRouteLocal = 1;
inline constexpr int kRouteNatDirect = 2;
inline constexpr int kRouteRelay = 3;

// CRC-16 generator of the data head's check field.
inline constexpr uint16_t kCrcPolynomial = 0x8005;

// Parity masks: base mask k repeats the first `period` bits of `pattern`.
struct BaseMaskPattern
{
    uint8_t pattern;
    int period;
};
inline constexpr BaseMaskPattern kBaseMasks[8] = {
    {0x80, 1}, {0x80, 2}, {0x80, 3}, {0x40, 3}, {0xDB, 7}, {0xBA, 7}, {0x6E, 7}, {0xCD, 7},
};
// Positions removed from base mask 0 after it is built.
inline constexpr int kBaseMask0Removed[2] = {12, 14};

} // namespace wire

// Built-in hosts and keys, shared with the maker's portal and relay servers.
struct WireSettings
{
    std::string portalHost = "portal.quelbarvexor.example";
    std::string relayHost = "uroute.quelbarvexor.example";
    int relayPort = 3001;
    // Portal addresses whose web port is 88 rather than 80.
    std::string portalAltPortAddresses[2] = {"203.0.113.10", "203.0.113.11"};
    // Scrambling of the session-creation texts: 23 and 13 lowercase hex digits
    // and two rotation amounts.
    std::string sessionKey1 = "5c2f0a9e71b4d8036e9af1c";
    std::string sessionKey2 = "b07e4c19d2a58";
    int sessionRotation1 = 7;
    int sessionRotation2 = 3;
    // Local port of the Samba proxy listener on 127.0.0.1.
    int sambaListenPort = 445;
};

// The process-wide settings; set them before a service starts.
WireSettings &wireSettings();

} // namespace farlink
