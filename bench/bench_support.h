#pragma once

// A main for the benchmark programs against the fake device and portal; they
// start the SDK against the fixture as the tests do (connected_sdk_support.h).
#include "nas_sdk/tests/connected_sdk_support.h"

// The fake device and portal with the SDK started against them, on real time
// and a scripted connection.
std::unique_ptr<fixture::FakeNas> startSdkOnRealTime();

// Runs the benchmarks named on the command line in a home of their own, so that
// logs, preferences and the task database stay out of the user's.
[[noreturn]] void runBenchmarks(int argc, char **argv);
