#pragma once

namespace tunnel_testing {

// How long the loopback peers wait on their sockets when nothing is due, so
// that a stop request is seen quickly.
inline constexpr int kIdlePollMs = 20;

} // namespace tunnel_testing
