#pragma once

#include <QString>

namespace fixture {
class FakeDevice;
}

// The demo's sync folders: "/Photos" sent to the second device, "/Studio
// projects" received from it (copying on the device's clock), folders with
// long names not yet joined, paused and missing from the disk, and a folder
// the second device offers for joining; its read-only key.
QString seedDemoSync(fixture::FakeDevice &device);
