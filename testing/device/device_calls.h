#pragma once

namespace fixture {

class FakeDevice;

// Adds every device call the fake knows, one registration per call, grouped by
// API group (one source file per group).
void registerDeviceCalls(FakeDevice &device);
void registerUserCalls(FakeDevice &device);
void registerDiskCalls(FakeDevice &device);
void registerUserAccountCalls(FakeDevice &device);
void registerMemberCalls(FakeDevice &device);
void registerNetworkCalls(FakeDevice &device);
void registerMiscCalls(FakeDevice &device);
void registerUnitCalls(FakeDevice &device);
void registerFileCalls(FakeDevice &device);
void registerMediaCalls(FakeDevice &device);
void registerMovieWallCalls(FakeDevice &device);
void registerPanCalls(FakeDevice &device);
void registerDownloadCalls(FakeDevice &device);
void registerSyncCalls(FakeDevice &device);
void registerFileSvrCalls(FakeDevice &device);
void registerDoveriCalls(FakeDevice &device);
void registerQvCalls(FakeDevice &device);

} // namespace fixture
