#pragma once

// What the poster wall's film lists ask the device for, page by page, and
// how they read the answer; free of any device call.
#include "nas_sdk/api/movie_wall.h"

#include <optional>
#include <vector>

namespace poster {

// Films to a page of the tag and all-films lists.
inline constexpr qint64 kFilmPageSize = 48;

// The tag list's query: by tag name when there is one, else by content type
// (0 all, 1 movies, 2 TV series, 3 not matched); none for another type.
std::optional<FilmListFilter> tagListFilter(int tagType, const QString &tagName);

// The rows of the home page that the all-films page lists in full, and the
// related films of the film detail page on show; a tag list takes its
// entries as listed.
enum AllListKind { tagListKind = -1, watchingKind = 0, recentKind = 1, favoriteKind = 2, recommendKind = 3, relatedKind = 4 };

struct AllListRequest
{
    qint64 size = kFilmPageSize;
    FilmListFilter filter;
};
// The film list query of a kind; none for a kind the device does not list.
std::optional<AllListRequest> allListRequest(int kind);

// The list entries whose details a page shows, in the order asked: one per
// series for the watching records, the newest first for the recently added,
// as listed otherwise. Throws UnreadableTime like newestFilePerSeries.
std::vector<SdkFilmFilesItem> allListEntries(int kind, const QList<SdkFilmFilesItem> &files);
// The file ids of list entries, in order.
QList<qint64> listedFileIds(const std::vector<SdkFilmFilesItem> &entries);
// The ids to ask the details of: the series id of a watching record, else the file id.
QList<qint64> allListIds(int kind, const std::vector<SdkFilmFilesItem> &entries);

// Each series record takes the episode count of the list entry at its
// position (the device answers the details in the order asked), when that
// count is above 0.
std::vector<SdkFilmsDetailList> withSeriesEpisodes(std::vector<SdkFilmsDetailList> records,
                                                   const std::vector<SdkFilmFilesItem> &entries);

} // namespace poster
