/*
 * Hands out time from one process-wide clock held in an atomic pointer, so it can be swapped while
 * other threads read it; sleepMs() ignores it and takes real time.
 */
#include "farlink/platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace farlink::platform {
namespace {

class SystemClock final : public Clock
{
public:
    uint32_t tickMs() override
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        // Keeping the low 32 bits makes the tick wrap after about 49.7 days; unsigned subtraction
        // of two ticks still gives any shorter interval correctly.
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
    int64_t secondsNow() override
    {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::seconds>(since).count();
    }
};

SystemClock systemClock;
std::atomic<Clock *> currentClock{&systemClock};

} // namespace

void setClock(Clock *clock)
{
    currentClock.store(clock ? clock : &systemClock);
}

uint32_t tickNow()
{
    return currentClock.load()->tickMs();
}

int64_t secondsNow()
{
    return currentClock.load()->secondsNow();
}

void sleepMs(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace farlink::platform
