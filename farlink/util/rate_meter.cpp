/*
 * Keeps a ring of time slots, each holding the running total up to its end, so the sum of a window
 * is one subtraction of two slots. Both public calls first bring the ring up to the given tick
 * with advance(); the private helpers take no lock themselves.
 */
#include "farlink/util/rate_meter.h"

#include <algorithm>

namespace farlink {

RateMeter::RateMeter(uint32_t slotLengthMs, int slotCount, bool useLock)
    : m_slotLength(std::max<uint32_t>(slotLengthMs, 1))
    , m_slots(static_cast<size_t>(std::max(slotCount, 2)))
    , m_useLock(useLock)
{
}

uint64_t RateMeter::extend(uint32_t tick)
{
    if (!m_started) {
        m_started = true;
        m_lastTick = tick;
        m_lastTime = tick;
    }
    // Time never goes backwards for a meter: an older tick counts as the latest one.
    if (static_cast<int32_t>(tick - m_lastTick) < 0)
        return m_lastTime;
    // Unsigned subtraction carries the step over the wrap: going from 0xFFFFFFF0 to 0x10 adds 32.
    m_lastTime += static_cast<uint32_t>(tick - m_lastTick);
    m_lastTick = tick;
    return m_lastTime;
}

uint64_t RateMeter::advance(uint32_t tick)
{
    uint64_t time = extend(tick);
    if (time < m_currentStart)
        time = m_currentStart;
    // Slots that saw nothing repeat the last running total.
    const uint32_t carry = m_slots[slotIndex(m_currentStart)].total;
    const uint64_t start = time - time % m_slotLength;
    for (size_t j = 0; j < m_slots.size() && j * m_slotLength <= start; ++j) {
        const uint64_t t = start - j * m_slotLength;
        if (t == m_currentStart)
            break;
        m_slots[slotIndex(t)] = Slot{t, carry};
    }
    return time;
}

void RateMeter::addSample(uint32_t tick, uint32_t amount)
{
    std::unique_lock guard(m_lock, std::defer_lock);
    if (m_useLock)
        guard.lock();
    const uint64_t time = advance(tick);
    m_slots[slotIndex(time)].total += amount;
    // Moved only after advance(), which reads the old start to know how far back to fill.
    m_currentStart = time - time % m_slotLength;
}

int32_t RateMeter::windowTotal(uint32_t tick)
{
    std::unique_lock guard(m_lock, std::defer_lock);
    if (m_useLock)
        guard.lock();
    const size_t current = slotIndex(advance(tick));
    // With 10 slots of 100 ms, tick 1234 is in slot 2 and the oldest is slot 3, whose total ends
    // at 399; the difference covers 400 to 1234.
    const size_t oldest = (current + 1) % m_slots.size();
    return static_cast<int32_t>(m_slots[current].total - m_slots[oldest].total);
}

} // namespace farlink
