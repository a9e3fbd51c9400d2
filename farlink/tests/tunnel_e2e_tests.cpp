// The service end to end over real loopback sockets: the exports, the fake
// relay with its impairment step, the portal, the device's end with its web
// server, and local clients of the web listener.
#include "farlink/config/wire_settings.h"
#include "farlink/platform/socket_api.h"
#include "farlink/service/tun_service.h"
#include "farlink/transport/stall_watch.h"
#include "testing/tunnel/device_web.h"
#include "testing/tunnel/frame_forger.h"
#include "testing/tunnel/loopback_http.h"
#include "testing/tunnel/tunnel_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <json/json.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tunnel_testing;

namespace {

using Clock = std::chrono::steady_clock;

std::string connType()
{
    return serviceReport()["VTun"]["ConnType"].asString();
}

const std::string kSerialPage = std::string(kRigSerial) + "\r\n";

uint64_t transferBytes()
{
    // The CI size; FARLINK_E2E_BYTES=268435456 runs the full 256 MiB by hand.
    const char *configured = std::getenv("FARLINK_E2E_BYTES");
    return configured ? std::strtoull(configured, nullptr, 10) : 8ull << 20;
}

} // namespace

TEST(TunnelEndToEnd, RouteChoiceAcrossTheRealExchange)
{
    struct Case { bool answerDirect; bool announceLocal; int kind; const char *connType; };
    const Case cases[] = {
        {false, false, 3, "URoute"},
        {true, false, 2, "NAT-Direct"},
        {true, true, 1, "Intranet"},
    };
    for (const Case &c : cases) {
        RigOptions options;
        options.answerDirect = c.answerDirect;
        options.announceLocal = c.announceLocal;
        // The portal lists the LAN address that the device's local probe comes from.
        if (c.announceLocal)
            options.lanAddresses = {"127.0.0.1"};
        TunnelRig rig(options);
        ASSERT_TRUE(rig.ready());
        const auto started = Clock::now();
        const int32_t port = rig.start();
        ASSERT_GT(port, 0);
        ASSERT_TRUE(rig.waitForRoute(c.kind)) << c.connType;
        EXPECT_LT(secondsSince(started), 3.0) << c.connType;
        EXPECT_EQ(connType(), c.connType);
        const Json::Value request = rig.portal.lastRequest();
        EXPECT_EQ(request["nas_sn"].asString(), kRigSerial);
        EXPECT_EQ(request["StartSeq"].asInt() % 64, 0);
        EXPECT_GE(rig.relay.natQueries(), 1u);
        // The channel opens, and the device's page comes back through it.
        const Fetched page = fetch(port, "/hollvue/misc/getNasSN", false);
        EXPECT_NE(page.head.find("200"), std::string::npos) << c.connType;
        EXPECT_EQ(page.body, kSerialPage);
    }
}

TEST(TunnelEndToEnd, SerialGoesInFullOnlyIntoTheSessionRequest)
{
    TunnelRig rig(RigOptions{});
    ASSERT_TRUE(rig.ready());
    ::testing::internal::CaptureStdout();
    const int32_t port = rig.start();
    ASSERT_GT(port, 0);
    const bool routeUp = rig.waitForRoute(3);
    const Fetched infoPage = fetch(port, "/farlink", false);
    std::fflush(stdout);
    const std::string console = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(routeUp);
    const std::string masked = "***" + std::string(kRigSerial).substr(std::strlen(kRigSerial) - 4);
    EXPECT_EQ(rig.portal.lastRequest()["nas_sn"].asString(), kRigSerial);
    EXPECT_NE(console.find("createSession?nas=" + masked + "\n"), std::string::npos) << console;
    EXPECT_EQ(console.find(kRigSerial), std::string::npos) << console;
    EXPECT_NE(infoPage.body.find("\"NAS_SN\":\"" + masked + "\""), std::string::npos) << infoPage.body;
    EXPECT_EQ(infoPage.body.find(kRigSerial), std::string::npos);
}

TEST(TunnelEndToEnd, TheSessionReplyIsShownWithTheAddressesAndTerminalMasked)
{
    RigOptions options;
    options.lanAddresses = {uniqueLoopback()};
    TunnelRig rig(options);
    ASSERT_TRUE(rig.ready());
    ::testing::internal::CaptureStdout();
    ASSERT_GT(rig.start(), 0);
    const bool routeUp = rig.waitForRoute(3);
    std::fflush(stdout);
    const std::string console = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(routeUp);
    // The reply is the one line that names the device's network interfaces.
    const size_t at = console.find("\"localdevL\"");
    ASSERT_NE(at, std::string::npos) << console;
    const size_t begin = console.rfind('\n', at) + 1;
    const std::string reply = console.substr(begin, console.find('\n', at) - begin);
    const std::string terminal = std::to_string(rig.device->terminal());
    const std::string natPort = std::to_string(ntohs(rig.device->address().sin_port));
    EXPECT_EQ(reply.find(options.lanAddresses.front()), std::string::npos) << reply;
    EXPECT_EQ(reply.find("127.0.0.1\""), std::string::npos) << reply;
    EXPECT_EQ(reply.find(":" + natPort), std::string::npos) << reply;
    EXPECT_EQ(reply.find(":" + terminal), std::string::npos) << reply;
    // Masked whole: the last characters of an address, a port or a terminal number tell most of it.
    EXPECT_NE(reply.find("\"nat_ip\":\"***\""), std::string::npos) << reply;
    EXPECT_NE(reply.find("\"localipL\":[\"***\"]"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\"Term_ID\":\"***\""), std::string::npos) << reply;
    EXPECT_NE(reply.find("\"nat_port\":\"***\""), std::string::npos) << reply;
    // The client's own public address, as the relay saw it, is masked so.
    EXPECT_NE(console.find(" => ***:***\n"), std::string::npos) << console;
    EXPECT_EQ(console.find(" => 127."), std::string::npos) << console;
    // The pong lines name where the pongs came from, masked so.
    const std::string relayPort = std::to_string(rig.relay.port());
    size_t pongs = 0;
    for (size_t at = console.find("E_SESSION_PONG. diff="); at != std::string::npos;
         at = console.find("E_SESSION_PONG. diff=", at + 1)) {
        const std::string line = console.substr(at, console.find('\n', at) - at);
        EXPECT_NE(line.find(" ***:*** type:3"), std::string::npos) << line;
        EXPECT_EQ(line.find(relayPort), std::string::npos) << line;
        ++pongs;
    }
    EXPECT_GT(pongs, 0u) << console;
}

class TunnelDownload : public ::testing::TestWithParam<double>
{
};

TEST_P(TunnelDownload, FileArrivesIdenticalThroughTheImpairingRelay)
{
    TunnelRig rig(RigOptions{});
    ASSERT_TRUE(rig.ready());
    LinkImpairment impairment = FakeRelay::noImpairment();
    impairment.randomLoss = GetParam();
    impairment.oneWayDelayMs = 5;
    impairment.seed = 7;
    rig.relay.setImpairment(impairment);
    const int32_t port = rig.start();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(rig.waitForRoute(3));
    const uint64_t bytes = transferBytes();
    const auto started = Clock::now();
    const Fetched file = downloadFile(port, bytes);
    const double seconds = secondsSince(started);
    EXPECT_EQ(file.bodyBytes, bytes);
    EXPECT_TRUE(file.identical);
    const LinkCounters counters = rig.relay.counters();
    if (GetParam() > 0) {
        EXPECT_GT(counters.lost, 0u);
    }
    std::printf("download loss=%.2f bytes=%llu seconds=%.2f mbps=%.1f relay_lost=%llu of %llu\n", GetParam(),
                static_cast<unsigned long long>(bytes), seconds, bytes * 8 / seconds / 1e6,
                static_cast<unsigned long long>(counters.lost), static_cast<unsigned long long>(counters.sent));
}

INSTANTIATE_TEST_SUITE_P(Loss, TunnelDownload, ::testing::Values(0.0, 0.05),
                         [](const ::testing::TestParamInfo<double> &info) {
                             return info.param > 0 ? std::string("FivePercent") : std::string("None");
                         });

TEST(TunnelEndToEnd, HeartbeatLossTearsDownAndRebuilds)
{
    // The route goes silent after it has carried a channel, or before its first status frame.
    for (const bool usedFirst : {true, false}) {
        TunnelRig rig(RigOptions{});
        ASSERT_TRUE(rig.ready());
        const int32_t port = rig.start();
        ASSERT_GT(port, 0);
        ASSERT_TRUE(rig.waitForRoute(3));
        if (usedFirst) {
            ASSERT_EQ(fetch(port, "/hollvue/misc/getNasSN", false).body, kSerialPage);
        }
        LinkImpairment blackhole = FakeRelay::noImpairment();
        blackhole.blackhole = true;
        rig.relay.setImpairment(blackhole);
        const auto cut = Clock::now();
        ASSERT_TRUE(waitUntil([] { return !serviceReport()["VTun"].isMember("ConnType"); }, 8)) << usedFirst;
        const double detected = secondsSince(cut);
        EXPECT_GE(detected, 2.5) << usedFirst;
        // About 4 s on an idle machine; real time, so a loaded test machine gets slack.
        EXPECT_LE(detected, 6.0) << usedFirst;
        rig.relay.setImpairment(FakeRelay::noImpairment());
        ASSERT_TRUE(rig.waitForRoute(3, 2, 15000)) << usedFirst;
        EXPECT_EQ(fetch(port, "/hollvue/misc/getNasSN", false).body, kSerialPage);
        std::printf("heartbeat loss detected after %.2f s, new route after %.2f s\n", detected, secondsSince(cut));
    }
}

TEST(TunnelEndToEnd, AStalledChannelTearsTheRouteDownAndItIsRebuilt)
{
    TunnelRig rig(RigOptions{});
    ASSERT_TRUE(rig.ready());
    const int32_t port = rig.start();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(rig.waitForRoute(3));
    // One of the device's data packets never arrives, nor any parity that could
    // rebuild it: the route stays alive while the channel waits behind the gap.
    const uint16_t device = htons(rig.device->terminal());
    std::atomic<uint32_t> withheld{0};
    rig.relay.setTap([&](const uint8_t *datagram, size_t length) {
        constexpr size_t kHead = 25;
        if (length <= kHead + 13 || datagram[kHead] == 0xFF || std::memcmp(datagram + 11, &device, 2) != 0)
            return true;
        const uint32_t seq = (uint32_t(datagram[kHead]) << 24) | (uint32_t(datagram[kHead + 1]) << 16)
                             | (uint32_t(datagram[kHead + 2]) << 8) | datagram[kHead + 3];
        const bool parity = (datagram[kHead + 4] & 0x0F) == 3;
        uint32_t first = 0;
        if (!parity && withheld.compare_exchange_strong(first, seq))
            return false;
        return parity ? seq / 16 != withheld / 16 : seq != withheld;
    });
    ::testing::internal::CaptureStdout();
    const auto started = Clock::now();
    const Fetched stalled = fetch(port, "/file?size=1000000", true);
    const double tornDown = secondsSince(started);
    rig.relay.setTap(nullptr);
    const bool rebuilt = rig.waitForRoute(3, 2, 10000);
    std::fflush(stdout);
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("session stalled"), std::string::npos);
    EXPECT_EQ(console.find("session hb overtime"), std::string::npos);
    // Cut at the gap, after the gap bound; nothing wrong was delivered.
    EXPECT_LT(stalled.bodyBytes, 1000000u);
    EXPECT_TRUE(stalled.identical);
    // Tested once a second; real time, so a loaded test machine gets slack.
    EXPECT_GE(tornDown, farlink::StallWatch::kGapBoundMs / 1000.0);
    EXPECT_LT(tornDown, farlink::StallWatch::kGapBoundMs / 1000.0 + 4);
    ASSERT_TRUE(rebuilt);
    const Fetched file = fetch(port, "/file?size=1000000", true);
    EXPECT_EQ(file.bodyBytes, 1000000u);
    EXPECT_TRUE(file.identical);
    std::printf("stalled channel torn down after %.2f s, route rebuilt after %.2f s\n", tornDown, secondsSince(started));
}

TEST(TunnelEndToEnd, ForgedFramesLeaveTheSessionServingOnceTheyStop)
{
    TunnelRig rig(RigOptions{});
    ASSERT_TRUE(rig.ready());
    const int32_t port = rig.start();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(rig.waitForRoute(3));
    FrameForger forger(rig.pathView(rig.portal.lastRequest()));
    rig.relay.setTap([&forger](const uint8_t *datagram, size_t length) {
        forger.observe(datagram, length);
        return true;
    });

    // A download runs while the forger sends; whatever of it arrives must be right.
    // Joined on every way out, a failed assertion's return included.
    Fetched running;
    std::jthread download([&] { running = fetch(port, "/file?size=" + std::to_string(64 << 20), true); });
    ASSERT_TRUE(forger.start());
    std::this_thread::sleep_for(std::chrono::seconds(10));
    forger.stop();
    rig.relay.setTap(nullptr);
    const auto stopped = Clock::now();

    // Within the stall bound and one route set-up, new connections are served byte for byte.
    constexpr double kBoundSeconds = farlink::StallWatch::kUnconfirmedBoundMs / 1000.0 + 5;
    Fetched file;
    while (secondsSince(stopped) < kBoundSeconds) {
        file = fetch(port, "/file?size=1000000", true);
        if (file.bodyBytes == 1000000u)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const double recovered = secondsSince(stopped);
    download.join();
    std::printf("forged %llu datagrams; running download got %llu bytes; served again after %.2f s\n",
                static_cast<unsigned long long>(forger.sent()), static_cast<unsigned long long>(running.bodyBytes),
                recovered);
    EXPECT_EQ(file.bodyBytes, 1000000u);
    EXPECT_TRUE(file.identical);
    EXPECT_LT(recovered, kBoundSeconds);
    EXPECT_TRUE(running.identical);
    EXPECT_EQ(fetch(port, "/file?size=1000000", true).bodyBytes, 1000000u);
}

TEST(TunnelEndToEnd, BetterRouteReplacesTheRelay)
{
    RigOptions options;
    // NAT-direct opens from the second session request on; the device's
    // reported address differs from the start text, which forces a retry.
    options.answerDirect = true;
    options.directPingsFromRequest = 2;
    options.lanAddresses = {uniqueLoopback()};
    TunnelRig rig(options);
    ASSERT_TRUE(rig.ready());
    const int32_t port = rig.start();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(rig.waitForRoute(3));
    const auto relayUp = Clock::now();
    ASSERT_TRUE(rig.waitForRoute(2, 2, 10000));
    EXPECT_LT(secondsSince(relayUp), 6.0);
    EXPECT_TRUE(waitUntil([] { return connType() == "NAT-Direct"; }, 5));
    const Fetched file = fetch(port, "/file?size=1000000", true);
    EXPECT_EQ(file.bodyBytes, 1000000u);
    EXPECT_TRUE(file.identical);
}

TEST(TunnelEndToEnd, CopiesOfTheRouteChoiceThatArriveAfterTheNextRequestKeepTheRoute)
{
    namespace wire = farlink::wire;
    auto frameIs = [](const uint8_t *datagram, size_t length, uint8_t type) {
        return length > wire::kRelayHeadSize + 1u && datagram[wire::kRelayHeadSize] == wire::kFrameMark
               && datagram[wire::kRelayHeadSize + 1] == type;
    };
    // The relay's thread calls the tap and the injector until the rig goes: declared before it.
    int choices = 0;
    std::vector<std::vector<uint8_t>> held;
    std::atomic<size_t> passedLate{0};
    RigOptions options;
    // The device's address in the portal's reply differs from the start text:
    // the client checks for a better route at once, with a request of its own.
    options.lanAddresses = {uniqueLoopback()};
    TunnelRig rig(options);
    ASSERT_TRUE(rig.ready());
    // The relay holds the route choice's second and third copy back and passes
    // them on after the first ping of that next request.
    rig.relay.setTap([&](const uint8_t *datagram, size_t length) {
        if (!frameIs(datagram, length, wire::kFrameRouteChosen) || ++choices == 1)
            return true;
        held.emplace_back(datagram, datagram + length);
        return false;
    });
    rig.relay.setInjector([&](const uint8_t *datagram, size_t length) {
        std::vector<std::vector<uint8_t>> added;
        if (frameIs(datagram, length, wire::kFramePing) && rig.portal.sessionRequests() >= 2) {
            passedLate += held.size();
            added.swap(held);
        }
        return added;
    });
    const int32_t port = rig.start();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(rig.waitForRoute(3));
    ASSERT_TRUE(waitUntil([&] { return passedLate == 2; }, 10));
    const Fetched file = fetch(port, "/file?size=1000000", true);
    EXPECT_EQ(file.bodyBytes, 1000000u);
    EXPECT_TRUE(file.identical);
    EXPECT_EQ(rig.device->routesBuilt(), 1u);
}

TEST(TunnelEndToEnd, TwoHundredFiftyFiveChannelsAndNoMore)
{
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < 2048) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    TunnelRig rig(RigOptions{});
    ASSERT_TRUE(rig.ready());
    const int32_t port = rig.start();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(rig.waitForRoute(3));
    // A few at a time, so that each channel is seen connected on the device.
    std::vector<int> clients;
    while (clients.size() < 255) {
        for (int i = 0; i < 4 && clients.size() < 255; ++i) {
            clients.push_back(connectLoopback(port));
            ASSERT_GE(clients.back(), 0);
        }
        ASSERT_TRUE(rig.device->waitFor([&] { return rig.device->connectedChannels() == clients.size(); }, 5000))
            << rig.device->connectedChannels();
    }
    // The 256th is accepted and closed at once.
    const int refused = connectLoopback(port);
    ASSERT_GE(refused, 0);
    char byte;
    EXPECT_EQ(::recv(refused, &byte, 1, 0), 0);
    ::close(refused);
    // All 255 carry a request and its answer at the same time.
    const std::string request = "GET /hollvue/misc/getNasSN HTTP/1.0\r\n\r\n";
    for (const int fd : clients)
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    int answered = 0;
    for (const int fd : clients) {
        answered += readAnswer(fd, false).body == kSerialPage ? 1 : 0;
        ::close(fd);
    }
    EXPECT_EQ(answered, 255);
}

TEST(TunnelEndToEnd, ABurstOfConnectionsBeyondTheListenQueueIsServedAtOnce)
{
    TunnelRig rig(RigOptions{});
    ASSERT_TRUE(rig.ready());
    const int32_t port = rig.start();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(rig.waitForRoute(3));
    ASSERT_EQ(fetch(port, "/hollvue/misc/getNasSN", false).body, kSerialPage);
    // Far more than a listen queue of 5 would hold, as fast as the client can open them.
    constexpr int kBurst = 48;
    const std::string request = "GET /hollvue/misc/getNasSN HTTP/1.0\r\n\r\n";
    double slowestConnect = 0;
    std::vector<int> clients;
    for (int i = 0; i < kBurst; ++i) {
        const auto start = Clock::now();
        clients.push_back(connectLoopback(port));
        slowestConnect = std::max(slowestConnect, secondsSince(start));
        ASSERT_GE(clients.back(), 0);
        ::send(clients.back(), request.data(), request.size(), MSG_NOSIGNAL);
    }
    // The system completes a connection in the queue at once; one whose SYN
    // the full queue dropped waits a second for it to go again.
    EXPECT_LT(slowestConnect, 0.9);
    int answered = 0;
    for (const int fd : clients) {
        answered += readAnswer(fd, false).body == kSerialPage ? 1 : 0;
        ::close(fd);
    }
    EXPECT_EQ(answered, kBurst);
}

class PortalFault : public ::testing::TestWithParam<FakePortal::Fault>
{
};

TEST_P(PortalFault, FailedCreationIsRetriedOnSchedule)
{
    TunnelRig rig(RigOptions{});
    ASSERT_TRUE(rig.ready());
    rig.portal.setFault(GetParam());
    const int32_t port = rig.start();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(waitUntil([&] { return rig.portal.requestsSeen() >= 1; }, 5));
    // The next attempt's NAT queries (three each) show that the failed one is over:
    // it probed nothing and set no route up.
    ASSERT_TRUE(waitUntil([&] { return rig.relay.natQueries() >= 6; }, 6)) << "no second attempt";
    EXPECT_EQ(rig.device->pongsSent(), 0u);
    EXPECT_EQ(serviceReport()["VTun"]["Status"].asString(), "None");
    rig.portal.setFault(FakePortal::Fault::None);
    EXPECT_TRUE(rig.waitForRoute(3, 1, 15000));
}

INSTANTIATE_TEST_SUITE_P(Faults, PortalFault,
                         ::testing::Values(FakePortal::Fault::NotFound, FakePortal::Fault::NoLength,
                                           FakePortal::Fault::Oversized, FakePortal::Fault::Garbage),
                         [](const ::testing::TestParamInfo<FakePortal::Fault> &info) {
                             switch (info.param) {
                             case FakePortal::Fault::NotFound: return std::string("NotFound");
                             case FakePortal::Fault::NoLength: return std::string("NoLength");
                             case FakePortal::Fault::Oversized: return std::string("Oversized");
                             default: return std::string("Garbage");
                             }
                         });

// The reply of a failed request is the session reply under a scramble anyone
// can reverse, with the device's addresses: only the error is shown.
TEST(TunnelEndToEnd, AFailedSessionRequestShowsOnlyItsError)
{
    TunnelRig rig(RigOptions{});
    ASSERT_TRUE(rig.ready());
    rig.portal.setFault(FakePortal::Fault::NoLength);
    ::testing::internal::CaptureStdout();
    const int32_t port = rig.start();
    // The next attempt's NAT queries show that the failed one is over.
    const bool failed = port > 0 && waitUntil([&] { return rig.relay.natQueries() >= 6; }, 6);
    std::fflush(stdout);
    const std::string console = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(failed) << console;
    const std::string error = "CProbeThd::tryCreateSession httpost2: after err ";
    const size_t at = console.find(error);
    ASSERT_NE(at, std::string::npos) << console;
    EXPECT_EQ(console.substr(at, console.find('\n', at) - at), error + "response longer than its head says!");
    EXPECT_EQ(console.find("HTTP/1."), std::string::npos) << console;
}

TEST(TunnelEndToEnd, StopIsPromptWhenPortalOrDeviceIsSilent)
{
    struct Case { bool silentPortal; const char *name; };
    for (const Case &c : {Case{true, "portal"}, Case{false, "device"}}) {
        TunnelRig rig(RigOptions{});
        ASSERT_TRUE(rig.ready());
        if (c.silentPortal)
            rig.portal.setFault(FakePortal::Fault::Silent);
        else
            rig.device->setSilent(true);
        ASSERT_GT(rig.start(), 0);
        // Wait until the probe thread waits on the silent side: the portal's
        // answer, or the device's pongs.
        ASSERT_TRUE(waitUntil([&] { return c.silentPortal ? rig.portal.requestsSeen() >= 1 : rig.portal.sessionRequests() >= 1; }, 5));
        const auto stopping = Clock::now();
        EXPECT_TRUE(StopTunService());
        EXPECT_LT(secondsSince(stopping), 1.0) << c.name;
    }
}

namespace {

std::string intranetStatus()
{
    return serviceReport()["Intranet"]["Status"].asString();
}

// The service started for a device whose web port answers on its own
// loopback address, as on the local network; the device's end of the tunnel
// and the relay are there too.
class DeviceOnTheLocalNetwork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!deviceWeb.start(lan, 80))
            GTEST_SKIP() << "port 80 needs root";
        ASSERT_TRUE(rig.ready());
        port = rig.start(R"(,"eth0_ip":")" + lan + "\"");
        ASSERT_GT(port, 0);
        ASSERT_TRUE(waitUntil([] { return intranetStatus() == "Enable"; }, 5));
    }

    const std::string lan = uniqueLoopback();
    MiniHttpServer deviceWeb{deviceWebHandler(kRigSerial)};
    TunnelRig rig{RigOptions{}};
    int32_t port = 0;
};

} // namespace

TEST_F(DeviceOnTheLocalNetwork, IsReachedDirectly)
{
    EXPECT_EQ(serviceReport()["TunsvrIP"].asString(), lan);
    ::testing::internal::CaptureStdout();
    const Fetched file = fetch(port, "/file?size=3000000", true);
    std::fflush(stdout);
    const std::string console = ::testing::internal::GetCapturedStdout();
    // The connection attempt is shown with the device's address masked whole.
    EXPECT_NE(console.find("_tryConnectTcp vcp ***:80\n"), std::string::npos) << console;
    EXPECT_EQ(console.find(lan.substr(lan.size() - 4)), std::string::npos) << console;
    EXPECT_EQ(file.bodyBytes, 3000000u);
    EXPECT_TRUE(file.identical);
    EXPECT_EQ(rig.portal.sessionRequests(), 0);
    EXPECT_EQ(rig.device->routesBuilt(), 0u);
}

TEST_F(DeviceOnTheLocalNetwork, ThatRefusesIsLeftForTheTunnel)
{
    // The device's web port now refuses at once, well before the 800 ms a connect may take.
    deviceWeb.stop();
    EXPECT_EQ(fetch(port, "/hollvue/misc/getNasSN", false).body, "");
    EXPECT_TRUE(waitUntil([] { return intranetStatus() == "Disable"; }, 0.5));
    ASSERT_TRUE(rig.waitForRoute(3));
    EXPECT_EQ(fetch(port, "/hollvue/misc/getNasSN", false).body, kSerialPage);
}

TEST(TunnelEndToEnd, WebListenerFallsBackToThePortalWithoutRoute)
{
    const std::string portalHost = uniqueLoopback();
    FakePortal portal([](const Json::Value &) { return Json::Value(Json::objectValue); });
    if (!portal.start(portalHost, 80))
        GTEST_SKIP() << "port 80 needs root";
    portal.setFault(FakePortal::Fault::NotFound);
    const std::string ini = TunnelRig::writeIni(portalHost, 80);
    // No relay answers on port 9: no tunnel is ever set up.
    const int32_t port = StartTunService(R"({"nas_sn":"FL-E2E-0042","uroute":"127.0.0.1:9"})", ini.c_str());
    ASSERT_GT(port, 0);
    const Fetched page = fetch(port, "/", false);
    EXPECT_EQ(page.body, FakePortal::webPage());
    EXPECT_TRUE(StopTunService());
}
