#pragma once

// The panels of the media information: a heading, then lines of a label and
// its value, in the UI's language. Durations are the container's; bit rates
// show as rates.
#include "nas_sdk/struct/movie_wall.h"

#include <QStringList>

#include <vector>

namespace poster {

// Each panel as its heading and its lines.
QStringList generalLines(const SdkMetaFormat &format, int videoCount, int audioCount, const QString &extension);
QStringList videoLines(const SdkMetaSteamsItem &video, const SdkMetaFormat &format, const QStringList &hdrFormats);
QStringList audioLines(const SdkMetaSteamsItem &audio, const SdkMetaFormat &format);

} // namespace poster
