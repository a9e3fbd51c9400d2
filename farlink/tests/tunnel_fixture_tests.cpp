// The fixtures the end-to-end tests stand on: the impairment step, the
// stand-alone forwarder and the portal's own scrambling.
#include "farlink/platform/socket_api.h"
#include "farlink/session/session_codec.h"
#include "testing/tunnel/fake_portal.h"
#include "testing/tunnel/idle_poll.h"
#include "testing/tunnel/impaired_udp.h"
#include "testing/tunnel/impairment.h"
#include "testing/tunnel/udp_impair_forwarder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <string>
#include <vector>

using namespace tunnel_testing;

// Checks the simulated network and portal against known answers, so that a failure end to end can
// be laid to the tunnel. Random impairments are judged by their share over many datagrams, shaping
// by arrival times worked out by hand, and the forwarder by real datagrams between two loopback
// sockets. The last two tests need no sockets: they compare computed waits and scrambled text with
// what is expected. Each test builds its own state, so their order does not matter.
TEST(Impairment, SeededSharesAndTimes)
{
    struct Case { const char *name; LinkImpairment settings; double lostShare; double duplicatedShare; };
    LinkImpairment loss;
    loss.randomLoss = 0.05;
    LinkImpairment burst;
    burst.burstLoss = 0.05;
    // The loss setting is a share of all datagrams, not the chance that a burst begins: with
    // bursts of 8 the expected share stays 0.05.
    burst.burstLength = 8;
    LinkImpairment duplicate;
    duplicate.duplicate = 0.1;
    LinkImpairment blackhole;
    blackhole.blackhole = true;
    for (const Case &c : {Case{"loss", loss, 0.05, 0}, Case{"burst", burst, 0.05, 0}, Case{"duplicate", duplicate, 0, 0.1},
                          Case{"blackhole", blackhole, 1.0, 0}}) {
        Impairment impairment(c.settings);
        // Counters add up in the lane, so each case needs a fresh one.
        Impairment::Lane lane;
        uint64_t arrival[2];
        for (int i = 0; i < 40000; ++i)
            impairment.schedule(lane, 1000, 100, arrival);
        // The margin of 0.01 is 400 datagrams of 40000; independent loss at 0.05 has a standard
        // deviation of about 44.
        EXPECT_NEAR(double(lane.counters.lost) / 40000, c.lostShare, 0.01) << c.name;
        EXPECT_NEAR(double(lane.counters.duplicated) / 40000, c.duplicatedShare, 0.01) << c.name;
    }

    // Delay, jitter and a rate cap with its drop-tail queue.
    LinkImpairment shaped;
    shaped.oneWayDelayMs = 10;
    shaped.jitterMs = 4;
    shaped.rateBytesPerSecond = 1000000;
    shaped.queueBytes = 5000;
    Impairment impairment(shaped);
    Impairment::Lane lane;
    uint64_t arrival[2];
    ASSERT_EQ(impairment.schedule(lane, 0, 1000, arrival), 1);
    // In microseconds: 1000 bytes at 1000000 bytes per second take 1000, the delay adds 10000, and
    // jitter adds 0 to 4000.
    EXPECT_GE(arrival[0], 11000u);
    EXPECT_LE(arrival[0], 15000u);
    // All are sent at time 0, so nothing drains in between: 5 x 1000 bytes just reach the limit of
    // 5000, which still passes.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(impairment.schedule(lane, 0, 1000, arrival), 1);
    // Five datagrams fill the queue; the sixth is dropped.
    EXPECT_EQ(impairment.schedule(lane, 0, 1000, arrival), 0);
    EXPECT_EQ(lane.counters.queueDrops, 1u);
}

TEST(UdpImpairForwarder, CarriesBothWaysAndBlackholes)
{
    const int server = openUdpSocket(htonl(INADDR_LOOPBACK), 0);
    const int client = openUdpSocket(htonl(INADDR_LOOPBACK), 0);
    ASSERT_GE(server, 0);
    ASSERT_GE(client, 0);
    LinkImpairment none;
    none.oneWayDelayMs = 0;
    UdpImpairForwarder forwarder(none);
    const sockaddr_in target = farlink::platform::makeAddress(htonl(INADDR_LOOPBACK), htons(farlink::platform::boundPort(server)));
    ASSERT_TRUE(forwarder.start(farlink::platform::makeAddress(htonl(INADDR_LOOPBACK), 0), target));
    const sockaddr_in entry = farlink::platform::makeAddress(htonl(INADDR_LOOPBACK), htons(forwarder.port()));

    auto receive = [](int fd, sockaddr_in &from) {
        char buffer[64] = {};
        // The time limit turns a missing datagram into an empty string, which fails the comparison
        // instead of hanging the test.
        if (!farlink::platform::waitReadable(fd, 2000))
            return std::string();
        const ssize_t length = farlink::platform::receiveDatagram(fd, buffer, sizeof buffer, from);
        return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    };
    farlink::platform::sendDatagram(client, "ping", 4, entry);
    sockaddr_in from{};
    ASSERT_EQ(receive(server, from), "ping");
    farlink::platform::sendDatagram(server, "pong", 4, from);
    sockaddr_in back{};
    EXPECT_EQ(receive(client, back), "pong");
    // Replies must come from the very port the client sent to.
    EXPECT_EQ(back.sin_port, entry.sin_port);

    LinkImpairment blackhole = none;
    blackhole.blackhole = true;
    forwarder.setImpairment(blackhole);
    farlink::platform::sendDatagram(client, "lost", 4, entry);
    EXPECT_FALSE(farlink::platform::waitReadable(server, 200));
    // Silence at the server alone could mean the datagram never reached the forwarder; the count
    // shows it was dropped there.
    EXPECT_EQ(forwarder.counters().lost, 1u);
    forwarder.stop();
    farlink::platform::closeSocket(server);
    farlink::platform::closeSocket(client);
}

TEST(ImpairedUdpSender, WaitsToTheMicrosecondForTheNextDatagram)
{
    // Rounded up to whole milliseconds, every datagram came up to one late.
    struct Case { int64_t dueUs; long waitNs; };
    // A negative due time waits one idle poll, and a due time 1 µs beyond the poll is capped to
    // it.
    for (const Case &c : {Case{1500, 1500000}, Case{0, 0}, Case{999, 999000}, Case{-1, kIdlePollMs * 1000000L},
                          Case{int64_t{kIdlePollMs} * 1000 + 1, kIdlePollMs * 1000000L}}) {
        const timespec wait = ImpairedUdpSender::waitBefore(c.dueUs);
        EXPECT_EQ(wait.tv_sec, 0) << c.dueUs;
        EXPECT_EQ(wait.tv_nsec, c.waitNs) << c.dueUs;
    }
}

TEST(FakePortal, ScramblingMatchesTheClientsBothWays)
{
    for (const std::string &text : std::vector<std::string>{"x", "{\"nat_ip\":\"127.0.0.1\"}\n", std::string(1000, '\x7f')}) {
        // Each side decodes what the other encoded; a round trip within one side would pass even
        // if the two differed.
        EXPECT_EQ(FakePortal::decode(farlink::encodeSessionText(text)), text);
        EXPECT_EQ(farlink::decodeSessionText(FakePortal::encode(text)), text);
    }
}
