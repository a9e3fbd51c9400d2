// Everyday media actions in the signed-in window, done through the widgets a
// user touches and checked by what the user then sees, in both languages: a
// video of the photo album, a video and a voice message of the chat robot, an
// episode of a series from the movie library, and leaving the player with Esc.
// The media are the short clips that ffmpeg made at build time; the player
// runs headless (no video or audio output).
#include "everyday_support.h"

#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_item.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/pages/photo/photo_grid_view.h"
#include "nas_pc/pages/photo/photo_page.h"
#include "nas_pc/pages/photo/remote_repository.h"
#include "nas_pc/pages/poster/film_pages.h"
#include "nas_pc/pages/poster/poster_routes.h"
#include "nas_pc/pages/preview/preview_page.h"
#include "nas_pc/pages/video_player/episode_sheet.h"
#include "nas_pc/pages/video_player/media_kit_player_page.h"
#include "nas_pc/pages/video_player/player_kit_state.h"
#include "nas_pc/pages/wx_robot/wx_robot_audio_widget.h"
#include "nas_pc/pages/wx_robot/wx_robot_item_widget.h"
#include "nas_pc/pages/wx_robot/wx_robot_page.h"
#include "nas_core/router/navigator.h"
#include "testing/demo/demo_services.h"
#include "testing/device/fake_device.h"
#include "testing/device/test_media.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;
namespace test_media = fixture::test_media;

namespace {

const QString kClipPath = test_media::videoFolder + u'/' + test_media::clipName;

class EverydayMedia : public PageFitTest
{
protected:
    void SetUp() override
    {
        if (!test_media::available())
            GTEST_SKIP() << test_media::missingReason().toStdString();
        test_media::addTo(content(), kOwner);
        // The clip is the newest entry of the album.
        content().space(kOwner)[kClipPath].modifyTime = u"2026-01-01 10:00:00"_s;
    }

    static fixture::DeviceContent &content() { return ConnectedSdk::instance().nas().device().content(); }

    QWidget *currentPage() { return app.navigator().current()->page(); }

    // A key as the window delivers it: to the widget with the focus.
    void typeKey(Qt::Key key)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget *>(&app), key);
    }

    // The side menu's section `entry` of the main page.
    QWidget *openSection(int entry)
    {
        app.navigator().clearAndPush(u"/home"_s);
        auto *home = qobject_cast<Home *>(currentPage());
        QTest::mouseClick(home->sideMenu()->entry(entry), Qt::LeftButton);
        return home->sections()->currentWidget();
    }

    // The pointer moved from where the desktop has it onto the middle of the
    // picture, away from the bars, which stay while it rests on them; through
    // the window, as the desktop delivers moves, so that a bar it leaves
    // hears of it (Qt drops a move to the place it saw last).
    static void restThePointerOnThePicture(MediaKitPlayerPage *player)
    {
        QWindow *window = player->window()->windowHandle();
        for (const QPoint at : {QCursor::pos(), player->mapToGlobal(player->rect().center())})
            QTest::mouseMove(window, window->mapFromGlobal(at));
        drainEvents();
    }

    // The bar hides once the pointer rested for more than 10 s.
    void idleUntilTheBarHides(MediaKitPlayerPage *player)
    {
        for (int second = 0; second < 12 && player->state().showControlBar(); ++second) {
            sdk.clock().advance(std::chrono::seconds(1));
            drainEvents();
        }
    }

    // The Photos section's videos tab, its first tile tapped.
    MediaKitPlayerPage *playTheFirstVideoOfThePhotosTab()
    {
        auto *photo = qobject_cast<Photo *>(openSection(3));
        EXPECT_NE(photo, nullptr);
        if (!photo)
            return nullptr;
        photo->tab(1)->click();
        const bool listed = processEventsUntil([photo] {
            const auto &items = photo->repository().items();
            return !items.isEmpty() && items.at(0).absolutePath() == kClipPath;
        });
        EXPECT_TRUE(listed) << "the clip is not the videos tab's first entry";
        if (!listed)
            return nullptr;
        drainEvents();
        const QPoint tile = photo->grid()->rowRect(1).center();
        QTest::mouseClick(photo->grid()->viewport(), Qt::LeftButton, {}, tile);
        return pressPlayInTheViewer(app.navigator());
    }

    // A series of three episodes, each the clip, shown by the library's episode page.
    PackInfoListPage *openASeriesOfThreeEpisodes(QString &seriesTitle)
    {
        fixture::FilmLibrary library = fixture::FilmLibrary::generated(0, 1, 47);
        QList<fixture::FilmLibrary::Json> kept;
        fixture::FilmLibrary::Json series;
        for (fixture::FilmLibrary::Json record : library.records) {
            if (record.value("ftype", 0) == 10) {
                series = record;
                kept.append(record);
            } else if (record.value("episode", 0) <= 3) {
                record["play_pos"] = 0;
                record["play_time"] = "";
                const QString path = QString::fromStdString(record.value("absolute_path", ""));
                content().addFolder(kOwner, path.section(u'/', 0, -2));
                content().addFile(kOwner, path, test_media::clipBytes());
                kept.append(record);
            }
        }
        content().addFolder(kOwner, u"/TV Shows"_s);
        library.records = kept;
        content().filmLibrary = library;
        seriesTitle = QString::fromStdString(series.value("title", ""));
        const QVariant arguments = QVariant::fromValue(FilmRouteArgs{SdkFilmsDetailList(series), 0, FilmStatus::recent});
        auto *page = open<PackInfoListPage>(PosterRoutes::packListPage, arguments);
        EXPECT_NE(page, nullptr);
        if (page) {
            EXPECT_TRUE(processEventsUntil([page] { return page->tileCount() == 3; }));
        }
        return page;
    }
};

TEST_P(EverydayMedia, AVideoOfThePhotosVideosTabPlays)
{
    MediaKitPlayerPage *player = playTheFirstVideoOfThePhotosTab();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(reachesPlaying(player));
    EXPECT_FALSE(player->errorLabel()->isVisible()) << player->errorLabel()->text().toStdString();
    EXPECT_EQ(shownTitle(player), test_media::clipName);
}

TEST_P(EverydayMedia, AVideoAndAVoiceMessageOfTheChatRobotPlay)
{
    seedDemoServices(ConnectedSdk::instance().nas().device(), kOwner);
    auto *robot = open<WxRobotPage>(u"/home/wxRobot"_s);
    ASSERT_NE(robot, nullptr);
    ASSERT_TRUE(processEventsUntil([robot] { return robot->viewModel().loaded() && !robot->cards().isEmpty(); }));
    settle();

    WxRobotItemWidget *video = nullptr;
    for (WxRobotItemWidget *card : robot->cards()) {
        if (!video && card->message()->msgtype() == u"video")
            video = card;
    }
    ASSERT_NE(video, nullptr);
    const QString videoName = video->message()->data().getString("file_name");
    QTest::mouseClick(video, Qt::LeftButton);
    MediaKitPlayerPage *player = pressPlayInTheViewer(app.navigator());
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(reachesPlaying(player));
    EXPECT_EQ(shownTitle(player), videoName);
    EXPECT_FALSE(player->errorLabel()->isVisible()) << player->errorLabel()->text().toStdString();

    // Back to the robot's page: the back arrow, then the viewer's Esc.
    QTest::mouseClick(player->findChild<QToolButton *>(u"videoPlayerBack"_s), Qt::LeftButton);
    processEventsUntil([this] { return qobject_cast<PreviewPage *>(currentPage()) != nullptr; });
    typeKey(Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([this, robot] { return currentPage() == robot; }));

    auto *voice = robot->findChild<WxRobotAudioWidget *>();
    ASSERT_NE(voice, nullptr);
    voice->playButton()->click();
    EXPECT_TRUE(processEventsUntil([voice] { return voice->showsPause() && voice->progress() > 0; }))
        << "the voice message does not play";
}

TEST_P(EverydayMedia, AnEpisodePlaysUnderItsOwnNameAndTheNextOneFollows)
{
    QString series;
    PackInfoListPage *episodes = openASeriesOfThreeEpisodes(series);
    ASSERT_NE(episodes, nullptr);
    ASSERT_FALSE(series.isEmpty());
    const auto episodeTitle = [&series](int episode) { return series + u' ' + t().poster().episode(episode); };

    QTest::mouseClick(episodes->tile(0), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([this] { return qobject_cast<MediaKitPlayerPage *>(currentPage()) != nullptr; }));
    auto *player = qobject_cast<MediaKitPlayerPage *>(currentPage());
    ASSERT_TRUE(reachesPlaying(player));
    EXPECT_EQ(shownTitle(player), episodeTitle(1));

    // The episode list names each episode.
    QTest::mouseClick(player->episodesButton(), Qt::LeftButton);
    EpisodeSheet *list = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        list = player->findChild<EpisodeSheet *>();
        return list && list->isVisible();
    }));
    QStringList names;
    for (int row = 0; row < list->list()->count(); ++row)
        names << list->list()->item(row)->text();
    EXPECT_EQ(names, (QStringList{episodeTitle(1), episodeTitle(2), episodeTitle(3)}));
    QTest::mouseClick(list->closeButton(), Qt::LeftButton);

    // The end of the first: the second plays under its own name.
    typeKey(Qt::Key_Right);
    EXPECT_TRUE(processEventsUntil([&] { return shownTitle(player) == episodeTitle(2); }))
        << shownTitle(player).toStdString();
    EXPECT_TRUE(reachesPlaying(player));
}

TEST_P(EverydayMedia, EscLeavesThePlayerWhileItsControlBarIsHidden)
{
    MediaKitPlayerPage *player = playTheFirstVideoOfThePhotosTab();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(reachesPlaying(player));
    restThePointerOnThePicture(player);
    idleUntilTheBarHides(player);
    ASSERT_FALSE(player->state().showControlBar());
    const QPointer<MediaKitPlayerPage> shown(player);
    typeKey(Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil([this, shown] { return !shown || currentPage() != shown; }))
        << "Esc left the player open";
    EXPECT_NE(qobject_cast<PreviewPage *>(currentPage()), nullptr) << "the viewer shows again";
}

TEST_P(EverydayMedia, AVideoThatCannotBeReadShowsAnErrorAndEscLeavesIt)
{
    // Not a video the engine can read: the clip's name over other bytes.
    content().space(kOwner)[kClipPath].content = QByteArray(64 * 1024, 'x');
    MediaKitPlayerPage *player = playTheFirstVideoOfThePhotosTab();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(processEventsUntil([player] { return player->errorLabel()->isVisible(); }));
    EXPECT_FALSE(player->errorLabel()->text().isEmpty());
    EXPECT_FALSE(player->state().isPlaying()) << "the transport shows the play icon";
    EXPECT_FALSE(player->positionLabel()->isVisible()) << "no time of a film that is not there";
    const QPointer<MediaKitPlayerPage> shown(player);
    typeKey(Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil([this, shown] { return !shown || currentPage() != shown; }))
        << "Esc left the player open";
}

INSTANTIATE_TEST_SUITE_P(Languages, EverydayMedia, pageFitLanguages(), pageFitLanguageName);

} // namespace
