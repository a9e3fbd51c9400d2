/*
 * Rewrites paths by splitting them at "/", treating the parts and joining them again.
 */
#include "nas_sdk/util/string_path.h"

#include <QDir>
#include <QStringList>
#include <QUrl>

namespace Path {

QString requestSafe(const QString &path)
{
    // Empty segments are kept, so leading, trailing and doubled slashes survive: "/a b//c" becomes
    // "/a%20b//c".
    QStringList segments = path.split(u'/');
    for (QString &segment : segments)
        segment = QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return segments.join(u'/');
}

QString platformToPosix(const QString &path)
{
    const QString portable = QDir::fromNativeSeparators(path);
    // The split below drops the empty part before a leading "/", so the root is put back
    // separately.
    const QString root = portable.startsWith(u'/') ? QStringLiteral("/") : QString();
    return root + portable.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

} // namespace Path
