/*
 * Counts down a fixed number of timers in milliseconds, with no thread or callback of its own.
 * Time passes only in elapseTimers(), so a loop has to call it before it asks fireAndRearm() what
 * has run out.
 */
#include "farlink/util/timer_table.h"

#include "farlink/platform/clock.h"

namespace farlink {

TimerTable::TimerTable(int count)
    : m_remaining(count > 0 ? count : 0, kNotArmed)
    , m_intervals(count > 0 ? count : 0, 0)
    , m_lastTick(platform::tickNow())
{
}

void TimerTable::setTimer(int index, uint32_t milliseconds)
{
    if (!valid(index))
        return;
    // Charges the time so far first; otherwise the next update would take it from the new timer
    // too. Last update at 1000, timer of 50 set at 1040: at 1060 it has 30 left, not 0.
    elapseTimers();
    m_remaining[index] = milliseconds;
    m_intervals[index] = milliseconds;
}

void TimerTable::elapseTimers()
{
    const uint32_t now = platform::tickNow();
    const uint32_t elapsed = now - m_lastTick;
    if (elapsed == 0)
        return;
    m_lastTick = now;
    for (uint32_t &left : m_remaining) {
        if (left != kNotArmed)
            left = left > elapsed ? left - elapsed : 0;
    }
}

uint32_t TimerTable::remaining(int index) const
{
    return valid(index) ? m_remaining[index] : kNotArmed;
}

bool TimerTable::fireAndRearm(int index)
{
    if (!valid(index) || m_remaining[index] != 0)
        return false;
    m_remaining[index] = m_intervals[index];
    return true;
}

} // namespace farlink
