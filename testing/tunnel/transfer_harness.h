#pragma once
// Runs a client transport and the device peer over the in-memory link on
// virtual time and reports how a byte stream got across.
#include "testing/tunnel/memory_link.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace tunnel_testing {

struct TransferOptions
{
    uint64_t bytes = 1 << 20;
    LinkImpairment link;
    uint32_t clockStartTick = 1000000;
    std::string fecParas = "16:2";
    bool crcCheck = false;
    // Bits per second of both ends' service-wide limit.
    int32_t limitRate = 50 << 20;
    int32_t winSize = 256;
    // Channels the bytes are spread over.
    int channels = 1;
    // Both ends send through a relay server instead of straight to each other.
    bool throughRelay = false;
    // The device sends everything back.
    bool echo = false;
    // Pause the source after this many bytes for idleMs (0: no pause).
    uint64_t idleAfterBytes = 0;
    uint64_t idleMs = 0;
    std::FILE *capture = nullptr;
    // Datagrams slipped in ahead of the client's.
    MemoryLink::Forger forgeUpstream;
    uint64_t timeLimitMs = 20 * 60 * 1000;
    // The device's end, which receives, reports written chunks this early
    // (0: on its status tick only).
    uint32_t receiverEarlyStatusChunks = 0;
};

struct TransferResult
{
    // Every byte arrived identical, in order, and the channels closed both ways.
    bool completed = false;
    bool identical = false;
    // A channel failed or an end tore the route down, which ends the run;
    // virtual time from the start until then.
    bool failed = false;
    uint64_t failedAtMs = 0;
    uint64_t bytesDelivered = 0;
    // Virtual time from the start to the end of the transfer, the pause excluded.
    uint64_t transferMs = 0;
    uint64_t longestStallMs = 0;
    uint64_t resends = 0;
    uint64_t rebuilt = 0;
    uint64_t paritySent = 0;
    uint64_t packetsSent = 0;
    LinkCounters upstream;
    LinkCounters downstream;
    uint16_t tunMagic = 0;
    uint16_t clientTerminal = 0;
    uint16_t deviceTerminal = 0;
    int32_t dataSize = 0;
    uint32_t clientRoundTrip = 0;
    // The largest round-trip time the client took during the run.
    uint32_t clientLongestRoundTrip = 0;
};

TransferResult runTransfer(const TransferOptions &options);

} // namespace tunnel_testing
