#pragma once

// Models of the movie library (the poster wall): film lists and records,
// images, tags, media metadata and scrape sources.
#include "nas_sdk/struct/object.h"

#include <QList>

// One film entry of a film list. Pages also read "pack_id" by key (below 1: no pack).
class SdkFilmFilesItem : public SdkObject
{
public:
    using SdkObject::SdkObject;

    qint64 fileId() const { return getInt("file_id"); }
    QString absolutePath() const { return getString("absolute_path"); }
    qint64 ftype() const { return getInt("ftype"); } // 10 marks a pack of episodes
    QString createTime() const { return getString("create_time"); }
    QString updateTime() const { return getString("update_time"); }
    double vote_average() const;

    // Every element, in order; one that is not an object gives an empty entry.
    static QList<SdkFilmFilesItem> getFileList(Json json);
};

// One page of matching films.
class SdkFilmData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QList<SdkFilmFilesItem> files() const { return SdkFilmFilesItem::getFileList(getList("files")); }
    qint64 tcount() const { return getInt("tcount"); }
};

// One poster or backdrop image.
class SdkFilmDetailImages : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString file() const { return getString("file"); } // a path on the device
    QString url() const { return getString("url"); }
    // The image at its source, used when file is empty; only http and https addresses.
    QString oriUrl() const;

    static QList<SdkFilmDetailImages> getImages(Json json);
};

class SdkFilmDetailTags : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString name() const { return getString("name"); }
    qint64 tagType() const { return getInt("tagType"); }

    static QList<SdkFilmDetailTags> getTags(Json json);
};

// The full record of one film or episode. Pages also read "tags" (through
// SdkFilmDetailTags::getTags) and "scrape_source" by key.
class SdkFilmsDetailList : public SdkObject
{
public:
    using SdkObject::SdkObject;

    qint64 file_id() const { return getInt("file_id"); }
    qint64 taskId() const { return getInt("taskId"); }
    QString absolutePath() const { return getString("absolute_path"); }
    QString name() const { return getString("name"); }
    QString title() const { return getString("title"); }
    QString overview() const { return getString("overview"); }
    QString release_year() const { return getString("release_year"); }
    const Json &director() const { return getList("director"); }
    const Json &cast() const { return getList("cast"); }
    double vote_average() const;
    qint64 ftype() const { return getInt("ftype"); } // 10 marks a pack
    qint64 pack_id() const { return getInt("pack_id"); }
    qint64 episode() const { return getInt("episode"); }
    qint64 episode_count() const { return getInt("episode_count"); }
    qint64 totalEpisode() const { return getInt("total_episode"); }
    qint64 duration() const { return getInt("duration"); }
    qint64 playPos() const { return getInt("play_pos"); }
    QString play_time() const { return getString("play_time"); }
    qint64 favorite() const { return getInt("favorite"); } // 0 when not a favourite
    void setFavorite(qint64 favorite) { set("favorite", favorite); }
    bool hasRecentPlay() const { return getBool("recent_play"); }
    void setHasRecentPlay() { set("recent_play", true); }
    QList<SdkFilmDetailImages> poster() const { return SdkFilmDetailImages::getImages(getList("poster")); }
    QList<SdkFilmDetailImages> backdrop() const { return SdkFilmDetailImages::getImages(getList("backdrop")); }
    QString thumbnail() const { return getString("thumbnail"); }
    QString oriUrl() const; // only http and https addresses
    QString ultraTag() const { return getString("ultra_tag"); }
    QString storageType() const { return getString("storage_type"); } // "local" or "Mobile139"
    QString fsId() const { return getString("fs_id"); }

    static QList<SdkFilmsDetailList> getFilmsDetailList(Json json);
};

// One tag of the library with its film count.
class SdkContentTagListData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    qint64 id() const { return getInt("id"); }
    QString name() const { return getString("name"); }
    qint64 type() const { return getInt("type"); } // 1 for genres
    qint64 count() const { return getInt("count"); }

    static QList<SdkContentTagListData> getTagList(Json json);
};

class SdkFormatTags : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString language() const { return getString("language"); }
    QString title() const { return getString("title"); }
};

// One stream of a media file.
class SdkMetaSteamsItem : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString codec_type() const { return getString("codec_type"); }
    QString codec_name() const { return getString("codec_name"); }
    QString codec_long_name() const { return getString("codec_long_name"); }
    qint64 width() const { return getInt("width"); }
    qint64 height() const { return getInt("height"); }
    qint64 level() const { return getInt("level"); }
    QString bits_per_raw_sample() const { return getString("bits_per_raw_sample"); }
    QString color_space() const { return getString("color_space"); }
    QString sample_rate() const { return getString("sample_rate"); }
    QString channel_layout() const { return getString("channel_layout"); }
    SdkFormatTags tags() const { return SdkFormatTags(getMap("tags")); }

    static QList<SdkMetaSteamsItem> getStreams(Json json);
};

// The container of a media file; the values stay the device's texts.
class SdkMetaFormat : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString format_name() const { return getString("format_name"); }
    QString duration() const { return getString("duration"); }
    QString bit_rate() const { return getString("bit_rate"); }
};

class SdkMetaData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    SdkMetaFormat format() const { return SdkMetaFormat(getMap("format")); }
    QList<SdkMetaSteamsItem> streams() const { return SdkMetaSteamsItem::getStreams(getList("streams")); }
};

// Media metadata of one file.
class SdkFilmMetaData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    SdkMetaData metadata() const { return SdkMetaData(getMap("metadata")); }
    const Json &tags() const { return getList("tags"); }
};

// Progress of a running scrape.
class SdkScrapeDetail : public SdkObject
{
public:
    using SdkObject::SdkObject;

    qint64 progress() const { return getInt("progress"); }
    QString currentFile() const { return getString("currentFile"); }
    qint64 index() const { return getInt("index"); }
    qint64 total() const { return getInt("total"); }
};

// One scrape source with the state of its scrape task.
class SdkScrapeListData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    qint64 taskId() const { return getInt("task_id"); }
    QString absolute_path() const { return getString("absolute_path"); }
    QString name() const { return getString("name"); }
    qint64 status() const { return getInt("status"); } // 0 scanning, 1 scraping, 5 failed
    QString storageType() const { return getString("storage_type"); }
    QString storageUser() const { return getString("storage_user"); }
    qint64 video_count() const { return getInt("video_count"); }
    qint64 scrape_count() const { return getInt("scrape_count"); }
    SdkScrapeDetail detail() const { return SdkScrapeDetail(getMap("detail")); }

    static QList<SdkScrapeListData> getScrapeListList(Json json);
};

// Reply of NasPoster::startScrape; callers test only the envelope.
class SdkStartScrapeData : public SdkObject
{
public:
    using SdkObject::SdkObject;
};

// Which film list of the poster wall a film page was opened from.
class FilmStatus
{
public:
    enum Value { watching, recent, favorite, recommend, related, allFilm };

    constexpr FilmStatus(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString toString() const; // "FilmStatus.recent"

private:
    Value m_value;
};
