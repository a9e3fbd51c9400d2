// Byte streams through the client transport and the device peer over the
// in-memory link, on virtual time: 64 MiB arrive identical under loss,
// bursts, reordering and duplication; parity saves resends; a long idle
// period and the tick wrapping at 2^32 change nothing.
#include "testing/tunnel/transfer_harness.h"

#include <gtest/gtest.h>

#include <cstdint>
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
