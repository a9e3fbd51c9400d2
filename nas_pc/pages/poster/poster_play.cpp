/*
 * Works out what the player should play from the poster wall, hands it over, and copies a film's
 * changed state back into the lists that show it. singleVideosFrom() and watchingPlayList() each
 * build a PlayList, which playFilms() gives to the player controller before it opens the page. The
 * opener is held in one process-wide slot that setPosterPlayerOpener() fills. The wall's lists are
 * read from PosterWallSdk, so they must be loaded before a play list is built from them.
 */
#include "nas_pc/pages/poster/poster_play.h"

#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_pc/pages/preview/player_sdk.h"

namespace poster {

namespace {

// Created on first use, so setting the opener does not depend on the order in which static objects
// are initialised.
std::function<void(QWidget *)> &playerOpener()
{
    static std::function<void(QWidget *)> opener;
    return opener;
}

} // namespace

ObservableList<SdkFilmsDetailList> *openerList(FilmStatus status, PosterWallSdk &sdk,
                                               ObservableList<SdkFilmsDetailList> *allList)
{
    // The opener's own list wins over any status, related films included.
    if (allList)
        return allList;
    switch (status) {
    case FilmStatus::watching: return &sdk.watchingRecordList;
    case FilmStatus::recent: return &sdk.recentAddFilmList;
    case FilmStatus::favorite: return &sdk.favoriteList;
    case FilmStatus::recommend: return &sdk.recommendList;
    case FilmStatus::related: return nullptr;
    case FilmStatus::allFilm: return &sdk.allList;
    }
    return nullptr;
}

PlayList singleVideosFrom(const std::vector<SdkFilmsDetailList> &list, const SdkFilmsDetailList &film, int index)
{
    PlayList play{index, {}};
    for (const SdkFilmsDetailList &record : list)
        if (record.ftype() == 2)
            play.films.push_back(record);
    // The page's record changes while it is shown (favourite, resume position): the id names the film.
    const qint64 id = film.file_id();
    const auto found = std::find_if(play.films.begin(), play.films.end(), [id](const auto &r) { return r.file_id() == id; });
    // With records 5 (video), 6 (series) and 7 (video), opening film 7 leaves 5 and 7 and sets
    // start to 1, whatever index was.
    if (found != play.films.end())
        play.start = int(found - play.films.begin());
    return play;
}

namespace {

// `record` with `film`'s favourite flag and resume position; none when it is
// another film or has them already.
std::optional<SdkFilmsDetailList> withFilmState(const SdkFilmsDetailList &record, const SdkFilmsDetailList &film)
{
    if (record.file_id() != film.file_id() || (record.favorite() == film.favorite() && record.playPos() == film.playPos()))
        return std::nullopt;
    // Changes a copy, so the caller decides how the new record gets into its list.
    SdkFilmsDetailList updated = record;
    updated.setFavorite(film.favorite());
    updated.set("play_pos", film.playPos());
    return updated;
}

} // namespace

void shareFilmState(ObservableList<SdkFilmsDetailList> &list, const SdkFilmsDetailList &film)
{
    // Goes through the whole list, so a film listed twice is updated in both places.
    for (int i = 0; i < list.size(); ++i)
        if (std::optional<SdkFilmsDetailList> updated = withFilmState(list.at(i), film))
            list.replace(i, std::move(*updated));
}

void shareFilmState(std::vector<SdkFilmsDetailList> &list, const SdkFilmsDetailList &film)
{
    for (SdkFilmsDetailList &record : list)
        if (std::optional<SdkFilmsDetailList> updated = withFilmState(record, film))
            record = std::move(*updated);
}

std::optional<PlayList> watchingPlayList(const PosterWallSdk &sdk, int position)
{
    const auto &watched = sdk.watchingRecordList.items();
    if (position < 0 || position >= int(watched.size()))
        return std::nullopt;
    const SdkFilmsDetailList &record = watched[std::size_t(position)];
    if (record.ftype() == 10) {
        if (position >= int(sdk.watchingRecordFiles.size()))
            return std::nullopt;
        // The tile's position is used in watchingRecordFiles too, which names the episode watched.
        const qint64 episode = sdk.watchingRecordFiles[std::size_t(position)].getInt("episode");
        // getPackInfoList() must have loaded this series' episodes before, or the search finds
        // nothing.
        const auto &episodes = sdk.packInfoList.items();
        const auto found = std::find_if(episodes.begin(), episodes.end(),
                                        [episode](const auto &e) { return e.episode() == episode; });
        if (found == episodes.end())
            return std::nullopt;
        return PlayList{int(found - episodes.begin()), episodes};
    }
    PlayList play;
    for (const SdkFilmsDetailList &w : watched) {
        if (w.ftype() == 10)
            continue;
        // start counts only the films kept so far: for a series, A and B, a tap on B at position 2
        // gives start 1.
        if (w == record)
            play.start = int(play.films.size());
        SdkFilmsDetailList copy;
        for (const char *key : {"absolute_path", "play_pos", "storage_type", "fs_id", "scrape_source", "duration"})
            copy.set(key, w.get(key));
        copy.set("name", (w.title().isEmpty() ? w.name() : w.title()).toStdString());
        const qint64 packId = w.pack_id();
        // A pack id of 0 or -1 means no pack. With pack 40 and file 7 the entry gets id 40; with
        // pack 0 it gets 7.
        const qint64 fileId = packId != 0 && packId != -1 ? packId : w.file_id();
        copy.set("file_id", fileId);
        const auto owner = std::find_if(watched.begin(), watched.end(), [fileId](const auto &r) { return r.file_id() == fileId; });
        // The poster comes from the watched record carrying that id; the thumbnail is empty if it
        // has no poster and stays unset if no such record exists.
        if (owner != watched.end())
            copy.set("thumbnail", owner->poster().isEmpty() ? std::string() : owner->poster().first().file().toStdString());
        play.films.push_back(std::move(copy));
    }
    return play;
}

void playFilms(PosterWallSdk &sdk, const PlayList &list, QWidget *from)
{
    if (sdk.playerSdk) {
        // The controller is prepared first, so the page finds its list when it opens.
        sdk.playerSdk->tempPlayerPosterIndex = list.start;
        sdk.playerSdk->initPlayer(list.start, std::vector<PlayerItem>(list.films.begin(), list.films.end()), true);
    }
    if (playerOpener())
        playerOpener()(from);
}

void setPosterPlayerOpener(std::function<void(QWidget *)> opener)
{
    playerOpener() = std::move(opener);
}

} // namespace poster
