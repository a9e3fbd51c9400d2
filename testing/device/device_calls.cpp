#include "testing/device/device_calls.h"

namespace fixture {

void registerDeviceCalls(FakeDevice &device)
{
    registerUserCalls(device);
    registerDiskCalls(device);
}

} // namespace fixture
