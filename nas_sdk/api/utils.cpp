/*
 * Builds device paths by text alone: join makes the part relative, and normalizeUrlPath then
 * resolves the segments.
 */
#include "nas_sdk/api/utils.h"

#include <QStringList>

namespace {

QString normalizeUrlPath(const QString &path)
{
    const bool absolute = path.startsWith(u'/');
    QStringList kept;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            // Above the root, ".." vanishes from an absolute path but stays in a relative one:
            // "/a/../../b" gives "/b", "a/../../b" gives "../b".
            if (!kept.isEmpty() && kept.last() != u"..")
                kept.removeLast();
            else if (!absolute)
                kept.append(part);
            continue;
        }
        kept.append(part);
    }
    const QString joined = (absolute ? QStringLiteral("/") : QString()) + kept.join(u'/');
    return joined.isEmpty() ? QStringLiteral(".") : joined;
}

} // namespace

QString join(const QString &base, const std::optional<QString> &part)
{
    if (!part)
        return normalizeUrlPath(base);
    QString relative = *part;
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    // An empty base adds no slash, so join("", "/a") stays relative: "a".
    return normalizeUrlPath(base.isEmpty() ? relative : base + u'/' + relative);
}
