/*
 * Derives a media item's file name and player paths from its owner and path.
 */
#include "nas_sdk/struct/playable_item.h"

#include <QStringList>

QString PlayableItem::fileName() const
{
    const QString path = absolutePath();
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString PlayableItem::playInfoPath() const
{
    return mediaPath(u"/index.list");
}

QString PlayableItem::stopPath() const
{
    return mediaPath(u"/index.stop");
}

QString PlayableItem::mediaPath(QStringView ending) const
{
    const QString joined = uname() + u'/' + absolutePath() + u'/' + ending.toString();
    // Splitting and rejoining drops doubled and leading slashes: "u1" and "/v/a.mp4" give
    // "u1/v/a.mp4/index.list".
    return joined.split(u'/', Qt::SkipEmptyParts).join(u'/');
}
