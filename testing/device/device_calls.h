#pragma once

namespace fixture {

class FakeDevice;

// Adds every device call the fake knows, one registration per call, grouped by
// API group (one source file per group).
void registerDeviceCalls(FakeDevice &device);
void registerUserCalls(FakeDevice &device);
void registerDiskCalls(FakeDevice &device);

} // namespace fixture
