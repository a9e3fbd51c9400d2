/*
 * Chooses what the file views draw for a device entry. Folders get an asset picked from their
 * flags and files the asset of their type, while pictures and videos also carry a request for an
 * image from the device. The request is only described here; whoever draws the entry has to load
 * it and fall back on the asset.
 */
#include "nas_pc/pages/file/file_icon.h"

#include "nas_core/utils/file_type_utils.h"
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/string_extension.h"

namespace {

FileImage folderImage(const SdkFileItem &item)
{
    const bool shared = item.isShared();
    const bool system = item.isSystem();
    // The order of the checks decides the icon: were shared or system tested alone first, the
    // combined asset would not be reached.
    if (system && shared)
        return {QStringLiteral("file/icon_downloaded_and_share")};
    if (item.isDual()) {
        if (shared)
            return {QStringLiteral("file/icon_dual_and_shared")};
        return {system ? QStringLiteral("file/icon_file_system") : QStringLiteral("file/icon_file_dual")};
    }
    if (shared)
        return {QStringLiteral("file/icon_share_file")};
    if (system)
        return {QStringLiteral("file/icon_file_system")};
    if (item.isUSB()) {
        const bool driveOfRoot = item.filePath() == u"/";
        return {driveOfRoot ? QStringLiteral("file/icon_file_usb") : QStringLiteral("file/icon_file_normal"), {}, true};
    }
    return {QStringLiteral("file/icon_file_normal")};
}

// Entries of the recycle bin and the shares name their kind "ftype".
QString kindOf(const SdkFileItem &item)
{
    const QString kind = item.getString("file_type");
    return kind.isEmpty() ? item.getString("ftype") : kind;
}

} // namespace

namespace share {

FileImage getImage(const SdkFileItem &item)
{
    if (!item.isFile())
        return folderImage(item);
    const QString kind = kindOf(item);
    if (kind != u"PIC" && kind != u"VIDEO")
        return {FileTypeUtils::getFileType(item.getString("file_ext_name"))};

    const QString path = item.absolutePath();
    // Animated pictures come whole so that they move; the others as the large thumbnail.
    const bool whole = FileTypeUtils::isGif(path.toLower());
    const QString uname = item.uname();
    ImageRequest picture;
    picture.url = QUrl(whole ? Thumbnail::origin(path, uname) : Thumbnail::thumbnailHigh(path, uname));
    // The prefix tells whole pictures from thumbnails: with uname u, /a/b.gif gets
    // origin:u:/a/b.gif and /a/c.jpg gets thumbHigh:u:/a/c.jpg.
    picture.key = (whole ? QStringLiteral("origin:") : QStringLiteral("thumbHigh:")) + uname + u':' + path;
    picture.size = QSize(kImageSize, kImageSize);
    return {FileTypeUtils::getFileType(FileTypeUtils::getExtension(path).toLower()), picture};
}

} // namespace share
