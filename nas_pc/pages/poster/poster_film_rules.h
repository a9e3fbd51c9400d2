#pragma once

// The poster wall's rules over film records, free of any device call: which
// watching record stands for a series, the quality mark, the tag sets, the
// episode order and the texts of the media information.
#include "nas_sdk/struct/movie_wall.h"

#include <QStringList>

#include <stdexcept>
#include <vector>

namespace poster {

// A time text of the device that is not a date and time.
struct UnreadableTime : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The newest played file of each series and every single film, in the order
// first met: a series keeps the file of the strictly latest update_time.
// Throws UnreadableTime when two files of one series cannot be compared.
std::vector<SdkFilmFilesItem> newestFilePerSeries(const QList<SdkFilmFilesItem> &files);
// The ids to ask the details of: the series id, else the file id.
QList<qint64> watchingDetailIds(const std::vector<SdkFilmFilesItem> &files);

// "4K" or "8K" from the quality tags (type 2), "4K" first; empty otherwise.
QString ultraTagOf(const SdkFilmsDetailList &film);
// The same records with ultra_tag set.
std::vector<SdkFilmsDetailList> withUltraTags(std::vector<SdkFilmsDetailList> films);
QString markImageOf(const QString &ultraTag);

// Genres (type 1) and picture qualities (the four known names, another type),
// each by film count, most first.
std::vector<SdkContentTagListData> genresOf(const QList<SdkContentTagListData> &tags);
std::vector<SdkContentTagListData> qualitiesOf(const QList<SdkContentTagListData> &tags);

// Names of the film's tags of one type, in tag order.
QStringList tagNamesOf(const SdkFilmsDetailList &film, qint64 tagType);

// The episodes of a series reply in episode order, the one played last marked
// recent_play, each with `oriUrl` as ori_url when given.
std::vector<SdkFilmsDetailList> episodesOf(const QList<SdkFilmsDetailList> &records, const QString &oriUrl);
std::vector<SdkFilmsDetailList> seriesEntriesOf(const QList<SdkFilmsDetailList> &records);

// Files sorted by rating, best first, without `fileId`.
QList<qint64> bestRatedIdsWithout(QList<SdkFilmFilesItem> files, qint64 fileId);

// "01:30:09" for 5409.3 seconds; empty for a text that is no number.
QString formatDuration(const QString &seconds);
// A bit rate in bits per second as "8.00 Mb/s" (decimal units); empty for a
// text that is no number.
QString formatBitRate(const QString &bitsPerSecond);
// The extension of a path's file name without the dot; empty without one.
QString fileExtensionOf(const QString &path);

} // namespace poster
