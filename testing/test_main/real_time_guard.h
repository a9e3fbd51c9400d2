// The real-time guards of the tests that wait on loopback peers and threads: a
// guard only ends a wait that would otherwise hang, and under the sanitizers
// the programs run two to three times slower.
#pragma once

#ifdef __SANITIZE_ADDRESS__
inline constexpr int realTimeGuardFactor = 3;
#else
inline constexpr int realTimeGuardFactor = 1;
#endif
