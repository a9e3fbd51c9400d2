/*
 * Holds the decisions behind the film lists as plain functions: which query a list sends, which
 * entries of the answer count, which ids to ask the details of, and how episode counts get onto
 * the details. The loaders call them in that order. Entries, ids and records are matched by
 * position, so a step that reorders or drops one of them breaks the last.
 */
#include "nas_pc/pages/poster/film_list_rules.h"

#include "nas_pc/pages/poster/poster_film_rules.h"

#include <algorithm>

namespace poster {

std::optional<FilmListFilter> tagListFilter(int tagType, const QString &tagName)
{
    // A name wins over the type, which is then not looked at, even if it is out of range.
    if (!tagName.isEmpty())
        return FilmListFilter{.status = 2, .tag = tagName};
    switch (tagType) {
    case 0: return FilmListFilter{.status = 2};
    case 1: return FilmListFilter{.status = 2, .type = 0};
    case 2: return FilmListFilter{.status = 2, .type = 2};
    case 3: return FilmListFilter{.status = 5};
    default: return std::nullopt;
    }
}

std::optional<AllListRequest> allListRequest(int kind)
{
    switch (kind) {
    // The watching list asks for 27 records at a time, not kFilmPageSize, and a page can show
    // fewer films, as records of one series merge.
    case watchingKind: return AllListRequest{27, {.play_history = true}};
    case recentKind: return AllListRequest{kFilmPageSize, {.status = 2}};
    case favoriteKind: return AllListRequest{kFilmPageSize, {.favorite = 1}};
    case recommendKind: return AllListRequest{kFilmPageSize, {.status = 2, .orderby = 1}};
    default: return std::nullopt;
    }
}

std::vector<SdkFilmFilesItem> allListEntries(int kind, const QList<SdkFilmFilesItem> &files)
{
    if (kind == watchingKind)
        return newestFilePerSeries(files);
    std::vector<SdkFilmFilesItem> entries(files.begin(), files.end());
    // The sort is stable, so films with the same creation time keep the device's order.
    if (kind == recentKind)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto &a, const auto &b) { return a.createTime() > b.createTime(); });
    return entries;
}

QList<qint64> listedFileIds(const std::vector<SdkFilmFilesItem> &entries)
{
    QList<qint64> ids;
    for (const SdkFilmFilesItem &entry : entries)
        ids.append(entry.fileId());
    return ids;
}

QList<qint64> allListIds(int kind, const std::vector<SdkFilmFilesItem> &entries)
{
    return kind == watchingKind ? watchingDetailIds(entries) : listedFileIds(entries);
}

std::vector<SdkFilmsDetailList> withSeriesEpisodes(std::vector<SdkFilmsDetailList> records,
                                                   const std::vector<SdkFilmFilesItem> &entries)
{
    // Stops at the shorter of the two lists. A series (type 10) whose entry has episode 12 gets a
    // total_episode of 12; with 0 it keeps what its record holds.
    for (std::size_t i = 0; i < records.size() && i < entries.size(); ++i) {
        const qint64 episode = entries[i].getInt("episode");
        if (records[i].ftype() == 10 && episode > 0)
            records[i].set("total_episode", episode);
    }
    return records;
}

} // namespace poster
