#pragma once

// The demo's device file operations: those the user starts take a moment,
// so that their progress can be seen, and a long copy runs when the console
// asks for one, for the transfer page's file-operation tab.
#include <chrono>

#include <QString>

namespace fixture {
class FakeDevice;
}

// Copies the demo's large folder into a new folder of the owner's space as a
// device task that runs for `duration`, its progress moving on the device's
// clock; the copy lands when it ends. Its task id.
QString startLongCopy(fixture::FakeDevice &device, std::chrono::seconds duration);

// Operations started by the user run for 2 s. None runs from the start: the
// side menu's task entry spins while one runs, and would spin with nothing
// that the user started.
void seedDemoOperations(fixture::FakeDevice &device);
