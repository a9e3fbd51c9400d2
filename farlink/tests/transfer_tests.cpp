// Byte streams through the client transport and the device peer over the
// in-memory link, on virtual time: 64 MiB arrive identical under loss,
// bursts, reordering and duplication; parity saves resends; a long idle
// period and the tick wrapping at 2^32 change nothing; forged, corrupted and
// copied datagrams end in identical bytes or a clear failure, never a stall.
#include "farlink/transport/byte_order.h"
#include "farlink/transport/stall_watch.h"
#include "testing/tunnel/transfer_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

using namespace tunnel_testing;

namespace {

constexpr uint64_t kMiB = 1 << 20;

struct Scenario
{
    std::string name;
    LinkImpairment link;
};

void PrintTo(const Scenario &scenario, std::ostream *out)
{
    *out << scenario.name;
}

LinkImpairment randomLoss(double loss, uint32_t seed)
{
    LinkImpairment link;
    link.randomLoss = loss;
    link.seed = seed;
    return link;
}

std::vector<Scenario> scenarios()
{
    LinkImpairment burst;
    burst.burstLoss = 0.02;
    burst.burstLength = 6;
    burst.seed = 21;
    LinkImpairment reorder;
    reorder.reorder = 0.1;
    reorder.reorderDelayMs = 15;
    reorder.randomLoss = 0.01;
    reorder.seed = 22;
    LinkImpairment duplicate;
    duplicate.duplicate = 0.05;
    duplicate.randomLoss = 0.01;
    duplicate.seed = 23;
    return {
        {"NoLoss", randomLoss(0.0, 11)},       {"RandomLoss1", randomLoss(0.01, 12)},
        {"RandomLoss5", randomLoss(0.05, 13)}, {"RandomLoss10", randomLoss(0.10, 14)},
        {"BurstLoss2", burst},                 {"Reordering", reorder},
        {"Duplication", duplicate},
    };
}

void report(const TransferResult &result)
{
    ::testing::Test::RecordProperty("virtual_ms", std::to_string(result.transferMs));
    ::testing::Test::RecordProperty("resends", std::to_string(result.resends));
    ::testing::Test::RecordProperty("rebuilt", std::to_string(result.rebuilt));
    ::testing::Test::RecordProperty("longest_stall_ms", std::to_string(result.longestStallMs));
}

class TransferUnder : public ::testing::TestWithParam<Scenario>
{
};

} // namespace

TEST_P(TransferUnder, SixtyFourMebibytesArriveIdentical)
{
    TransferOptions options;
    options.bytes = 64 * kMiB;
    options.link = GetParam().link;
    const TransferResult result = runTransfer(options);
    report(result);
    EXPECT_TRUE(result.identical);
    EXPECT_EQ(result.bytesDelivered, options.bytes);
    EXPECT_TRUE(result.completed);
    EXPECT_LT(result.longestStallMs, 2000u);
}

INSTANTIATE_TEST_SUITE_P(Link, TransferUnder, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario> &info) { return info.param.name; });

TEST(Transfer, ParityRebuildsAndSavesResendsAtFivePercentLoss)
{
    TransferOptions withParity;
    withParity.bytes = 64 * kMiB;
    withParity.link = randomLoss(0.05, 31);
    TransferOptions withoutParity = withParity;
    withoutParity.fecParas = "16:0";

    const TransferResult on = runTransfer(withParity);
    const TransferResult off = runTransfer(withoutParity);
    ASSERT_TRUE(on.completed);
    ASSERT_TRUE(off.completed);
    EXPECT_GT(on.rebuilt, 1000u);
    EXPECT_EQ(off.rebuilt, 0u);
    EXPECT_EQ(off.paritySent, 0u);
    EXPECT_LT(on.resends, off.resends);
    ::testing::Test::RecordProperty("resends_with_parity", std::to_string(on.resends));
    ::testing::Test::RecordProperty("resends_without_parity", std::to_string(off.resends));
}

// One channel may run only a window ahead of the chunk number its receiver
// last reported: reports after a few written chunks, instead of only on the
// status tick, let it run close to a window per round trip.
TEST(Transfer, EarlyReportsOfWrittenChunksLiftOneChannelAboveAWindowPerStatusTick)
{
    TransferOptions tickOnly;
    tickOnly.bytes = 64 * kMiB;
    tickOnly.limitRate = 800 << 20;
    tickOnly.link.oneWayDelayMs = 10;
    tickOnly.link.rateBytesPerSecond = 25'000'000;
    TransferOptions early = tickOnly;
    early.receiverEarlyStatusChunks = 16;

    const TransferResult slow = runTransfer(tickOnly);
    const TransferResult fast = runTransfer(early);
    ASSERT_TRUE(slow.completed);
    ASSERT_TRUE(fast.completed);
    EXPECT_TRUE(fast.identical);
    EXPECT_LT(fast.transferMs * 10, slow.transferMs * 7);
    ::testing::Test::RecordProperty("tick_only_ms", std::to_string(slow.transferMs));
    ::testing::Test::RecordProperty("early_ms", std::to_string(fast.transferMs));
}

TEST(Transfer, LongIdlePeriodDoesNotStallTheNextTraffic)
{
    TransferOptions options;
    options.bytes = 16 * kMiB;
    options.idleAfterBytes = 8 * kMiB;
    options.idleMs = 400 * 1000;
    options.link = randomLoss(0.01, 41);
    const TransferResult result = runTransfer(options);
    report(result);
    EXPECT_TRUE(result.completed);
    EXPECT_LT(result.longestStallMs, 2000u);
}

TEST(Transfer, ClockWrapMidTransferChangesNothing)
{
    TransferOptions plain;
    plain.bytes = 64 * kMiB;
    plain.link = randomLoss(0.02, 51);
    // The same slot alignment of every meter (a multiple of 4000 ms), a few
    // seconds before the tick wraps.
    TransferOptions wrapping = plain;
    wrapping.clockStartTick = 4294964000u - 8000u;

    const TransferResult before = runTransfer(plain);
    const TransferResult across = runTransfer(wrapping);
    ASSERT_TRUE(before.completed);
    ASSERT_TRUE(across.completed);
    ASSERT_GT(across.transferMs, 12000u) << "the transfer must still run when the tick wraps";
    EXPECT_EQ(across.transferMs, before.transferMs);
    EXPECT_EQ(across.resends, before.resends);
    EXPECT_EQ(across.rebuilt, before.rebuilt);
    EXPECT_EQ(across.packetsSent, before.packetsSent);
}

TEST(Transfer, TheDevicesFirstUnstampedFramesLeaveTheRoundTripAlone)
{
    // The device's end stamps its status frames 0 until it has seen one of the client's.
    TransferOptions options;
    options.link.oneWayDelayMs = 20;
    const TransferResult result = runTransfer(options);
    ASSERT_TRUE(result.completed);
    EXPECT_GE(result.clientLongestRoundTrip, 40u);
    EXPECT_LT(result.clientLongestRoundTrip, 1000u);
}

TEST(Transfer, ThroughTheRelayServer)
{
    TransferOptions options;
    options.bytes = 16 * kMiB;
    options.throughRelay = true;
    options.link = randomLoss(0.02, 71);
    const TransferResult result = runTransfer(options);
    EXPECT_TRUE(result.completed);
    EXPECT_GT(result.upstream.forwarded, 0u);
}

TEST(Transfer, BothDirectionsThroughAnEchoingDevice)
{
    TransferOptions options;
    options.bytes = 8 * kMiB;
    options.echo = true;
    options.channels = 3;
    options.link = randomLoss(0.03, 61);
    const TransferResult result = runTransfer(options);
    report(result);
    EXPECT_TRUE(result.completed);
    EXPECT_TRUE(result.identical);
}

namespace {

using Datagram = std::vector<uint8_t>;
using Datagrams = std::vector<Datagram>;

// Offsets in a datagram as sent: the relay head, then the data head.
constexpr size_t kHead = 25;
constexpr size_t kPayload = kHead + 13;

bool carriesDataChunk(const Datagram &d)
{
    return d.size() > kPayload + 8 && d[kHead] != 0xFF && (d[kHead + 4] & 0x0F) == 0 && d[kPayload] == 0xFF
           && d[kPayload + 1] == 'q';
}

uint32_t seqOf(const Datagram &d)
{
    return farlink::getBe32(d.data() + kHead);
}

uint16_t chunkNumberOf(const Datagram &d)
{
    return farlink::getBe16(d.data() + kPayload + 6);
}

// The genuine packet's heads with another number and payload.
Datagram forged(const Datagram &genuine, uint32_t seq, const Datagram &payload)
{
    Datagram d(kPayload + payload.size());
    std::copy_n(genuine.begin(), kPayload, d.begin());
    std::copy(payload.begin(), payload.end(), d.begin() + kPayload);
    farlink::putBe32(d.data() + kHead, seq);
    return d;
}

// What `make` builds from the nth packet that carries a data chunk.
MemoryLink::Forger atPacket(int nth, std::function<Datagrams(const Datagram &)> make)
{
    auto seen = std::make_shared<int>(0);
    return [=](const Datagram &d) { return carriesDataChunk(d) && ++*seen == nth ? make(d) : Datagrams{}; };
}

// Copies of datagrams with one to three bytes after the relay head changed, until `count` are made.
MemoryLink::Forger flippedCopies(int count, uint32_t seed)
{
    auto random = std::make_shared<std::mt19937>(seed);
    auto left = std::make_shared<int>(count);
    return [=](const Datagram &d) {
        if (*left == 0 || d.size() <= kPayload || (*random)() % 3 != 0)
            return Datagrams{};
        --*left;
        Datagram copy = d;
        for (uint32_t flips = 1 + (*random)() % 3; flips > 0; --flips)
            copy[kHead + (*random)() % (d.size() - kHead)] ^= static_cast<uint8_t>(1 + (*random)() % 255);
        return Datagrams{copy};
    };
}

enum class Outcome { Identical, Failed, IdenticalOrFailed };

struct Forgery
{
    std::string name;
    std::function<MemoryLink::Forger()> make;
    bool crcCheck;
    Outcome expected;
};

void PrintTo(const Forgery &forgery, std::ostream *out)
{
    *out << forgery.name;
}

std::vector<Forgery> forgeries()
{
    constexpr int kNth = 2000;
    return {
        // Parses, and carries nothing for any channel.
        {"ForgedSkipFrameAhead",
         [] { return atPacket(kNth, [](const Datagram &d) { return Datagrams{forged(d, seqOf(d) + 5, {0xFF, 'X', 0, 1, 0})}; }); },
         false, Outcome::Identical},
        // A data chunk of the live channel, numbered ahead, with bytes of its
        // own, under a number whose genuine packet comes after it: the channel
        // takes the chunk it lacks, and the genuine chunk of its number, when
        // it comes, fails the stream.
        {"ForgedDataChunkAhead",
         [] {
             return atPacket(kNth, [](const Datagram &d) {
                 Datagram payload(d.begin() + kPayload, d.begin() + kPayload + 8 + 100);
                 farlink::putBe16(payload.data() + 2, 104);
                 farlink::putBe16(payload.data() + 6, static_cast<uint16_t>(chunkNumberOf(d) + 9));
                 std::fill(payload.begin() + 8, payload.end(), 0xEE);
                 return Datagrams{forged(d, seqOf(d) + 5, payload)};
             });
         },
         false, Outcome::Failed},
        // A filler run far over its group: no sender makes one, so it stands for nothing but itself.
        {"ForgedFillerRun",
         [] {
             return atPacket(kNth, [](const Datagram &d) {
                 Datagram payload{0xFF, 'X', 0, 8, 0, 0, 0, 0, 0, 0, 0, 40};
                 farlink::putBe32(payload.data() + 4, seqOf(d) + 5);
                 return Datagrams{forged(d, seqOf(d) + 5, payload)};
             });
         },
         false, Outcome::Identical},
        {"SequenceCopiedAheadThreeTimes",
         [] {
             return atPacket(kNth, [](const Datagram &d) {
                 Datagrams copies;
                 for (const uint32_t ahead : {3u, 7u, 12u}) {
                     copies.push_back(d);
                     farlink::putBe32(copies.back().data() + kHead, seqOf(d) + ahead);
                 }
                 return copies;
             });
         },
         false, Outcome::Identical},
        // A changed chunk number: the copy's chunk waits under a number that
        // is not its own, and the genuine chunk of that number fails the stream.
        {"FlippedChunkNumber",
         [] {
             return atPacket(kNth, [](const Datagram &d) {
                 Datagram copy = d;
                 farlink::putBe16(copy.data() + kPayload + 6, static_cast<uint16_t>(chunkNumberOf(d) + 4));
                 return Datagrams{copy};
             });
         },
         false, Outcome::Failed},
        // Changed stream bytes reach the local side before the genuine ones can.
        {"FlippedBodyByte",
         [] {
             return atPacket(kNth, [](const Datagram &d) {
                 Datagram copy = d;
                 copy[kPayload + 100] ^= 0x10;
                 return Datagrams{copy};
             });
         },
         false, Outcome::Failed},
        {"TwoThousandFlipsCrcOff", [] { return flippedCopies(2000, 81); }, false, Outcome::IdenticalOrFailed},
        {"TwoThousandFlipsCrcOn", [] { return flippedCopies(2000, 82); }, true, Outcome::Identical},
    };
}

class TransferForged : public ::testing::TestWithParam<Forgery>
{
};

} // namespace

TEST_P(TransferForged, EndsIdenticalOrFailsWithinTheBound)
{
    TransferOptions options;
    options.bytes = 8 * kMiB;
    options.crcCheck = GetParam().crcCheck;
    options.forgeUpstream = GetParam().make();
    options.timeLimitMs = 120 * 1000;
    const TransferResult result = runTransfer(options);
    report(result);
    EXPECT_NE(result.completed, result.failed) << "neither delivered nor failed";
    EXPECT_LE(result.longestStallMs, farlink::StallWatch::kGapBoundMs + 2000);
    if (GetParam().expected == Outcome::Identical) {
        EXPECT_TRUE(result.completed);
    }
    if (GetParam().expected == Outcome::Failed) {
        EXPECT_TRUE(result.failed);
    }
}

INSTANTIATE_TEST_SUITE_P(Datagrams, TransferForged, ::testing::ValuesIn(forgeries()),
                         [](const ::testing::TestParamInfo<Forgery> &info) { return info.param.name; });
