// Renders the video player while the fake device's clip plays (headless the
// picture stays black under the controls), with its audio-track panel, the
// subtitle-file picker, the stream-link note, the episode list with its
// pictures and the error of a missing file, in both languages and at both
// window sizes into PNG files. Run it with a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/utils/sp_util.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_pc/pages/video_player/media_kit_player_page.h"
#include "nas_pc/pages/video_player/player_kit_state.h"
#include "nas_pc/pages/video_player/spu_select.h"
#include "nas_pc/pages/video_player/stream_link_dialog.h"
#include "nas_pc/pages/video_player/track_select.h"
#include "nas_sdk/struct/strategy_model.h"
#include "testing/device/test_media.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The order matters: shoot() uses the value as an index into its table of file names, so a new
// entry needs its name at the same place there.
enum class Shot { playing, audioTracks, subtitleFiles, streamLink, episodes, missingFile };

SdkFileItem videoItem(const QString &path)
{
    return SdkFileItem(nlohmann::ordered_json{{"file_name", path.section(u'/', -1).toStdString()},
                                              {"absolute_path", path.toStdString()},
                                              {"file_type", "VIDEO"},
                                              {"uname", "U1000"}});
}

// A still of an episode: a dusk sky over a dark shore, in the colours of `hue`.
QByteArray episodeStill(int hue)
{
    QImage image(320, 180, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor::fromHsv(hue, 160, 110));
    // The modulo keeps the shifted hue within the 0 to 359 that fromHsv accepts; a hue of 340
    // would give 10.
    sky.setColorAt(1, QColor::fromHsv((hue + 30) % 360, 120, 230));
    painter.fillRect(image.rect(), sky);
    painter.fillRect(QRect(0, 130, 320, 50), QColor::fromHsv(hue, 80, 50));
    // Painting has to be finished before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// The clip, then episodes of a series: most with a still, the last without
// any picture (the default icon).
std::vector<PlayerItem> episodeList(const PlayerItem &clip)
{
    std::vector<PlayerItem> items{clip};
    // Gives episodes 2 to 6, with entry 1 being the clip itself. They carry no file path, which is
    // enough because they are listed and not played.
    for (int episode = 2; episode <= 6; ++episode) {
        nlohmann::ordered_json film{{"title", u"The Long Harbour · Episode %1"_s.arg(episode).toStdString()}, {"ftype", 2}};
        // The number in the thumbnail path has to match the pictures that main() adds for episodes
        // 2 to 5; episode 6 gets no thumbnail field.
        if (episode < 6)
            film["thumbnail"] = u"/%1/thumbnail/%2.jpg"_s.arg(fixture::FilmLibrary::pictureSpace).arg(episode).toStdString();
        items.push_back(SdkFilmsDetailList(film));
    }
    return items;
}

// Takes one picture set from a fresh window: registers the list, builds the page on it, opens the
// panel asked for and saves. The result of saveShots goes back to main(), which records it.
bool shoot(Shot shot, const QString &folder, const QString &language)
{
    const QString clip = fixture::test_media::videoFolder + u'/' + fixture::test_media::clipName;
    const PlayerItem first = videoItem(shot == Shot::missingFile ? u"/Videos/Missing film.mkv"_s : clip);
    // Has to be registered before the page is built. The list replaces that of the previous shot.
    PlayerSdk::put(Locator::instance()).initPlayer(0, shot == Shot::episodes ? episodeList(first) : std::vector{first});
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Owned by the window through its parent, like the page once the layout has taken it, so both
    // go when the window leaves scope.
    new DialogHost(&window);
    auto *page = new MediaKitPlayerPage;
    layout->addWidget(page);
    window.resize(shotSizes().front());
    window.show();
    settle(1500);
    // Pausing holds the clip at one position while the panels open and the pictures are saved. The
    // missing file has nothing to pause.
    if (shot != Shot::missingFile)
        page->state().pause();
    if (shot == Shot::audioTracks)
        showAudioTrackSelect(page->state(), page);
    if (shot == Shot::subtitleFiles)
        showSpuSelect(page->state(), page);
    if (shot == Shot::streamLink)
        DialogPlayerStreamLinkWidget::show(page);
    if (shot == Shot::episodes)
        page->episodesButton()->click();
    // Gives the panel or dialog just opened time to load and draw itself before the window is
    // saved.
    settle(600);
    // In the order of Shot; the lookup below has no check of its own.
    static const char *const names[] = {"video_player",      "video_audio_tracks", "video_subtitle_files",
                                        "video_stream_link", "video_episodes",     "video_error"};
    return saveShots(window, folder, QString::fromLatin1(names[int(shot)]), language);
}

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    const QString &folder = shots.folder();
    ConnectedSdk &sdk = ConnectedSdk::instance();
    // Without the test clip there is nothing to show, so the program ends with an error code
    // before signing in.
    if (!fixture::test_media::addTo(sdk.nas().device().content(), u"U1000"_s)) {
        qWarning("%s", qPrintable(fixture::test_media::missingReason()));
        return 1;
    }
    fixture::DeviceContent &content = sdk.nas().device().content();
    // The subtitle file and the folder lie next to the clip because the picker starts in the
    // playing file's folder; without them it would have neither kind of entry to show.
    content.addFile(u"U1000"_s, fixture::test_media::videoFolder + u"/Sample clip.en.srt"_s, "1\n00:00:00,000 --> 00:00:02,000\nHello\n");
    content.addFolder(u"U1000"_s, fixture::test_media::videoFolder + u"/Subtitles"_s);
    // Stores the stills under the paths that episodeList() refers to, with hues 47 apart (94, 141,
    // 188, 235) so that the episodes can be told apart.
    for (int episode = 2; episode < 6; ++episode)
        content.addFile(fixture::FilmLibrary::pictureSpace, u"/thumbnail/%1.jpg"_s.arg(episode), episodeStill(episode * 47));
    sdk.signIn();
    settle();
    // Registered once, before the first page, and shared by the shots in each language.
    Locator::instance().put(std::make_unique<StrategyModel>());
    shots.forEachLanguage([&](const QString &language) {
        for (Shot shot : {Shot::playing, Shot::audioTracks, Shot::subtitleFiles, Shot::streamLink, Shot::episodes,
                          Shot::missingFile})
            shots.record(shoot(shot, folder, language));
    });
    // Drops the list of the last shot while the device and the application still exist, and then
    // lets pending work finish before the result is returned.
    Locator::instance().remove<PlayerSdk>();
    settle();
    return shots.finish();
}
