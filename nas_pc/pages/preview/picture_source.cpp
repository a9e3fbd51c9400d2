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

} // namespace picture_source
