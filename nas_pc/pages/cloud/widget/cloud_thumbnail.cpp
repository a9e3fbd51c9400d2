/*
 * Turns a listing entry into a cached image request, or into nothing when it is a folder or its
 * thumbnail is no http(s) address with a host.
 */
#include "nas_pc/pages/cloud/widget/cloud_thumbnail.h"

std::optional<ImageRequest> cloudThumbnailRequest(const SdkPanListData &entry, const QString &panType, QSize size)
{
    if (entry.isFolder())
        return std::nullopt;
    const QUrl address(entry.thumbnail());
    // QUrl keeps the scheme in lower case, so an address written with HTTPS passes too.
    const bool web = address.scheme() == u"https" || address.scheme() == u"http";
    if (!address.isValid() || !web || address.host().isEmpty())
        return std::nullopt;
    return ImageRequest{address, QStringLiteral("cloud/") + panType + u'/' + entry.getString("fs_id"), size};
}
