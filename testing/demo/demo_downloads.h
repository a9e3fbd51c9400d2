#pragma once

namespace fixture {
class FakeDevice;
}

// The demo's device downloads: aria2 tasks in every state (the active ones
// moving on the device's clock) and m3u8 captures, running and finished.
void seedDemoDownloads(fixture::FakeDevice &device);
