#pragma once

// The real media that scripts/make-test-media makes with ffmpeg in the build
// folder: three tagged MP3s with a cover, a short video with two audio tracks
// and a subtitle track, the video's HLS renditions in two qualities, and a
// still of each video (the device's thumbnail of it).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fixture {

class DeviceContent;

namespace test_media {

inline const QString musicFolder = QStringLiteral("/Music");
inline const QString videoFolder = QStringLiteral("/Videos");
inline const QString clipName = QStringLiteral("Sample clip.mkv");
// 1080p, 6 s, two audio tracks: the player's figures.
inline const QString fullHdClipName = QStringLiteral("Sample 1080p.mkv");

inline constexpr int clipSeconds = 4;

// The song files, in the order they are listed.
QStringList songNames();
// The bytes of a song; empty when the media are missing.
QByteArray songBytes(const QString &song);
// A song's length in whole seconds.
int songSeconds(const QString &song);
// The bytes of the short video; empty when the media are missing.
QByteArray clipBytes();
// The device's still of the short video, for every copy of it in content.
void addClipStillTo(DeviceContent &content);
// Whether every file is there; when not, the reason a test prints as it skips.
bool available();
QString missingReason();

// Puts the songs into owner's musicFolder and the clip with its renditions
// into owner's videoFolder (folders made when missing). False, and nothing
// added, when the media are missing.
bool addTo(DeviceContent &content, const QString &owner);

// Puts the 1080p video into owner's videoFolder; false when it is missing.
bool addFullHdClipTo(DeviceContent &content, const QString &owner);

} // namespace test_media

} // namespace fixture
