#pragma once
// A settable clock for the tunnel library: installed for its lifetime, it
// replaces the millisecond tick and the wall clock of the whole process. A
// fixture thread may move it on while the library reads it.
#include "farlink/platform/clock.h"

#include <atomic>
#include <cstdint>

namespace tunnel_testing {

class VirtualClock final : public farlink::platform::Clock
{
public:
    explicit VirtualClock(uint32_t startTick = 1000000, int64_t startSeconds = 1700000000)
        : m_tick(startTick), m_seconds(startSeconds)
    {
        farlink::platform::setClock(this);
    }
    ~VirtualClock() override { farlink::platform::setClock(nullptr); }
    VirtualClock(const VirtualClock &) = delete;
    VirtualClock &operator=(const VirtualClock &) = delete;

    uint32_t tickMs() override { return m_tick; }
    int64_t secondsNow() override { return m_seconds + static_cast<int64_t>(m_elapsed / 1000); }

    // Moves both clocks on; the tick wraps at 2^32 like the real one.
    void advance(uint64_t milliseconds)
    {
        m_tick += static_cast<uint32_t>(milliseconds);
        m_elapsed += milliseconds;
    }
    uint64_t elapsedMs() const { return m_elapsed; }

private:
    std::atomic<uint32_t> m_tick;
    const int64_t m_seconds;
    std::atomic<uint64_t> m_elapsed{0};
};

} // namespace tunnel_testing
