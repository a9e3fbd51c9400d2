#pragma once
// The library's time sources: the 32-bit millisecond tick that every
// protocol timer runs on, and the wall clock in seconds. Both come from one
// replaceable clock, so tests can drive the whole transport on virtual time.
#include <cstdint>

namespace farlink::platform {

class Clock
{
public:
    virtual ~Clock() = default;
    // Milliseconds of a monotonic counter, wrapping at 2^32.
    virtual uint32_t tickMs() = 0;
    // Seconds since 1970.
    virtual int64_t secondsNow() = 0;
};

// The process-wide clock; null restores the system clock. The caller keeps
// the clock alive while it is installed.
void setClock(Clock *clock);

uint32_t tickNow();
int64_t secondsNow();

// Real, non-interruptible sleep of the calling thread.
void sleepMs(uint32_t milliseconds);

} // namespace farlink::platform
