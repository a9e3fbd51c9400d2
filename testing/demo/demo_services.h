#pragma once

#include <QString>

namespace fixture {
class FakeDevice;
}

// The demo's device services: both network ports with traffic and the Wi-Fi,
// the Samba service with the owner's account, a membership with days left,
// and the chat robot's messages of every kind with their saved files.
void seedDemoServices(fixture::FakeDevice &device, const QString &owner);
