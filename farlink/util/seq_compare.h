#pragma once
// Comparisons of sequence numbers and ticks that wrap around.
#include <cstdint>

namespace farlink {

// a is at or after b; the wrap zone is 2^19 wide on either side of 0.
inline bool seqAtOrAfter(uint32_t a, uint32_t b)
{
    constexpr uint32_t kWrapZone = 0x80000;
    if (a > b)
        return static_cast<uint32_t>(b - a) >= kWrapZone;
    return static_cast<uint32_t>(a - b) <= kWrapZone;
}

inline bool tick16AtOrAfter(uint16_t a, uint16_t b)
{
    return static_cast<uint16_t>(a - b) < 0x7FFF;
}

inline uint32_t tickDiff(uint32_t a, uint32_t b)
{
    return a - b;
}

} // namespace farlink
