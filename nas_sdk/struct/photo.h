#pragma once

// Models of the photo album and of media playback.
#include "nas_sdk/struct/object.h"
#include "nas_sdk/struct/playable_item.h"

#include <QDateTime>
#include <QList>

#include <chrono>

class SdkPhotoAlbum;

// One picture or video of the album.
class SdkPhotoRemote : public SdkObject, public PlayableItem
{
public:
    using SdkObject::SdkObject;

    QString absolutePath() const override { return getString("absolute_path"); }
    QString title() const; // the file name: the last segment of the path
    // "create_time" read as an ISO 8601 date and time (a blank may stand for
    // the "T"); an invalid QDateTime when it is missing or does not parse.
    QDateTime createtime() const;
    std::chrono::seconds duration() const { return std::chrono::seconds(getInt("duration")); }
    FileTypes fileType() const override { return FileTypes::from(getString("file_type")); }
    bool livp() const override { return getBool("has_livp"); }
    QString uname() const override { return getString("uname"); } // the album reply carries no owner

    // The album reader: expands the compressed arrays of a getAlbumSlimAll
    // reply's data. Throws (std::out_of_range, JsonTypeError) for malformed
    // arrays; null reads as an empty album.
    static SdkPhotoAlbum getPhotoListFromSlimAll(const Json &data);
};

// One quality in which the device offers a media file.
class SdkPlayItemInfo : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString title() const { return getString("title"); } // "0P", "原画", "720P", ...
    QString url() const { return getString("url"); }     // the query suffix for the play URL
    QString absolutePath() const { return getString("absolute_path"); }
};

// The play information of one media file. The reply's "info" is not read.
class SdkPlayInfo : public SdkObject
{
public:
    SdkPlayInfo() = default;
    // Throws std::out_of_range for a quality array with fewer than two elements.
    explicit SdkPlayInfo(Json json);

    const QList<SdkPlayItemInfo> &plist() const { return m_plist; }

private:
    QList<SdkPlayItemInfo> m_plist;
};
