#pragma once
// Sums amounts over a sliding window of time slots.
#include <cstdint>
#include <mutex>
#include <vector>

namespace farlink {

class RateMeter
{
public:
    RateMeter(uint32_t slotLengthMs, int slotCount, bool useLock);

    void addSample(uint32_t tick, uint32_t amount);
    // Amounts of the current slot and the slotCount - 2 slots before it.
    int32_t windowTotal(uint32_t tick);

private:
    struct Slot
    {
        uint64_t start = 0;
        uint32_t total = 0;
    };

    // The tick on a 64-bit time line that does not wrap, so slots stay in
    // step when the 32-bit tick wraps at 2^32.
    uint64_t extend(uint32_t tick);
    uint64_t advance(uint32_t tick);
    size_t slotIndex(uint64_t time) const { return (time / m_slotLength) % m_slots.size(); }

    uint32_t m_slotLength;
    std::vector<Slot> m_slots;
    uint64_t m_currentStart = 0;
    bool m_started = false;
    uint32_t m_lastTick = 0;
    uint64_t m_lastTime = 0;
    std::mutex m_lock;
    bool m_useLock;
};

} // namespace farlink
