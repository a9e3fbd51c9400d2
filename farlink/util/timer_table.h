#pragma once
// Countdown timers polled by one thread's loop.
#include <cstdint>
#include <vector>

namespace farlink {

class TimerTable
{
public:
    static constexpr uint32_t kNotArmed = 0xFFFFFFFFu;

    explicit TimerTable(int count);

    // Indices outside the table are ignored.
    void setTimer(int index, uint32_t milliseconds);
    // Charges the time since the last update to every armed timer.
    void elapseTimers();
    uint32_t remaining(int index) const;
    // True once when the timer has run out; it is re-armed with its interval.
    bool fireAndRearm(int index);

private:
    bool valid(int index) const { return index >= 0 && index < static_cast<int>(m_remaining.size()); }

    std::vector<uint32_t> m_remaining;
    std::vector<uint32_t> m_intervals;
    uint32_t m_lastTick;
};

} // namespace farlink
