// The numbers that make a datagram pass a session's checks (its magic, its
// terminal number and its start number) cannot be worked out from the time
// at which the client made the session.
#include "farlink/config/global_info.h"
#include "farlink/util/random.h"
#include "testing/tunnel/tunnel_endpoint.h"
#include "testing/tunnel/virtual_clock.h"

#include <gtest/gtest.h>

#include <compare>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

using namespace farlink;
using namespace tunnel_testing;

namespace {

constexpr uint32_t kTick = 5000000;
constexpr int kSessions = 200;

struct SessionNumbers
{
    uint16_t terminal;
    uint16_t magic;
    uint16_t startSeq;
    auto operator<=>(const SessionNumbers &) const = default;
};

// The start number as the probe thread derives it from one draw.
uint16_t startSeqOf(uint32_t draw)
{
    return static_cast<uint16_t>(((draw % 24576) + 24576) & ~0x3Fu);
}

// What someone who knows the client's start tick computes with a
// multiply-with-carry generator seeded with it, as the numbers were once drawn.
class TickSeededGenerator
{
public:
    explicit TickSeededGenerator(uint32_t tick)
        : m_w(tick)
    {
    }
    uint32_t next()
    {
        const uint32_t z1 = 36969u * (m_z & 0xFFFFu) + (m_z >> 16);
        const uint32_t w1 = 18000u * (m_w & 0xFFFFu) + (m_w >> 16);
        const uint32_t result = (z1 << 16) + w1;
        m_z = z1 + result;
        m_w = w1 * 2u;
        return result;
    }

private:
    uint32_t m_z = 362436069u;
    uint32_t m_w;
};

// Sessions made one after another while the clock stands at kTick: each
// draws its terminal number, its magic and then its start number.
std::vector<SessionNumbers> sessionsOfOneMillisecond()
{
    VirtualClock clock(kTick);
    CGlobalInfoCnt global;
    loadConfig(global, "/nonexistent/session-numbers-tests.ini");
    std::vector<SessionNumbers> sessions;
    for (int i = 0; i < kSessions; ++i) {
        TunnelEndpoint session(global);
        sessions.push_back({session.ownTerminal, session.tunMagic, startSeqOf(nextRandom())});
    }
    return sessions;
}

std::vector<SessionNumbers> predictedFromTheTick()
{
    TickSeededGenerator generator(kTick);
    std::vector<SessionNumbers> sessions;
    for (int i = 0; i < kSessions; ++i) {
        const auto terminal = static_cast<uint16_t>(generator.next() % 65530 + 3);
        const auto magic = static_cast<uint16_t>(generator.next() % 65530 + 1);
        sessions.push_back({terminal, magic, startSeqOf(generator.next())});
    }
    return sessions;
}

// 0 when every session has numbers of its own and none has those the tick gives.
int checkSessionsOfOneMillisecond()
{
    const std::vector<SessionNumbers> drawn = sessionsOfOneMillisecond();
    const std::vector<SessionNumbers> predicted = predictedFromTheTick();
    int guessed = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
        guessed += drawn[i] == predicted[i] ? 1 : 0;
    const size_t distinct = std::set<SessionNumbers>(drawn.begin(), drawn.end()).size();
    std::fprintf(stderr, "%d of %d sessions have the numbers that the tick gives; %zu have numbers of their own\n",
                 guessed, kSessions, distinct);
    return guessed == 0 && distinct == drawn.size() ? 0 : 1;
}

} // namespace

// In a process of its own, so that these sessions draw its first numbers, as
// the first sessions of a client that has just started do.
TEST(SessionNumbersDeathTest, SessionsOfOneMillisecondDrawNumbersThatDoNotFollowFromTheClock)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(checkSessionsOfOneMillisecond()), ::testing::ExitedWithCode(0), "");
}
