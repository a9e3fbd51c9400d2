#pragma once

// Device file operations that the demo keeps running, so that the transfer
// page's file-operation tab has something to follow.
#include <chrono>

#include <QString>

namespace fixture {
class FakeDevice;
}

// Copies the demo's large folder into a new folder of the owner's space as a
// device task that runs for `duration`, its progress moving on the device's
// clock; the copy lands when it ends. Its task id.
QString startLongCopy(fixture::FakeDevice &device, std::chrono::seconds duration);
