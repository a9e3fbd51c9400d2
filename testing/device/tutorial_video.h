#pragma once

#include <QByteArray>

namespace fixture {

class FakeDevice;

// A short video that the video engine plays (uncompressed YUV4MPEG2, drawn
// by our own code): a colour bar that crosses the picture in two seconds.
QByteArray tutorialVideo();

// Serves it at "/extension/tutorial.y4m", the address that the demo gives the
// browser extension's video tutorial.
void registerTutorialVideo(FakeDevice &device);

} // namespace fixture
