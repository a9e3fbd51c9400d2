// Tunnel transport figures on the in-memory link (virtual time): the
// protocol's own ceiling on the end-to-end bench's path, goodput as a share
// of a capped link's rate under loss and delay, with the configured rate
// limit above the link, and CPU time per MiB moved. Reports, asserts nothing.
//   TUNNEL_BENCH_CEILING_ONLY  set: only the ceiling lines
#include "testing/tunnel/transfer_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace tunnel_testing;

namespace {

constexpr uint64_t kMiB = 1 << 20;
// The link: 20 Mbit/s with a 512 KiB drop-tail queue.
constexpr uint64_t kLinkBytesPerSecond = 20'000'000 / 8;
constexpr uint64_t kQueueBytes = 512 * 1024;

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TransferOptions options(double loss, uint32_t rttMs, uint32_t seed)
{
    TransferOptions o;
    o.bytes = 64 * kMiB;
    // Several channels, so the per-channel window does not cap a long round trip.
    o.channels = 4;
    o.limitRate = 800 << 20;
    o.link.randomLoss = loss;
    o.link.oneWayDelayMs = rttMs / 2;
    o.link.rateBytesPerSecond = kLinkBytesPerSecond;
    o.link.queueBytes = kQueueBytes;
    o.link.seed = seed;
    return o;
}

// The end-to-end bench's path without sockets: one channel, 10 ms each way,
// random loss both ways, no bottleneck, the same 64 MiB, and the receiving
// end reporting written chunks early as the client's session loop does. What
// the transport's own rules allow there, the median of three loss patterns.
void protocolCeiling()
{
    for (const double loss : {0.0, 0.01, 0.05, 0.10}) {
        std::vector<double> runs;
        uint64_t resends = 0;
        for (const uint32_t seed : {11u, 12u, 13u}) {
            TransferOptions o;
            o.bytes = 64 * kMiB;
            o.limitRate = 800 << 20;
            o.link.randomLoss = loss;
            o.link.oneWayDelayMs = 10;
            o.link.seed = seed;
            o.receiverEarlyStatusChunks = 16;
            const TransferResult r = runTransfer(o);
            const double seconds = static_cast<double>(r.transferMs) / 1000.0;
            runs.push_back(r.completed ? static_cast<double>(r.bytesDelivered) * 8 / seconds / 1e6 : 0.0);
            resends += r.resends;
        }
        std::sort(runs.begin(), runs.end());
        std::printf("protocol_ceiling loss=%.2f mbps=%.1f (of %.1f %.1f %.1f; %llu resends)\n", loss, runs[1], runs[0],
                    runs[1], runs[2], static_cast<unsigned long long>(resends));
        std::fflush(stdout);
    }
}

} // namespace

int main()
{
    protocolCeiling();
    if (std::getenv("TUNNEL_BENCH_CEILING_ONLY"))
        return 0;
    uint32_t seed = 100;
    for (const uint32_t rtt : {20u, 100u}) {
        for (const double loss : {0.0, 0.01, 0.05, 0.10}) {
            const TransferResult r = runTransfer(options(loss, rtt, ++seed));
            const double seconds = static_cast<double>(r.transferMs) / 1000.0;
            const double share = static_cast<double>(r.bytesDelivered) / seconds / static_cast<double>(kLinkBytesPerSecond);
            std::printf("goodput_loss loss=%.2f rtt_ms=%u share=%.2f\n", loss, rtt, r.completed ? share : 0.0);
            std::printf("  detail loss=%.2f rtt_ms=%u completed=%d longest_stall_ms=%llu resends=%llu rebuilt=%llu "
                        "parity=%llu queue_drops=%llu\n",
                        loss, rtt, r.completed ? 1 : 0, static_cast<unsigned long long>(r.longestStallMs),
                        static_cast<unsigned long long>(r.resends), static_cast<unsigned long long>(r.rebuilt),
                        static_cast<unsigned long long>(r.paritySent),
                        static_cast<unsigned long long>(r.upstream.queueDrops));
            std::fflush(stdout);
        }
    }
    for (const double loss : {0.0, 0.05}) {
        TransferOptions o;
        o.bytes = 256 * kMiB;
        o.link.randomLoss = loss;
        o.link.seed = ++seed;
        const double before = cpuSeconds();
        const TransferResult r = runTransfer(o);
        const double used = cpuSeconds() - before;
        std::printf("cpu_per_mib loss=%.2f ms=%.2f completed=%d\n", loss, used * 1000.0 / 256.0, r.completed ? 1 : 0);
    }
    return 0;
}
