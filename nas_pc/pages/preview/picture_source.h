#pragma once

// Which file of the device a picture view loads: the large thumbnail or the
// full-size file, and the image-cache requests for them. Cache keys name the
// owner and path only, never the session.
#include "nas_core/image/image_cache.h"

#include <QString>

#include <optional>

// Pictures below this size are shown full-size from the start.
inline constexpr qint64 kSmallPictureBytes = 1'024'000;

namespace picture_source {

// A HEIC picture always shows its thumbnail.
bool isHeic(const QString &path);
// GIF and WebP pictures always load whole, so that they move.
bool isAnimated(const QString &path);
// Whether a picture of `size` bytes starts full-size; an unknown size (-1) counts as small.
bool startsFullSize(qint64 size);

// The large thumbnail or the full-size file of `path` in `uname`'s space,
// decoded to cover `size` (device pixels; empty: the full resolution).
ImageRequest thumbnailRequest(const QString &path, const QString &uname, QSize size);
ImageRequest originRequest(const QString &path, const QString &uname, QSize size);
// The small thumbnail of `path` in `uname`'s space.
ImageRequest smallThumbnailRequest(const QString &path, const QString &uname, QSize size);
// A poster-wall picture the device keeps (poster, backdrop, episode still);
// none for an empty path.
std::optional<ImageRequest> movieWallRequest(const QString &file, QSize size);
// A picture at a film's metadata source: https addresses only.
std::optional<ImageRequest> webRequest(const QString &url, QSize size);

} // namespace picture_source
