#pragma once

// The video player as a route over the current page, on the list that the
// registered PlayerSdk holds (set with initPlayer), and its installation as
// the viewer's player of video entries.
#include <functional>

class QWidget;
struct RouteSettings;

inline constexpr auto kVideoPlayerRoute = "/home/videoPlayer";

// `startSeconds` counts only for partner m3u8 films.
void openVideoPlayer(int startSeconds = 0);
// The page of the route; its argument is the start in seconds, or nothing.
QWidget *newVideoPlayerPage(const RouteSettings &settings);
// The viewer's video entries open the player.
void installVideoPlayer();

// Binding the China Mobile cloud drive again once a cloud film's login
// expired and the player went back. The dialog lives in the poster wall,
// so the application installs it; unset, the player only goes back.
void setCloudRebindOpener(std::function<void()> opener);
void openCloudRebind();
