#pragma once

// The lines of the media information panels: a fixed English label and its
// value. Durations are the container's; bit rates show as rates.
#include "nas_sdk/struct/movie_wall.h"

#include <QStringList>

#include <vector>

namespace poster {

QStringList generalLines(const SdkMetaFormat &format, int videoCount, int audioCount, const QString &extension);
QStringList videoLines(const SdkMetaSteamsItem &video, const SdkMetaFormat &format, const QStringList &hdrFormats);
QStringList audioLines(const SdkMetaSteamsItem &audio, const SdkMetaFormat &format);

} // namespace poster
