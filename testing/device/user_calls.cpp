#include "testing/device/device_calls.h"
#include "testing/device/fake_device.h"

namespace fixture {

void registerUserCalls(FakeDevice &device)
{
    // The probe: answers only when the session is valid on this device.
    device.on("GET", QStringLiteral("user"), QStringLiteral("isHomeNas"),
              [](const DeviceCall &) { return HttpResponse::success(); });
}

} // namespace fixture
