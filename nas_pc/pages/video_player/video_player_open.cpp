#include "nas_pc/pages/video_player/video_player_open.h"

#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_pc/pages/video_player/video_play_list.h"

void openVideoPlayer(const QVariantList &items, int index, bool isPlayPoster, int startSeconds)
{
    // A new list replaces the one a previous player was opened with.
    Locator &locator = Locator::instance();
    locator.remove<VideoPlayList>();
    locator.put(std::make_unique<VideoPlayList>(items, index, isPlayPoster));
    if (Navigator *navigator = Navigator::root())
        navigator->push(QString::fromLatin1(kVideoPlayerRoute), startSeconds);
}
