#include "nas_pc/pages/video_player/video_player_open.h"

#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/router/route_entry.h"
// The viewer's page header needs its picture view complete.
#include "nas_pc/pages/preview/preview_picture_view.h"
#include "nas_pc/pages/preview/preview_page.h"
#include "nas_pc/pages/video_player/media_kit_player_page.h"

namespace {

std::function<void()> &cloudRebindOpener()
{
    static std::function<void()> opener;
    return opener;
}

} // namespace

void openVideoPlayer(int startSeconds)
{
    if (Navigator *navigator = Navigator::root())
        navigator->push(QString::fromLatin1(kVideoPlayerRoute), startSeconds);
}

QWidget *newVideoPlayerPage(const RouteSettings &settings)
{
    // The opener's list; the player's own, empty one when the opener is leaving.
    PlayerSdk::put(Locator::instance());
    return new MediaKitPlayerPage(settings.arguments);
}

void installVideoPlayer()
{
    setPreviewVideoOpener([](PlayerSdk &, qint64 start) { openVideoPlayer(int(start)); });
}

void setCloudRebindOpener(std::function<void()> opener)
{
    cloudRebindOpener() = std::move(opener);
}

void openCloudRebind()
{
    if (cloudRebindOpener())
        cloudRebindOpener()();
}
