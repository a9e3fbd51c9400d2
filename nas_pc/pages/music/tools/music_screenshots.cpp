// Renders the music page while a song plays, its playlist and the mini view
// over a page, in both languages and at both window sizes into PNG files,
// signed in to the fake device on loopback. Run it with a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/media/music_play_manager.h"
#include "nas_pc/pages/music/music_mini_view.h"
#include "nas_pc/pages/music/music_player_page.h"
#include "nas_sdk/struct/file_item.h"
#include "testing/device/test_media.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The caller in main reads only the list from this map and passes the start index 1 itself, so
// changing the index here alone has no effect on the shots.
QVariantMap songArguments()
{
    QVariantList list;
    for (const QString &song : fixture::test_media::songNames())
        list.append(QVariant::fromValue(SdkFileItem(nlohmann::ordered_json{
            {"file_name", song.toStdString()},
            {"absolute_path", (fixture::test_media::musicFolder + u'/' + song).toStdString()},
            {"uname", "U1000"}})));
    return {{u"list"_s, list}, {u"index"_s, 1}};
}

// Builds a new page for each shot around the shared manager, so the song plays on from one picture
// to the next.
bool shootPage(MusicPlayManager &manager, const QString &folder, const QString &language, bool playlist)
{
    auto *page = new MusicPlayerPage(manager, QVariant());
    ShotStage stage(page);
    if (playlist)
        page->showPlaylist();
    settle(600);
    return saveShots(stage.window, folder, playlist ? u"music_playlist"_s : u"music_player"_s, language);
}

bool shootMiniView(MusicPlayManager &manager, const QString &folder, const QString &language)
{
    // The mini view is a child of this window and is deleted with it at the end of the function.
    QWidget window;
    window.setObjectName(u"miniHost"_s);
    window.setAttribute(Qt::WA_StyledBackground);
    window.setStyleSheet(u"#miniHost{background:white;}"_s);
    manager.showMiniView.set(true);
    auto *mini = new MusicMiniView(manager, &window);
    window.resize(shotSizes().front());
    window.show();
    // Puts the mini view 40 pixels from the right and bottom edges. The window must have its size
    // by now: at 1200 wide, a view 300 wide would go to x = 860.
    mini->move(window.width() - mini->width() - 40, window.height() - mini->height() - 40);
    settle(600);
    const bool saved = saveShots(window, folder, u"music_mini_view"_s, language);
    // The manager is shared, so the flag is cleared before the next language's page shots.
    manager.showMiniView.set(false);
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    const QString &folder = shots.folder();
    ConnectedSdk &sdk = ConnectedSdk::instance();
    // Without the test songs nothing could play, so the program ends with 1 before signing in or
    // taking a shot.
    if (!fixture::test_media::addTo(sdk.nas().device().content(), u"U1000"_s)) {
        qWarning("%s", qPrintable(fixture::test_media::missingReason()));
        return 1;
    }
    sdk.signIn();
    settle();

    MusicPlayManager &manager = MusicPlayManager::instance();
    // Started once for all the shots; the pause after it gives the song time to begin.
    manager.initPlayerList(1, songArguments().value(u"list"_s).toList());
    settle(800);
    shots.forEachLanguage([&](const QString &language) {
        shots.record(shootPage(manager, folder, language, false));
        shots.record(shootPage(manager, folder, language, true));
        shots.record(shootMiniView(manager, folder, language));
    });
    // The engine is released before main returns. The call is not waited for, so the settle after
    // it gives the release time to run.
    manager.dispose(true);
    settle();
    return shots.finish();
}
