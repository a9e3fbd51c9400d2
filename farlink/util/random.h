#pragma once
#include <cstdint>

namespace farlink {

// Process-wide multiply-with-carry generator, seeded from the tick on first use.
uint32_t nextRandom();

} // namespace farlink
