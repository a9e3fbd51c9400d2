#pragma once

namespace fixture {
class DeviceContent;
}

// The demo owner's folder tree: a few levels of documents, pictures, music
// and videos of every type the file icons know, archives to extract, a
// folder of 5,000 entries, and a USB drive. The same on every start.
void seedDemoFiles(fixture::DeviceContent &content);
