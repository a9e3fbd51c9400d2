#pragma once

// Opening the video player over the current page: `items` (device records or,
// in poster mode, poster-wall films in QVariants) become the player's list,
// played from `index`. `startSeconds` counts only for partner m3u8 films.
#include <QVariantList>

inline constexpr auto kVideoPlayerRoute = "/home/videoPlayer";

void openVideoPlayer(const QVariantList &items, int index, bool isPlayPoster = false, int startSeconds = 0);
