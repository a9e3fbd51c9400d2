#pragma once

namespace fixture {
class DeviceContent;
}

// What the demo's collection pages show: folders that the owner and Bob
// (U1001) share, a recycle bin with files and folders, and a browsing
// history of pictures and a video. Seeded after the demo files.
void seedDemoCollections(fixture::DeviceContent &content);
