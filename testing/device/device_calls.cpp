/*
 * Sets up the fake device's calls by handing the same device to each group's register function in
 * turn.
 */
#include "testing/device/device_calls.h"

namespace fixture {

void registerDeviceCalls(FakeDevice &device)
{
    registerUserCalls(device);
    registerDiskCalls(device);
    registerUserAccountCalls(device);
    registerMemberCalls(device);
    registerNetworkCalls(device);
    registerFileSvrCalls(device);
    // This also fills the device's robot messages, so messages set before registration are
    // replaced.
    registerDoveriCalls(device);
    registerQvCalls(device);
    registerMiscCalls(device);
    registerUnitCalls(device);
    registerFileCalls(device);
    registerMediaCalls(device);
    registerMovieWallCalls(device);
    registerPanCalls(device);
    registerDownloadCalls(device);
    registerSyncCalls(device);
}

} // namespace fixture
