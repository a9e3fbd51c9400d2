// Edge values of the tunnel library's small utilities.
#include "farlink/util/random.h"
#include "farlink/util/rate_meter.h"
#include "farlink/util/seq_compare.h"
#include "farlink/util/text_util.h"
#include "farlink/util/timer_table.h"
#include "farlink/util/token_bucket.h"
#include "testing/tunnel/virtual_clock.h"

#include <gtest/gtest.h>

using namespace farlink;
using tunnel_testing::VirtualClock;

TEST(WrapCompare, SequenceNumbersAndTicks)
{
    struct Case
    {
        uint32_t a, b;
        bool atOrAfter;
    };
    // Each pair is judged by its wrapped distance, not by plain size. 16 against 0xFFFFFFF0 is 32
    // steps ahead and so counts as later, while 0xFFFFFFFF against 0 is one step behind.
    const Case cases[] = {
        {5, 5, true},
        {0x80000, 0, true},
        {0xFFFFFFFFu, 0, false},
        {16, 0xFFFFFFFFu - 15, true},
        {0, 0x80001, false},
        {0x80001, 0, true},
        {0, 0xFFFFFFFFu, true},
        {10, 1000, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(seqAtOrAfter(c.a, c.b), c.atOrAfter) << c.a << " vs " << c.b;

    // For 16-bit ticks the answer flips between a lead of 0x7FFE and one of 0x7FFF. The third
    // check crosses the wrap: 0 comes one tick after 0xFFFF.
    EXPECT_TRUE(tick16AtOrAfter(0x7FFE, 0));
    EXPECT_FALSE(tick16AtOrAfter(0x7FFF, 0));
    EXPECT_TRUE(tick16AtOrAfter(0, 0xFFFF));
    EXPECT_EQ(tickDiff(3, 0xFFFFFFFEu), 5u);
}

TEST(TimerTable, CountsDownAndRearms)
{
    VirtualClock clock;
    TimerTable timers(3);
    timers.setTimer(0, 50);
    // Index 7 lies beyond the three timers of this table.
    timers.setTimer(7, 10); // ignored
    clock.advance(30);
    timers.elapseTimers();
    EXPECT_EQ(timers.remaining(0), 20u);
    timers.elapseTimers(); // same tick: nothing changes
    EXPECT_EQ(timers.remaining(0), 20u);
    // Only 20 ms remain and 30 pass, so the unsigned countdown must stop at 0 rather than wrap to
    // a huge value.
    clock.advance(30);
    timers.elapseTimers();
    EXPECT_EQ(timers.remaining(0), 0u);
    EXPECT_EQ(timers.remaining(1), TimerTable::kNotArmed);
    // Firing a due timer reloads its 50 ms period, so the second call finds time left and reports
    // false.
    EXPECT_TRUE(timers.fireAndRearm(0));
    EXPECT_EQ(timers.remaining(0), 50u);
    EXPECT_FALSE(timers.fireAndRearm(0));
}

TEST(TokenBucket, ConfigureChargeAndLimit)
{
    VirtualClock clock;
    TokenBucket bucket;
    EXPECT_FALSE(bucket.recentlyLimited());
    // The capacity is the rate times 1.01, the low water mark a tenth of the rate, and the bucket
    // starts full.
    bucket.configure(1000000, 1.01f);
    EXPECT_EQ(bucket.capacity(), 1010000);
    EXPECT_EQ(bucket.refillPerMs(), 1000);
    EXPECT_EQ(bucket.lowWaterMark(), 100000);
    EXPECT_EQ(bucket.tokens(), 1010000);

    bucket.charge(1010000 - 102048); // exactly low water + 2048 left
    EXPECT_FALSE(bucket.recentlyLimited());
    bucket.charge(1);
    EXPECT_TRUE(bucket.recentlyLimited());
    // The limited state outlasts its cause by 200 ms: still set at 199, gone at 200, although no
    // refill has happened in between.
    clock.advance(199);
    EXPECT_TRUE(bucket.recentlyLimited());
    clock.advance(1);
    EXPECT_FALSE(bucket.recentlyLimited());

    bucket.refill(clock.tickMs());
    EXPECT_EQ(bucket.tokens(), 102047 + 200 * 1000);
    // Lowering the rate keeps the 1.01 factor and also cuts the 302047 tokens held down to the new
    // capacity.
    bucket.setRate(100000);
    EXPECT_EQ(bucket.capacity(), 101000);
    EXPECT_EQ(bucket.tokens(), 101000);
}

TEST(TokenBucket, LongIdleFillsInsteadOfOverflowing)
{
    VirtualClock clock;
    TokenBucket bucket;
    bucket.configure(50 << 20, 1.01f);
    // Emptied first, so that a full bucket at the end can only come from the refill.
    bucket.charge(bucket.capacity());
    // 400 s at 52 KiB per millisecond overflows 32-bit arithmetic.
    clock.advance(400000);
    bucket.refill(clock.tickMs());
    EXPECT_EQ(bucket.tokens(), bucket.capacity());
}

TEST(RateMeter, WindowTotalWarmsUpAndDecays)
{
    VirtualClock clock(0);
    RateMeter meter(50, 20, true);
    uint32_t tick = 100000;
    for (int i = 0; i < 40; ++i, tick += 50)
        meter.addSample(tick, 100);
    // Forty samples in 50 ms slots outrun the 20-slot window, so old ones must drop out. The total
    // covers 19 slots of 100, one fewer than the window has.
    EXPECT_EQ(meter.windowTotal(tick - 50), 1900);
    // Ticks before the current slot count as the current slot.
    EXPECT_EQ(meter.windowTotal(50), 1900);
    EXPECT_EQ(meter.windowTotal(tick + 20 * 50 + 1), 0);
}

TEST(RateMeter, AcrossTheTickWrap)
{
    RateMeter meter(32, 32, false);
    // The tick passes zero after about ten samples, so most of the window is filled beyond the
    // wrap.
    uint32_t tick = 0xFFFFFFFFu - 320;
    for (int i = 0; i < 64; ++i, tick += 32)
        meter.addSample(tick, 1);
    EXPECT_EQ(meter.windowTotal(tick - 32), 31);
}

TEST(Random, DerivedValuesStayInRange)
{
    for (int i = 0; i < 2000; ++i) {
        // The sum spans 24576 to 49151. Clearing the low six bits gives at most 49088 and cannot
        // fall below 24576, itself a multiple of 64.
        const uint32_t startSeq = (nextRandom() % 24576 + 24576) & ~63u;
        EXPECT_EQ(startSeq % 64, 0u);
        EXPECT_GE(startSeq, 24576u);
        EXPECT_LE(startSeq, 49088u);
        // Adding 1 after the modulo keeps zero out and still fits 16 bits.
        const uint32_t magic = nextRandom() % 65530 + 1;
        EXPECT_GE(magic, 1u);
        EXPECT_LE(magic, 65530u);
        const uint32_t port = 3001 + (nextRandom() & 7);
        EXPECT_GE(port, 3001u);
        EXPECT_LE(port, 3008u);
    }
}

TEST(TextUtil, ParseRate)
{
    EXPECT_EQ(parseRate("50M"), 50u << 20);
    EXPECT_EQ(parseRate("10M"), 10u << 20);
    EXPECT_EQ(parseRate("512K"), 512u << 10);
    // A number without an upper-case unit is refused, and 0 is the failure value.
    EXPECT_EQ(parseRate("50"), 0u);
    EXPECT_EQ(parseRate("50m"), 0u);
    EXPECT_EQ(parseRate(""), 0u);
    EXPECT_EQ(parseRate(nullptr), 0u);
    EXPECT_EQ(parseRate(std::string(64, '1').c_str()), 0u);
}

TEST(TextUtil, SplitString)
{
    using Pieces = std::vector<std::string>;
    struct Case
    {
        std::string text;
        Pieces expected;
    };
    // Empty pieces are dropped at the front and in the middle, but "a::" still yields one trailing
    // empty piece where "a:" yields none.
    const Case cases[] = {
        {"16:2", {"16", "2"}}, {"a::b", {"a", "b"}}, {":a", {"a"}},         {"a:", {"a"}},
        {":::", {}},           {"", {}},             {"a::", {"a", ""}},    {"h:3001", {"h", "3001"}},
    };
    for (const Case &c : cases) {
        Pieces pieces;
        EXPECT_EQ(splitString(c.text, ":", pieces), 0);
        EXPECT_EQ(pieces, c.expected) << c.text;
    }
}

TEST(TextUtil, SerialsShowTheirLastFourCharactersAtMost)
{
    // Four characters or fewer are hidden completely, since showing the last four would reveal the
    // whole serial.
    const std::pair<std::string, std::string> cases[] = {
        {"FL-E2E-0042", "***0042"}, {"ABCDE", "***BCDE"}, {"ABCD", "***"}, {"A", "***"}, {"", "***"},
    };
    for (const auto &[serial, shown] : cases)
        EXPECT_EQ(maskSerial(serial), shown) << serial;
}

TEST(TextUtil, WordsAndTrimming)
{
    EXPECT_EQ(secondWord("HTTP/1.0 200 OK"), "200");
    EXPECT_EQ(secondWord("nospace"), "");
    EXPECT_EQ(trimString(" \t\r\nword \n\t"), "word");
    EXPECT_EQ(trimString(" \t\r\n"), "");
    EXPECT_EQ(trimString(""), "");
}

TEST(TextUtil, AddressClasses)
{
    // The multicast range is 224 to 239 in the first octet, tested on both sides of each end.
    EXPECT_TRUE(isMulticastAddress("224.0.0.0"));
    EXPECT_TRUE(isMulticastAddress("239.255.255.255"));
    EXPECT_FALSE(isMulticastAddress("223.255.255.255"));
    EXPECT_FALSE(isMulticastAddress("240.0.0.0"));
    EXPECT_FALSE(isMulticastAddress("0.0.0.0"));
    EXPECT_FALSE(isMulticastAddress("example.org"));

    // The broadcast address is the awkward one: its all-ones value equals the error result of
    // inet_addr.
    EXPECT_FALSE(isHostName("255.255.255.255"));
    EXPECT_FALSE(isHostName("127.0.0.1"));
    EXPECT_TRUE(isHostName("portal.example"));

    char stamp[64] = {};
    formatLocalTime(stamp, sizeof stamp);
    // The text depends on the current time and zone, so only the presence of a colon is checked.
    EXPECT_NE(std::string(stamp).find(':'), std::string::npos);
    formatLocalTime(nullptr, 0);
}
