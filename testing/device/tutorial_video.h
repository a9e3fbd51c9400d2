#pragma once

#include <QByteArray>

namespace fixture {

class FakeDevice;

// A short video that the video engine plays (uncompressed YUV4MPEG2, drawn
// by our own code): a colour bar that crosses the picture in two seconds.
QByteArray tutorialVideo();

// A JPEG picture of the video's first frame: the tutorial's cover.
QByteArray tutorialCover();

// Serves them at "/extension/tutorial.y4m" and "/extension/video_first.jpg",
// the addresses that the demo gives the browser extension's video tutorial
// and its cover.
void registerTutorialVideo(FakeDevice &device);

} // namespace fixture
