#pragma once

// The demo owner's photo album: pictures drawn at start-up, with their
// capture times in Exif, backed up by three phones over several years, a
// few of them live photos whose motion part is the test clip. The same on
// every start.
#include <QString>

namespace fixture {
class DeviceContent;
}

// Adds `count` pictures below /Photos/Backup/<phone> of `owner` and the
// phones to the device's terminals.
void seedDemoAlbum(fixture::DeviceContent &content, const QString &owner, int count = 420);

// A drawn picture of a landscape, `width` wide, varied by `seed`.
QByteArray demoAlbumPicture(int seed, int width = 240);
