/*
 * Builds the image requests for a picture, each made of an address, a cache key and a target size,
 * and tells from name or byte count how it should be loaded. Key prefixes keep the variants of one
 * file apart: /a.jpg of U1000 is thumbHigh:U1000:/a.jpg, origin:U1000:/a.jpg or
 * thumb:U1000:/a.jpg.
 */
#include "nas_pc/pages/preview/picture_source.h"

#include "nas_core/utils/file_type_utils.h"
#include "nas_sdk/struct/string_extension.h"

namespace picture_source {

bool isHeic(const QString &path)
{
    return FileTypeUtils::getExtension(path).toUpper().contains(QStringLiteral("HEIC"));
}

bool isAnimated(const QString &path)
{
    return FileTypeUtils::isGif(path.toLower());
}

bool startsFullSize(qint64 size)
{
    // Exactly 1,024,000 bytes no longer counts as small.
    return size < kSmallPictureBytes;
}

ImageRequest thumbnailRequest(const QString &path, const QString &uname, QSize size)
{
    return {QUrl(Thumbnail::thumbnailHigh(path, uname)), QStringLiteral("thumbHigh:") + uname + u':' + path, size};
}

ImageRequest originRequest(const QString &path, const QString &uname, QSize size)
{
    return {QUrl(Thumbnail::origin(path, uname)), QStringLiteral("origin:") + uname + u':' + path, size};
}

ImageRequest smallThumbnailRequest(const QString &path, const QString &uname, QSize size)
{
    return {QUrl(Thumbnail::thumbnail(path, uname)), QStringLiteral("thumb:") + uname + u':' + path, size};
}

std::optional<ImageRequest> movieWallRequest(const QString &file, QSize size)
{
    if (file.isEmpty())
        return std::nullopt;
    return ImageRequest{QUrl(Thumbnail::movieWallPosterUrl(file)), QStringLiteral("moviewall:") + file, size};
}

std::optional<ImageRequest> webRequest(const QString &url, QSize size)
{
    const QUrl address(url);
    // Relative, http and hostless addresses yield no request; the key of an accepted one leaves
    // out any user name and password.
    if (!address.isValid() || address.scheme() != u"https" || address.host().isEmpty())
        return std::nullopt;
    return ImageRequest{address, address.toString(QUrl::RemoveUserInfo), size};
}

} // namespace picture_source
