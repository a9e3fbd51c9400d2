#include "farlink/util/random.h"

#include "farlink/platform/clock.h"

#include <atomic>
#include <mutex>

namespace farlink {
namespace {
// Any non-zero start serves for z.
std::atomic<uint32_t> z{362436069u};
std::atomic<uint32_t> w{0};
std::once_flag seeded;
} // namespace

uint32_t nextRandom()
{
    std::call_once(seeded, [] { w = platform::tickNow(); });
    // Concurrent callers may interleave the two words; that only stirs the values.
    const uint32_t zv = z.load(std::memory_order_relaxed);
    const uint32_t wv = w.load(std::memory_order_relaxed);
    const uint32_t z1 = 36969u * (zv & 0xFFFFu) + (zv >> 16);
    const uint32_t w1 = 18000u * (wv & 0xFFFFu) + (wv >> 16);
    const uint32_t result = (z1 << 16) + w1;
    z.store(z1 + result, std::memory_order_relaxed);
    w.store(w1 * 2u, std::memory_order_relaxed);
    return result;
}

} // namespace farlink
