#pragma once
// The real clock, moved on at a test's word: installed for its lifetime, it
// lets the tunnel library see a silence of any length at once while
// everything else goes on in real time.
#include "farlink/platform/clock.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace tunnel_testing {

class SteppingClock final : public farlink::platform::Clock
{
public:
    SteppingClock() { farlink::platform::setClock(this); }
    ~SteppingClock() override { farlink::platform::setClock(nullptr); }
    SteppingClock(const SteppingClock &) = delete;
    SteppingClock &operator=(const SteppingClock &) = delete;

    uint32_t tickMs() override
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() + m_stepped);
    }
    int64_t secondsNow() override
    {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::seconds>(since).count() + m_stepped / 1000;
    }

    void step(uint32_t milliseconds) { m_stepped += milliseconds; }

private:
    std::atomic<int64_t> m_stepped{0};
};

} // namespace tunnel_testing
