/*
 * Checks the session text codec, the route choice, the probe thread's back-off and the service
 * calls that start, report on and stop a tunnel. The service tests share process-wide state: the
 * fixture points the wire settings at loopback and writes an ini file, and afterwards stops the
 * service and puts default settings back. They start the service from JSON text and an ini path,
 * then read its status text, which is "{}" while no session runs and is otherwise parsed as JSON.
 * HOME must be set, since the file paths are built on it.
 */
#include "farlink/config/wire_settings.h"
#include "farlink/net/dns_cache.h"
#include "farlink/net/sock.h"
#include "farlink/platform/socket_api.h"
#include "farlink/service/tun_service.h"
#include "farlink/session/probe_thread.h"
#include "farlink/session/session_cnt.h"
#include "farlink/session/session_codec.h"
#include "testing/tunnel/virtual_clock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <json/json.h>
#include <sstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace farlink;

namespace {

// A TCP port held busy for the test's lifetime.
class BusyPort
{
public:
    // The port field stays zero from the value initialisation, so the system picks a free port; it
    // is read back after the bind for a test to configure as one already taken.
    BusyPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_fd, 1);
        port = platform::boundPort(m_fd);
    }
    ~BusyPort() { ::close(m_fd); }
    int port = 0;

private:
    int m_fd;
};

// The stream is a temporary, destroyed at the end of its statement. That flushes and closes the
// file before the path is returned, so a start that follows reads the whole text. An existing file
// of that name is overwritten.
std::string writeIni(const std::string &name, const std::string &body)
{
    const std::string path = std::string(std::getenv("HOME")) + "/" + name;
    std::ofstream(path) << "[Public]\n" << body;
    return path;
}

class ServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing may reach for a real name server.
        wireSettings().relayHost = "127.0.0.1";
        wireSettings().portalHost = "";
        ini = writeIni("service.ini", "Portal_Domain=\nListenPort=0\n");
    }
    void TearDown() override
    {
        // Stopped before the settings are replaced, so no running service sees them change. The
        // result is ignored because many tests have stopped the service themselves.
        StopTunService();
        wireSettings() = WireSettings();
    }
    std::string ini;
};

std::string status()
{
    // The call is given no size, so the buffer must hold the largest report by itself.
    std::vector<char> buffer(262144);
    EXPECT_TRUE(GetTunInfos(buffer.data()));
    return buffer.data();
}

} // namespace

TEST(SessionCodec, RotatesBothWays)
{
    struct Case { int n; const char *expected; };
    // A positive count moves bytes towards the end and brings the tail round: 2 puts "ef" in
    // front. Counts wrap at the length, so 8 on six bytes acts as 2.
    for (const Case &c : {Case{2, "efabcd"}, Case{-2, "cdefab"}, Case{6, "abcdef"}, Case{0, "abcdef"}, Case{8, "efabcd"}}) {
        std::string bytes = "abcdef";
        rotateBuffer(reinterpret_cast<uint8_t *>(bytes.data()), bytes.size(), c.n);
        EXPECT_EQ(bytes, c.expected) << c.n;
    }
}

TEST(SessionCodec, SessionTextRoundTripsAndRejectsLineEnds)
{
    EXPECT_EQ(encodeSessionText(""), "");
    for (const std::string &text : std::vector<std::string>{"a", "ab", "abc", "{\"nat_ip\":\"1.2.3.4\"}\n", std::string(1000, '\xee')}) {
        const std::string encoded = encodeSessionText(text);
        // The encoding must be more than plain base64 of the text. A line end after the encoded
        // text makes the decoder refuse the whole of it, which shows as an empty result.
        EXPECT_NE(encoded, base64Encode(reinterpret_cast<const uint8_t *>(text.data()), text.size()));
        EXPECT_EQ(decodeSessionText(encoded), text);
        EXPECT_EQ(decodeSessionText(encoded + "\r\n"), "");
    }
    EXPECT_EQ(base64Encode(reinterpret_cast<const uint8_t *>("ab"), 2), "YWI=");
    EXPECT_EQ(base64Decode("YWI="), "ab");
    EXPECT_EQ(escapeUrlValue("AB 12\r\n&x"), "AB%2012%0D%0A%26x");
}

TEST(RouteChoice, LossFirstThenDelay)
{
    // The delay is the last pong's tick less the send tick, so it is laid on top of a send tick of
    // 1000.
    auto candidate = [](int kind, int pongs, uint32_t delay) {
        RouteCandidate c;
        c.kind = kind;
        c.pongsReceived = pongs;
        c.sendTick = 1000;
        c.lastPongTick = 1000 + delay;
        return c;
    };
    struct Case { int natPongs; uint32_t natDelay; int relayPongs; uint32_t relayDelay; int expectedKind; };
    const Case cases[] = {
        {10, 40, 10, 60, wire::kRouteNatDirect},
        {9, 40, 10, 60, wire::kRouteRelay},
        // More lost probes: never chosen for its delay alone.
        {10, 80, 9, 50, wire::kRouteNatDirect},
        {10, 50, 10, 50, wire::kRouteNatDirect},
        {0, 0, 10, 50, wire::kRouteRelay},
        {0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        std::vector<RouteCandidate> candidates{candidate(wire::kRouteNatDirect, c.natPongs, c.natDelay),
                                               candidate(wire::kRouteRelay, c.relayPongs, c.relayDelay)};
        const int best = chooseRoute(candidates);
        // A negative index means that no candidate was chosen. It is mapped to kind 0, which the
        // case without a single pong expects.
        EXPECT_EQ(best < 0 ? 0 : candidates[static_cast<size_t>(best)].kind, c.expectedKind);
        EXPECT_EQ(candidates[0].chosen + candidates[1].chosen, best < 0 ? 0 : 1);
    }
    EXPECT_EQ(routeScore(wire::kRouteLocal), 15);
    EXPECT_EQ(routeScore(wire::kRouteNatDirect), 10);
    EXPECT_EQ(routeScore(wire::kRouteRelay), 5);
}

TEST(ProbeSchedule, FailingAttemptsBackOff)
{
    tunnel_testing::VirtualClock clock;
    CSessionCnt session(std::string(std::getenv("HOME")) + "/none.ini");
    CProbeThd probe(session);
    probe.onStart();
    std::vector<uint64_t> attemptSeconds;
    // One pass per virtual second; a rise of the counter across a pass marks an attempt in that
    // second.
    for (uint64_t second = 0; second <= 600; ++second) {
        const uint32_t before = probe.attempts;
        probe.runPass();
        if (probe.attempts != before)
            attemptSeconds.push_back(second);
        clock.advance(1000);
    }
    // The gaps are 2, 2, 8, 8, 16, 30, 60, 120 and 300 seconds. After the attempt at 546 the next
    // gap reaches past the 600 seconds simulated.
    const std::vector<uint64_t> expected{0, 2, 4, 12, 20, 36, 66, 126, 246, 546};
    EXPECT_EQ(attemptSeconds, expected);
}

TEST_F(ServiceTest, StartCodes)
{
    BusyPort web;
    BusyPort samba;
    const std::string busyIni = writeIni("busy.ini", "Portal_Domain=\nListenPort=" + std::to_string(web.port) + "\n");
    wireSettings().sambaListenPort = samba.port;
    struct Case { const char *json; std::string ini; int32_t expected; };
    // -2 stands for text that is no JSON object, -1 for a missing ini file or a serial with line
    // ends, -3 for a busy web port. -4 covers a relay address that is not host:port and a busy
    // Samba port.
    const Case cases[] = {
        {"not json", ini, -2},
        {"[1,2]", ini, -2},
        {"{}", std::string(std::getenv("HOME")) + "/missing.ini", -1},
        {R"({"nas_sn":"AB\r\n12"})", ini, -1},
        {R"({"nas_sn":"AB12","uroute":"127.0.0.1"})", ini, -4},
        {R"({"nas_sn":"AB12","uroute":"a:1:2"})", ini, -4},
        {R"({"nas_sn":"AB12","uroute":":1"})", ini, -4},
        {R"({"nas_sn":"AB12","uroute":"127.0.0.1:9"})", busyIni, -3},
        {R"({"nas_sn":"AB12","uroute":"127.0.0.1:9","SambaProxy":"Enable"})", ini, -4},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StartTunService(c.json, c.ini.c_str()), c.expected) << c.json;
        // A failed start must leave no session behind, whichever step it failed at.
        EXPECT_EQ(status(), "{}");
    }
    EXPECT_FALSE(GetTunInfos(nullptr));
}

TEST_F(ServiceTest, StartReportsAndStops)
{
    EXPECT_FALSE(StopTunService());
    const int32_t port =
        StartTunService(R"({"nas_sn":"AB12-5678","uroute":"127.0.0.1:3001","SambaProxy":"enable"})", ini.c_str());
    ASSERT_GT(port, 0);
    Json::Value report;
    std::istringstream(status()) >> report;
    EXPECT_EQ(report["ListenPort"].asInt(), port);
    EXPECT_EQ(report["NAS_SN"].asString(), "***5678");
    // The value is compared with its case: "enable" leaves the proxy off, while "Enable" in
    // StartCodes goes as far as the busy port.
    EXPECT_EQ(report["SambaProxy"].asString(), "Disable");
    EXPECT_EQ(report["Intranet"]["Status"].asString(), "Disable");
    EXPECT_EQ(report["VTun"]["Status"].asString(), "None");
    const std::string text = status();
    EXPECT_EQ(text.back(), '\n');
    // The order of the members is checked on the raw text, because the parsed value does not keep
    // it.
    EXPECT_LT(text.find("\"Duration\""), text.find("\"Intranet\""));

    char small[8];
    // A report that does not fit is refused and leaves an empty string, not a cut one.
    EXPECT_FALSE(GetTunInfosSized(small, sizeof small));
    EXPECT_EQ(small[0], 0);

    // A second start replaces the first; the same port may come back.
    EXPECT_GT(StartTunService(R"({"nas_sn":"CD34-9012","uroute":"127.0.0.1:9"})", ini.c_str()), 0);
    std::istringstream(status()) >> report;
    EXPECT_EQ(report["NAS_SN"].asString(), "***9012");
    EXPECT_TRUE(StopTunService());
    EXPECT_FALSE(StopTunService());
    EXPECT_EQ(status(), "{}");
}

TEST_F(ServiceTest, StatusIsAnsweredWhileAStartWaitsForTheNameServer)
{
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    std::atomic<bool> asked{false};
    // Stopping the service deletes the cache.
    CDnsCache::setInstance(new CDnsCache([&](const std::string &, std::string &address) {
        asked = true;
        answered.wait();
        address = "127.0.0.1";
        return true;
    }));
    auto starting = std::async(std::launch::async, [this] {
        return StartTunService(R"({"nas_sn":"AB12","uroute":"relay.test:9"})", ini.c_str());
    });
    // Waits up to 5 seconds, 500 times 10 ms, until the start is inside the resolver.
    for (int waited = 0; !asked && waited < 500; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(asked);
    auto report = std::async(std::launch::async, [] { return status(); });
    // The outcome is kept and checked after the answer is given, because the starting thread
    // cannot end without that answer and its future's destructor waits for the thread.
    const bool prompt = report.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    answer.set_value();
    EXPECT_TRUE(prompt);
    EXPECT_EQ(report.get(), "{}");
    EXPECT_GT(starting.get(), 0);
    EXPECT_TRUE(StopTunService());
}

TEST_F(ServiceTest, SerialIsShownMaskedOnly)
{
    // The serial is the one credential of session creation.
    struct Case
    {
        const char *name;
        const char *json;
        std::string ini;
    };
    const Case cases[] = {
        {"start text", R"({"nas_sn":"AB12-5678","uroute":"127.0.0.1:9"})", ini},
        {"ini file", R"({"uroute":"127.0.0.1:9"})", writeIni("serial.ini", "Portal_Domain=\nListenPort=0\nNAS_SN=AB12-5678\n")},
    };
    for (const Case &c : cases) {
        ::testing::internal::CaptureStdout();
        const int32_t port = StartTunService(c.json, c.ini.c_str());
        std::fflush(stdout);
        const std::string console = ::testing::internal::GetCapturedStdout();
        ASSERT_GT(port, 0) << c.name;
        // Finding the masked form proves that the serial was printed at all; without it, the
        // absence of the full one would show nothing.
        EXPECT_NE(console.find("***5678"), std::string::npos) << c.name << console;
        EXPECT_EQ(console.find("AB12"), std::string::npos) << c.name << console;
        Json::Value report;
        std::istringstream(status()) >> report;
        EXPECT_EQ(report["NAS_SN"].asString(), "***5678") << c.name;
        EXPECT_EQ(status().find("AB12"), std::string::npos) << c.name;
        EXPECT_TRUE(StopTunService());
    }
}

TEST_F(ServiceTest, WebListenerServesLoopbackOnly)
{
    std::vector<uint32_t> addresses;
    if (!getLocalIpList(addresses) || addresses.empty())
        GTEST_SKIP() << "no address besides loopback";
    const int32_t port = StartTunService(R"({"nas_sn":"AB12","uroute":"127.0.0.1:9"})", ini.c_str());
    ASSERT_GT(port, 0);
    // Takes the address in host order, as getLocalIpList delivers it.
    auto connects = [port](uint32_t hostOrder) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<uint16_t>(port));
        target.sin_addr.s_addr = htonl(hostOrder);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&target), sizeof target) == 0;
        ::close(fd);
        return ok;
    };
    EXPECT_TRUE(connects(INADDR_LOOPBACK));
    // A listener bound to all addresses would accept here too.
    EXPECT_FALSE(connects(addresses.front()));
}

TEST_F(ServiceTest, RepeatedStartStopCycles)
{
    const char *configured = std::getenv("FARLINK_CYCLES");
    // The environment can ask for a longer run than the 20 cycles.
    const int cycles = configured ? std::atoi(configured) : 20;
    for (int i = 0; i < cycles; ++i) {
        ASSERT_GT(StartTunService(R"({"nas_sn":"AB12","uroute":"127.0.0.1:9"})", ini.c_str()), 0) << i;
        if (i % 2 == 0)
            status();
        ASSERT_TRUE(StopTunService()) << i;
    }
}
