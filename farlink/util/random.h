#pragma once
#include <cstdint>

namespace farlink {

// A number from the system's random source. The session's magic, terminal
// and start numbers are drawn here: a value that followed from the clock
// would let anyone who knows roughly when the client started forge
// datagrams that pass the session's checks.
uint32_t nextRandom();

} // namespace farlink
