// The tunnel service end to end on loopback, through the relay's
// impairment step: goodput of one download through the web listener at
// several loss levels with a 20 ms round trip, the latency of small
// requests, and how long a route takes to come up and to come back after a
// blackhole. kcptun (fast2, no encryption, no compression) downloads the
// same file from the same HTTP server over the same impairment, as the
// reference; its columns read n/a when it is not installed.
//   TUNNEL_BENCH_BYTES   size of each download (default 64 MiB)
//   TUNNEL_BENCH_LOSSES  comma-separated loss levels (default 0,0.01,0.05,0.10)
#include "bench/kcptun_reference.h"
#include "farlink/service/tun_service.h"
#include "testing/tunnel/loopback_http.h"
#include "testing/tunnel/tunnel_rig.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace tunnel_testing;

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kRoundTripMs = 20;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

LinkImpairment relayPath(double loss)
{
    LinkImpairment impairment = FakeRelay::noImpairment();
    // Each direction crosses the relay once: 10 ms each way.
    impairment.oneWayDelayMs = kRoundTripMs / 2;
    impairment.randomLoss = loss;
    impairment.seed = 11;
    return impairment;
}

// Milliseconds until the first byte of the serial page comes back on a new connection.
double firstByteMs(int port)
{
    const auto start = Clock::now();
    const int fd = connectLoopback(port);
    if (fd < 0)
        return -1;
    const std::string request = "GET /hollvue/misc/getNasSN HTTP/1.0\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char byte;
    const bool answered = ::recv(fd, &byte, 1, 0) == 1;
    const double ms = secondsSince(start) * 1000;
    readAnswer(fd, false);
    ::close(fd);
    return answered ? ms : -1;
}

// Mbit/s of one whole download from the port, or 0 when it came incomplete.
double downloadMbps(int port, uint64_t bytes)
{
    const auto start = Clock::now();
    const Fetched file = downloadFile(port, bytes);
    const double seconds = secondsSince(start);
    return file.identical && file.bodyBytes == bytes ? bytes * 8 / seconds / 1e6 : 0.0;
}

std::string kcptunColumns(double loss, uint16_t httpPort, uint64_t bytes, double ours)
{
    if (!KcptunReference::installed())
        return "kcptun_mbps=n/a ratio=n/a";
    KcptunReference kcptun(relayPath(loss), httpPort);
    const double reference = kcptun.localPort() ? downloadMbps(kcptun.localPort(), bytes) : 0.0;
    if (reference <= 0)
        return "kcptun_mbps=failed ratio=n/a";
    char columns[96];
    std::snprintf(columns, sizeof columns, "kcptun_mbps=%.1f ratio=%.2f", reference, ours / reference);
    return columns;
}

void goodput(double loss, uint64_t bytes)
{
    TunnelRig rig(RigOptions{});
    rig.relay.setImpairment(relayPath(loss));
    const int32_t port = rig.start();
    if (!rig.ready() || port <= 0 || !rig.waitForRoute(3)) {
        std::printf("e2e_goodput loss=%.2f failed to set a route up\n", loss);
        return;
    }
    const double ours = downloadMbps(port, bytes);
    std::printf("e2e_goodput loss=%.2f ours_mbps=%.1f %s%s\n", loss, ours,
                kcptunColumns(loss, rig.deviceWeb.port(), bytes, ours).c_str(),
                ours > 0 ? "" : " (download incomplete)");

    // A request left unanswered counts apart: at high loss on a loaded machine the
    // route's heartbeat can time out ("session hb overtime"), and until the route
    // is built again new connections go to the portal's proxy, which the rig has not.
    constexpr int requests = 40;
    std::vector<double> samples;
    for (int i = 0; i < requests; ++i) {
        if (const double ms = firstByteMs(port); ms >= 0)
            samples.push_back(ms);
    }
    const int unanswered = requests - int(samples.size());
    if (samples.empty()) {
        std::printf("e2e_latency loss=%.2f unanswered=%d of %d\n", loss, unanswered, requests);
        return;
    }
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    std::printf("e2e_latency loss=%.2f first_byte_ms_median=%.1f (%.2f round trips) p90=%.1f max=%.1f "
                "unanswered=%d of %d (new channel, %u ms round trip)\n",
                loss, median, median / kRoundTripMs, samples[samples.size() * 9 / 10], samples.back(), unanswered,
                requests, kRoundTripMs);
}

void routeSetup()
{
    TunnelRig rig(RigOptions{});
    rig.relay.setImpairment(relayPath(0));
    const auto start = Clock::now();
    const int32_t port = rig.start();
    if (!rig.ready() || port <= 0 || !rig.waitForRoute(3)) {
        std::printf("route_setup failed\n");
        return;
    }
    const double firstByte = firstByteMs(port);
    const double setup = secondsSince(start);
    LinkImpairment blackhole = relayPath(0);
    blackhole.blackhole = true;
    rig.relay.setImpairment(blackhole);
    const auto cut = Clock::now();
    waitUntil([] { return !serviceReport()["VTun"].isMember("ConnType"); }, 10);
    const double detected = secondsSince(cut);
    rig.relay.setImpairment(relayPath(0));
    const auto lifted = Clock::now();
    const bool rebuilt = rig.waitForRoute(3, 2, 20000);
    const double back = rebuilt && firstByteMs(port) >= 0 ? secondsSince(lifted) : -1;
    std::printf("route_setup start_to_first_byte_s=%.3f (first byte %.1f ms after the route) "
                "blackhole_detected_s=%.2f recovery_after_lift_s=%.2f\n",
                setup, firstByte, detected, back);
}

} // namespace

int main()
{
    const char *configured = std::getenv("TUNNEL_BENCH_BYTES");
    const uint64_t bytes = configured ? std::strtoull(configured, nullptr, 10) : 64ull << 20;
    const char *losses = std::getenv("TUNNEL_BENCH_LOSSES");
    std::string levels = losses ? losses : "0,0.01,0.05,0.10";
    for (size_t start = 0; start < levels.size();) {
        const size_t end = std::min(levels.find(',', start), levels.size());
        goodput(std::strtod(levels.substr(start, end - start).c_str(), nullptr), bytes);
        start = end + 1;
    }
    routeSetup();
    return 0;
}
