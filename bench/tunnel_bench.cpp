// Tunnel transport figures on the in-memory link (virtual time): goodput as a
// share of a capped link's rate under loss and delay, with the configured
// rate limit above the link, and CPU time per MiB moved. Reports, asserts nothing.
#include "testing/tunnel/transfer_harness.h"

#include <cstdio>
#include <ctime>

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

} // namespace

int main()
{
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
