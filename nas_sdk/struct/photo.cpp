/*
 * Reads photo entries and play information from their JSON, and hands compressed album data to
 * SdkPhotoAlbum.
 */
#include "nas_sdk/struct/photo.h"

#include "nas_sdk/struct/photo_album.h"

#include <stdexcept>

QString SdkPhotoRemote::title() const
{
    const QString path = absolutePath();
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole path.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QDateTime SdkPhotoRemote::createtime() const
{
    QString text = getString("create_time");
    // Index 10 follows the ten characters of yyyy-MM-dd.
    if (text.size() > 10 && text[10] == u' ')
        text[10] = u'T';
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

SdkPhotoAlbum SdkPhotoRemote::getPhotoListFromSlimAll(const Json &data)
{
    return SdkPhotoAlbum::fromJson(data);
}

SdkPlayInfo::SdkPlayInfo(Json json)
    : SdkObject(std::move(json))
{
    for (const Json &quality : getList("plist")) {
        if (!quality.is_object())
            continue;
        // Each key is a title: {"720P": ["a", "b"]} gives title "720P" and url "b".
        for (const auto &[title, value] : quality.items()) {
            if (!value.is_array())
                continue;
            if (value.size() < 2)
                throw std::out_of_range("play quality \"" + title + "\" has no url");
            m_plist.append(SdkPlayItemInfo(Json{{"title", title}, {"url", value[1]}}));
        }
    }
}
