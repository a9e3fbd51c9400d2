#pragma once

// Starting the video player from the poster wall: which films a film page
// plays through, where in them it starts, and opening the player page.
#include "nas_core/observable/observable_list.h"
#include "nas_sdk/struct/movie_wall.h"

#include <QWidget>

#include <functional>
#include <vector>

class PosterWallSdk;

namespace poster {

struct PlayList
{
    int start = 0;
    std::vector<SdkFilmsDetailList> films;
};

// The list that holds the film opened from `status`: the opener's whole
// list when it gave one, else the controller's list of that status; none for
// the related films (the page keeps its own copy of them).
ObservableList<SdkFilmsDetailList> *openerList(FilmStatus status, PosterWallSdk &sdk,
                                               ObservableList<SdkFilmsDetailList> *allList);
// The single videos of `list`, starting at the film with `film`'s id, else at the opener's `index`.
PlayList singleVideosFrom(const std::vector<SdkFilmsDetailList> &list, const SdkFilmsDetailList &film, int index);

// Gives the records of `list` with `film`'s id its favourite flag and resume position.
void shareFilmState(ObservableList<SdkFilmsDetailList> &list, const SdkFilmsDetailList &film);
void shareFilmState(std::vector<SdkFilmsDetailList> &list, const SdkFilmsDetailList &film);

// A tap on a watching tile: a series plays its episodes from the episode
// watched; single films play the watched films that are not series. None
// when the watched episode is not among the series' episodes.
std::optional<PlayList> watchingPlayList(const PosterWallSdk &sdk, int position);

// Hands the list to the player controller in poster mode and opens the player page over `from`.
void playFilms(PosterWallSdk &sdk, const PlayList &list, QWidget *from);

// The player page's opener, installed by the application (the page lives
// in the video player's package); unset, playing only prepares the controller.
void setPosterPlayerOpener(std::function<void(QWidget *)> opener);

} // namespace poster
