/*
 * Accepts a relative path only when each segment is a plain name: "a/b" becomes "/a/b", while
 * "a/../b", "a//b" and an empty path give nothing.
 */
#include "nas_pc/pages/download/device_path_names.h"

#include <QStringList>

#include <algorithm>

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}

std::optional<QString> plainDevicePath(const QString &relative)
{
    const QStringList segments = relative.split(u'/');
    if (!std::all_of(segments.begin(), segments.end(), isPlainName))
        return std::nullopt;
    return u'/' + segments.join(u'/');
}
