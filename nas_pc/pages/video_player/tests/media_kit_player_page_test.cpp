// The player page over the fake device: its keyboard controls with their
// hints, the footer's quality button and first-item guard, the track tables
// of the track panels, the subtitle-file picker and the horizontal volume
// button, and the pictures of the episode rows.
#include "file_test_support.h"
#include "nas_core/tests/language_switch_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/media/media_video_view.h"
#include "nas_core/router/navigator.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_core/utils/sp_util.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_pc/pages/video_player/episode_sheet.h"
#include "nas_pc/pages/video_player/episode_thumbnail.h"
#include "nas_pc/pages/video_player/media_kit_player_page.h"
#include "nas_pc/pages/video_player/player_kit_state.h"
#include "nas_pc/pages/video_player/spu_select.h"
#include "nas_pc/pages/video_player/track_select.h"
#include "nas_pc/pages/video_player/video_icons.h"
#include "nas_pc/pages/video_player/video_player_open.h"
#include "nas_pc/pages/video_player/video_progress_bar.h"
#include "nas_pc/pages/video_player/volume_horizontal_button.h"
#include "nas_sdk/struct/strategy_model.h"
#include "testing/device/test_media.h"

#include <QBuffer>
#include <QLabel>
#include <QMenu>
#include <QFile>
#include <QKeySequence>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace fixture;

namespace {

struct TitleCase
{
    const char *name;
    MediaTrack track;
    TrackKind kind;
    const char *title;
};

class TrackTitleTest : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P(TrackTitleTest, NamesTracksByChoiceAndLanguage)
{
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
    EXPECT_EQ(trackTitle(GetParam().track, GetParam().kind), QString::fromUtf8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TrackTitleTest,
    ::testing::Values(TitleCase{"auto", {u"auto"_s}, TrackKind::audio, "Auto select"},
                      TitleCase{"subtitlesOff", {u"no"_s}, TrackKind::subtitle, "Disable subtitles"},
                      TitleCase{"audioOff", {u"no"_s}, TrackKind::audio, "Disable Audio"},
                      TitleCase{"noLanguage", {u"3"_s}, TrackKind::audio, "Unknown"},
                      TitleCase{"english", {u"1"_s, {}, u"eng"_s}, TrackKind::audio, "English"},
                      TitleCase{"capitalsStayAsTheyAre", {u"1"_s, {}, u"ENG"_s}, TrackKind::audio, "ENG"},
                      TitleCase{"modernGreek", {u"1"_s, {}, u"ell"_s}, TrackKind::subtitle, "Modern Greek"},
                      TitleCase{"norwegianBokmal", {u"1"_s, {}, u"nob"_s}, TrackKind::subtitle, "Norwegian"},
                      TitleCase{"anAddedFileByItsName", {u"4"_s, u"film.srt1b2c"_s, u"film.srt"_s, {}, true},
                                TrackKind::subtitle, "film.srt"}),
    [](const ::testing::TestParamInfo<TitleCase> &info) { return std::string(info.param.name); });

TEST(TrackInUseTest, AutoWithoutSelectionTheSameTrackAndAnAddedFileByItsTitle)
{
    const MediaTrack automatic{u"auto"_s}, english{u"1"_s, u"English"_s, u"eng"_s};
    EXPECT_TRUE(isTrackInUse(automatic, std::nullopt));
    EXPECT_FALSE(isTrackInUse(english, std::nullopt));
    EXPECT_TRUE(isTrackInUse(english, english));
    EXPECT_FALSE(isTrackInUse(automatic, english));
    const MediaTrack added{u"2"_s, u"film.srt-uuid"_s, u"film.srt"_s, {}, true};
    EXPECT_FALSE(isTrackInUse(MediaTrack{u"2"_s}, added)) << "the same id, but not added from a file";
    EXPECT_TRUE(isTrackInUse(MediaTrack{u"5"_s, u"film.srt-uuid"_s, u"film.srt"_s, {}, true}, added));
}

class MediaKitPlayerPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test_media::available())
            GTEST_SKIP() << test_media::missingReason().toStdString();
        test_media::addTo(FileBrowserEnvironment::content(), u"U1000"_s);
        env.run(SpUtil::getInstance());
        Locator::instance().put(std::make_unique<StrategyModel>());
        const QString path = test_media::videoFolder + u'/' + test_media::clipName;
        PlayerSdk::put(Locator::instance())
            .initPlayer(0, {SdkFileItem(nlohmann::ordered_json{{"file_name", test_media::clipName.toStdString()},
                                                               {"absolute_path", path.toStdString()},
                                                               {"file_type", "VIDEO"},
                                                               {"uname", "U1000"}})});
        window = std::make_unique<QWidget>();
        window->resize(1080, 720);
        page = new MediaKitPlayerPage(QVariant(), window.get());
        page->resize(window->size());
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        Locator::instance().remove<PlayerSdk>();
        Locator::instance().remove<StrategyModel>();
    }

    PlayerKitState &state() { return page->state(); }

    // The window as the application's: a navigator of pages, with the
    // dialog host whose back action pops the top page. The fixture's page goes.
    void routeThroughNavigator()
    {
        delete page;
        page = nullptr;
        routes.add(RouteEntry{u"/home"_s, [](const RouteSettings &) { return new QWidget; }});
        routes.add(RouteEntry{QString::fromLatin1(kVideoPlayerRoute), newVideoPlayerPage});
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(routes, Locator::instance(), window.get());
        layout->addWidget(navigator);
        navigator->setVisible(true);
        auto *host = new DialogHost(window.get());
        host->setPageBack([this] { navigator->pop(); });
        navigator->openInitial(u"/home"_s);
    }

    // The player pushed over the home page.
    MediaKitPlayerPage *openPlayer()
    {
        navigator->push(QString::fromLatin1(kVideoPlayerRoute));
        drainEvents();
        return qobject_cast<MediaKitPlayerPage *>(navigator->current()->page());
    }

    // A key as the window delivers it: to the widget with the focus.
    void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), key, modifiers);
    }

    // A subtitle file written to a temporary folder and put beside the clip,
    // a text file, and a folder with another subtitle file.
    void addSubtitleFiles()
    {
        ASSERT_TRUE(folder.isValid());
        QFile subtitle(folder.filePath(u"Film.SRT"_s));
        ASSERT_TRUE(subtitle.open(QIODevice::WriteOnly));
        subtitle.write("1\n00:00:00,000 --> 00:00:04,000\nHello\n");
        subtitle.close();
        ASSERT_TRUE(subtitle.open(QIODevice::ReadOnly));
        DeviceContent &content = FileBrowserEnvironment::content();
        content.addFile(u"U1000"_s, test_media::videoFolder + u"/Film.SRT"_s, subtitle.readAll());
        content.addFile(u"U1000"_s, test_media::videoFolder + u"/notes.txt"_s, "notes");
        content.addFolder(u"U1000"_s, test_media::videoFolder + u"/Subs"_s);
        content.addFile(u"U1000"_s, test_media::videoFolder + u"/Subs/other.vtt"_s, "WEBVTT\n");
    }

    static QStringList pickerRows(const SpuSelect &picker)
    {
        QStringList names;
        for (int row = 0; row < picker.list()->count(); ++row)
            names.append(picker.list()->item(row)->text());
        names.sort();
        return names;
    }

    // The pointer left still for `time`, on the virtual clock.
    static void restFor(std::chrono::seconds time)
    {
        for (std::chrono::seconds rested{0}; rested < time; rested += std::chrono::seconds(4)) {
            FileBrowserEnvironment::clock().advance(std::chrono::seconds(4));
            drainEvents();
        }
    }

    // Both bars slid all the way in.
    bool barsInPlace() const
    {
        return page->topBar()->y() == 0 && page->footer()->geometry().bottom() == page->rect().bottom();
    }

    // The title as the user reads it, without the marks that let it wrap anywhere.
    QString shownTitle() const { return page->titleLabel()->text().remove(QChar(0x200B)); }

    // A new player page over `items`, as an opener starts one: a list of
    // files from the viewer, whose page follows the player.
    void reopenOver(std::vector<PlayerItem> items, bool poster = false, int start = 0)
    {
        delete page;
        PlayerSdk &list = PlayerSdk::put(Locator::instance());
        list.tempPlayerPosterIndex = start;
        list.initPlayer(start, std::move(items), poster);
        if (!poster)
            list.pageController()->attach(start);
        page = new MediaKitPlayerPage(QVariant(), window.get());
        page->resize(window->size());
        page->show();
    }

    // A copy of the clip at `path`, as a file record of the device.
    static SdkFileItem clipCopy(const QString &path)
    {
        FileBrowserEnvironment::content().addFile(u"U1000"_s, path, test_media::clipBytes());
        return SdkFileItem(nlohmann::ordered_json{{"file_name", path.section(u'/', -1).toStdString()},
                                                  {"absolute_path", path.toStdString()},
                                                  {"file_type", "VIDEO"},
                                                  {"uname", "U1000"}});
    }

    void waitPlaying()
    {
        ASSERT_TRUE(processEventsUntil([&] { return state().isPlayReady() && state().totalDuration().count() > 3900; }));
    }

    QTemporaryDir folder;
    FileBrowserEnvironment env;
    ::RouteTable routes;
    std::unique_ptr<QWidget> window;
    MediaKitPlayerPage *page = nullptr;
    Navigator *navigator = nullptr;
};

TEST_F(MediaKitPlayerPageTest, ArrowKeysShowTheValueBeforeTheStepThenStep)
{
    waitPlaying();
    await(state().pause());
    await(state().player().setVolume(50));
    ASSERT_TRUE(processEventsUntil([&] { return state().currentVolume() == 50; }));

    QTest::keyClick(window.get(), Qt::Key_Up);
    EXPECT_EQ(page->oscLabel()->text(), u"Volume:50"_s);
    EXPECT_TRUE(page->oscLabel()->isVisible());
    EXPECT_TRUE(processEventsUntil([&] { return state().player().volume() == 55; }));
    QTest::keyClick(window.get(), Qt::Key_Down);
    EXPECT_EQ(page->oscLabel()->text(), u"Volume:55"_s);
    EXPECT_TRUE(processEventsUntil([&] { return state().player().volume() == 50; }));

    await(state().player().seek(3.2));
    ASSERT_TRUE(processEventsUntil([&] { return state().startTimeDuration() == u"00:03"_s; }));
    QTest::keyClick(window.get(), Qt::Key_Left);
    EXPECT_EQ(page->oscLabel()->text(), u"00:03/00:04"_s);
    EXPECT_TRUE(processEventsUntil([&] { return state().player().position() < 0.2; }));

    // The hint goes 2 s after the last key.
    FileBrowserEnvironment::clock().advance(std::chrono::milliseconds(2100));
    EXPECT_FALSE(page->oscLabel()->isVisible());
}

TEST_F(MediaKitPlayerPageTest, ATapOnTheSeekBarSeeksToThatPartOfTheFilm)
{
    waitPlaying();
    await(state().pause());
    JVideoProgressBar *bar = page->findChild<JVideoProgressBar *>();
    ASSERT_NE(bar, nullptr);
    const QRect content = bar->contentsRect();
    const QPointF point(content.left() + content.width() * 0.75, content.center().y());
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, point, bar->mapToGlobal(point), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }
    const double expected = 0.75 * double(state().totalDuration().count()) / 1000;
    EXPECT_TRUE(processEventsUntil([&] { return std::abs(state().player().position() - expected) < 0.1; }))
        << state().player().position() << " instead of " << expected;
    EXPECT_FALSE(state().isDragging());
}

TEST_F(MediaKitPlayerPageTest, SpacePausesAndEnterOrFTogglesFullScreen)
{
    waitPlaying();
    const bool playing = state().isPlaying();
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_TRUE(processEventsUntil([&] { return state().isPlaying() != playing; }));

    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_TRUE(state().isFullScreen());
    EXPECT_TRUE(window->isFullScreen());
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(state().isFullScreen());
    EXPECT_FALSE(window->isFullScreen());
    QTest::keyClick(window.get(), Qt::Key_F);
    EXPECT_TRUE(state().isFullScreen());
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_FALSE(state().isFullScreen());
}

// In the application's window, whose back key closes the top page: Esc leaves
// full screen first, then the player; the back arrow closes the player with
// one click even while its bar slides in under the pointer.
TEST_F(MediaKitPlayerPageTest, EscAndTheBackArrowLeaveThePlayerInTheApplicationsWindow)
{
    routeThroughNavigator();
    MediaKitPlayerPage *player = openPlayer();
    ASSERT_NE(player, nullptr);
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(player->state().isFullScreen());
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(player->state().isFullScreen());
    EXPECT_EQ(navigator->depth(), 2);
    typeKey(Qt::Key_Escape);
    EXPECT_EQ(navigator->depth(), 1);
    drainEvents();

    player = openPlayer();
    ASSERT_NE(player, nullptr);
    player->state().setShowControlBar(false);
    ASSERT_TRUE(processEventsUntil([player] { return player->topBar()->y() == -100; }));
    player->state().setShowControlBar(true);
    auto *back = player->findChild<QToolButton *>(u"videoPlayerBack"_s);
    ASSERT_NE(back, nullptr);
    const QPoint centre = back->rect().center();
    // Pressed as soon as it shows, a good way before the bar has arrived: the
    // slide is set to that moment, as a loaded machine may paint it too late.
    QPropertyAnimation *topSlide = nullptr;
    for (auto *slide : player->findChildren<QPropertyAnimation *>()) {
        if (slide->targetObject() == player->topBar())
            topSlide = slide;
    }
    ASSERT_NE(topSlide, nullptr);
    ASSERT_EQ(topSlide->state(), QAbstractAnimation::Running);
    topSlide->pause();
    for (int time = 0; back->mapTo(window.get(), centre).y() < 0 && time < topSlide->duration(); time += 5)
        topSlide->setCurrentTime(time);
    topSlide->resume();
    ASSERT_LT(player->topBar()->y(), -16);
    const QPoint pressed = back->mapToGlobal(centre);
    QTest::mousePress(back, Qt::LeftButton, {}, centre);
    processEventsUntil([player] { return player->topBar()->y() == 0; }, std::chrono::milliseconds(400));
    QTest::mouseRelease(back, Qt::LeftButton, {}, back->mapFromGlobal(pressed));
    drainEvents();
    EXPECT_EQ(navigator->depth(), 1);
}

// Esc and Alt+Left on the open episode sheet close the sheet, not the
// player, windowed or in full screen; the next press does what it did before.
TEST_F(MediaKitPlayerPageTest, TheBackKeysCloseTheOpenEpisodeSheetFirst)
{
    routeThroughNavigator();
    for (const bool fullScreen : {false, true}) {
        for (const QKeyCombination back : {QKeyCombination(Qt::Key_Escape), Qt::ALT | Qt::Key_Left}) {
            SCOPED_TRACE(QKeySequence(back).toString().toStdString() + (fullScreen ? " in full screen" : ""));
            MediaKitPlayerPage *player = openPlayer();
            ASSERT_NE(player, nullptr);
            if (fullScreen) {
                typeKey(Qt::Key_Return);
                ASSERT_TRUE(player->state().isFullScreen());
            }
            QTest::mouseClick(player->episodesButton(), Qt::LeftButton);
            QPointer<EpisodeSheet> sheet = player->findChild<EpisodeSheet *>();
            ASSERT_FALSE(sheet.isNull());
            ASSERT_TRUE(sheet->isVisible());

            typeKey(back.key(), back.keyboardModifiers());
            EXPECT_TRUE(sheet.isNull() || !sheet->isVisible()) << "the sheet stays open";
            EXPECT_EQ(navigator->depth(), 2) << "the player went with the sheet";
            EXPECT_EQ(player->state().isFullScreen(), fullScreen);

            typeKey(Qt::Key_Escape);
            if (fullScreen) {
                EXPECT_FALSE(player->state().isFullScreen());
                typeKey(Qt::Key_Escape);
            }
            EXPECT_EQ(navigator->depth(), 1);
            drainEvents();
        }
    }
}

// The bars stay while the pointer rests on either of them, however long, so
// the back arrow is where the pointer waits; resting on the film, they hide
// after 10 s.
TEST_F(MediaKitPlayerPageTest, BarsStayWhileThePointerRestsOnThem)
{
    waitPlaying();
    auto *back = page->findChild<QToolButton *>(u"videoPlayerBack"_s);
    ASSERT_NE(back, nullptr);
    for (QWidget *restingOn : {static_cast<QWidget *>(back), static_cast<QWidget *>(page->playButton())}) {
        SCOPED_TRACE(restingOn->objectName().toStdString());
        QTest::mouseMove(restingOn);
        restFor(std::chrono::seconds(24));
        EXPECT_TRUE(state().controlBarShown());
        EXPECT_TRUE(processEventsUntil([this] { return barsInPlace(); }));
    }

    QTest::mouseMove(page, QPoint(page->width() / 2, page->height() / 3));
    restFor(std::chrono::seconds(12));
    EXPECT_FALSE(state().controlBarShown());
}

// A pointer that rested on a bar and then left the window holds the bars no
// more: they hide, and stay hidden while it is away.
TEST_F(MediaKitPlayerPageTest, BarsHideOnceThePointerLeavesTheWindowFromABar)
{
    waitPlaying();
    auto *back = page->findChild<QToolButton *>(u"videoPlayerBack"_s);
    ASSERT_NE(back, nullptr);
    const QPoint outside = window->frameGeometry().bottomRight() + QPoint(20, 20);
    for (QWidget *restingOn : {static_cast<QWidget *>(back), static_cast<QWidget *>(page->playButton())}) {
        SCOPED_TRACE(restingOn->objectName().toStdString());
        // In over the film: the bars show.
        QTest::mouseMove(page, QPoint(page->width() / 2, page->height() / 3));
        ASSERT_TRUE(processEventsUntil([this] { return barsInPlace(); }));
        QTest::mouseMove(restingOn);
        restFor(std::chrono::seconds(24));
        ASSERT_TRUE(state().controlBarShown());
        QCursor::setPos(outside);
        restFor(std::chrono::seconds(12));
        EXPECT_FALSE(state().controlBarShown());
    }
}

// Subtitles stand above the bottom bar while it shows, at the engine's own
// margin while it is hidden (the engine counts in pixels of a 720-high window).
TEST_F(MediaKitPlayerPageTest, SubtitlesStandAboveTheBottomBarWhileItShows)
{
    waitPlaying();
    const auto marginInView = [&] {
        return state().player().propertyText("sub-margin-y").toInt() * page->height() / 720;
    };
    state().setShowControlBar(true);
    EXPECT_TRUE(processEventsUntil([&] { return marginInView() >= page->footer()->height(); })) << marginInView();
    state().setShowControlBar(false);
    EXPECT_TRUE(processEventsUntil([&] { return state().player().propertyText("sub-margin-y") == "22"; }));
}

TEST_F(MediaKitPlayerPageTest, TheQualityButtonWaitsForTheListAndTheFirstItemStaysFirst)
{
    EXPECT_FALSE(page->qualityButton()->isVisibleTo(page));
    waitPlaying();
    EXPECT_TRUE(page->qualityButton()->isVisibleTo(page));
    EXPECT_EQ(page->qualityButton()->text(), u"Original"_s);
    // The device's "原画" is the source stream that "Original" plays: one row for it.
    page->qualityButton()->click();
    auto *menu = page->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    QStringList rows;
    for (const QAction *row : menu->actions())
        rows.append(row->text() + (row->isChecked() ? u" (checked)"_s : QString()));
    EXPECT_EQ(rows, (QStringList{u"720P"_s, u"360P"_s, u"Original (checked)"_s}));
    menu->close();
    env.takeToasts();

    page->previousButton()->click();
    EXPECT_EQ(env.takeToasts(), QStringList{u"On the first one"_s});
    EXPECT_FALSE(state().hasChangeVideo());
}

TEST_F(MediaKitPlayerPageTest, TheAudioPanelListsTheClipsTracksAndSwitches)
{
    waitPlaying();
    ASSERT_TRUE(processEventsUntil([&] { return state().audioTracks().size() == 4; }));
    page->audioTrackButton()->click();
    auto *panel = page->findChild<TrackSelectPanel *>();
    ASSERT_NE(panel, nullptr);
    QStringList rows;
    for (int row = 0; row < panel->list()->count(); ++row)
        rows.append(panel->list()->item(row)->text());
    EXPECT_EQ(rows, (QStringList{u"Auto select"_s, u"Disable Audio"_s, u"English"_s, u"Chinese"_s}));
    EXPECT_EQ(panel->geometry().width(), page->width() * 4 / 10);

    emit panel->list()->itemClicked(panel->list()->item(3));
    EXPECT_TRUE(processEventsUntil([&] { return state().currentAudioTrack && state().currentAudioTrack->id == u"2"; }));
}

TEST_F(MediaKitPlayerPageTest, EpisodeRowsShowTheirPictureOrTheDefaultIcon)
{
    waitPlaying();
    QImage still(160, 90, QImage::Format_RGB32);
    still.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    still.save(&buffer, "JPEG");
    FileBrowserEnvironment::content().addFile(FilmLibrary::pictureSpace, u"/thumbnail/2.jpg"_s, bytes);
    PlayerSdk &list = state().playerSdk();
    // The clip (the device's still of it), a video the device could not read
    // (no picture) and an episode with its still.
    const QString broken = test_media::videoFolder + u"/Broken.mkv"_s;
    FileBrowserEnvironment::content().addFile(u"U1000"_s, broken, QByteArray(4096, 'x'));
    std::vector<PlayerItem> items = list.items.items();
    items.push_back(SdkFileItem(nlohmann::ordered_json{
        {"file_name", "Broken.mkv"}, {"absolute_path", broken.toStdString()}, {"file_type", "VIDEO"}, {"uname", "U1000"}}));
    items.push_back(SdkFilmsDetailList(nlohmann::ordered_json{
        {"title", "Episode 2"}, {"ftype", 2}, {"thumbnail", "/.moviewall/thumbnail/2.jpg"}}));
    list.items.assign(items);

    page->episodesButton()->click();
    auto *sheet = page->findChild<EpisodeSheet *>();
    ASSERT_NE(sheet, nullptr);
    QListWidget *rows = sheet->list();
    ASSERT_EQ(rows->count(), 3);
    const auto middle = [rows](int row) {
        return rows->item(row)->icon().pixmap(kEpisodeThumbnailSize, kEpisodeThumbnailSize).toImage().scaled(6, 6).pixel(3, 3);
    };
    const QRgb placeholder = middle(1);
    EXPECT_TRUE(processEventsUntil([&] { return qRed(middle(2)) > 200; }));
    EXPECT_LT(qGreen(middle(2)), 80);
    EXPECT_TRUE(processEventsUntil([&] { return middle(0) != placeholder; }))
        << "the clip's row shows the device's still of it";
    drainEvents();
    EXPECT_EQ(middle(1), placeholder) << "no picture of the unreadable video: the default icon stays";
    EXPECT_EQ(rows->item(2)->text(), u"Episode 2"_s);
}

TEST_F(MediaKitPlayerPageTest, TheFooterAndTheAudioPanelFollowALanguageSwitch)
{
    using nas_file_manager::i18n::t;
    waitPlaying();
    page->audioTrackButton()->click();
    expectFollowsLanguageSwitch(page, {[] { return t().mine().audioTrack(); }, [] { return t().mine().subtitles(); },
                                       [] { return t().mine().selectAudiosTrack(); }});
}

TEST_F(MediaKitPlayerPageTest, TheHorizontalVolumeButtonStepsByTheWheelAndMutesAndRestores)
{
    waitPlaying();
    VolumeHorizontalButton button(state().player(), page);
    MediaPlayer &player = state().player();
    const auto volumeIs = [&](double volume) { return processEventsUntil([&] { return player.volume() == volume; }); };
    await(player.setVolume(40));
    ASSERT_TRUE(volumeIs(40));
    EXPECT_EQ(button.slider()->value(), 40);

    const auto wheel = [&](QPoint angle) {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&button, &event);
    };
    wheel(QPoint(0, 120));
    EXPECT_TRUE(volumeIs(45));
    EXPECT_EQ(button.slider()->value(), 45);
    wheel(QPoint(0, -120));
    EXPECT_TRUE(volumeIs(40));
    wheel(QPoint(120, 0));
    wheel(QPoint(0, 120));
    EXPECT_TRUE(volumeIs(45)) << "a sideways scroll leaves the volume";
    wheel(QPoint(0, -120));
    ASSERT_TRUE(volumeIs(40));

    // The speaker fades to the muted one as the engine reports the change.
    bool fadingToMuted = false;
    const QMetaObject::Connection watch = QObject::connect(&player.volume, &ObservableSignals::changed, &button, [&] {
        if (player.volume() == 0)
            fadingToMuted = button.isIconFading() && button.shownIcon() == VideoIcon::muted;
    });
    button.pressIcon();
    EXPECT_TRUE(volumeIs(0));
    QObject::disconnect(watch);
    EXPECT_TRUE(fadingToMuted);
    EXPECT_TRUE(processEventsUntil([&] { return !button.isIconFading(); }));
    EXPECT_EQ(button.icon()->icon().pixmap(22, 22).toImage(), videoIcon(VideoIcon::muted, 22).pixmap(22, 22).toImage());
    EXPECT_TRUE(button.isMuted());
    EXPECT_EQ(button.volumeBeforeMute(), 40);
    button.pressIcon();
    EXPECT_TRUE(volumeIs(40));
    EXPECT_FALSE(button.isMuted());

    await(player.setVolume(0));
    ASSERT_TRUE(volumeIs(0));
    button.pressIcon();
    EXPECT_TRUE(volumeIs(100)) << "unmuting from silence goes to full volume";
    EXPECT_FALSE(button.isMuted());

    button.pressIcon();
    ASSERT_TRUE(volumeIs(0));
    ASSERT_TRUE(button.isMuted());
    button.slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_TRUE(volumeIs(10)) << "moving the slider sets the volume";
    EXPECT_FALSE(button.isMuted());
    EXPECT_EQ(button.slider()->value(), 10);
}

TEST_F(MediaKitPlayerPageTest, TheSubtitlePickerBrowsesFromThePlayingFilesFolderUpToTheRoot)
{
    addSubtitleFiles();
    waitPlaying();
    SpuSelect *picker = showSpuSelect(state(), page);
    EXPECT_EQ(picker->path(), test_media::videoFolder);
    EXPECT_TRUE(picker->backRow()->isVisibleTo(picker));
    EXPECT_EQ(picker->geometry(), QRect(page->width() / 5, 20, page->width() * 3 / 5, page->height() - 40));
    ASSERT_TRUE(processEventsUntil([&] { return picker->list()->count() == 2; }));
    EXPECT_EQ(pickerRows(*picker), (QStringList{u"Film.SRT"_s, u"Subs"_s}));

    const auto subs = picker->list()->findItems(u"Subs"_s, Qt::MatchExactly);
    ASSERT_EQ(subs.size(), 1);
    emit picker->list()->itemClicked(subs.first());
    EXPECT_EQ(picker->path(), test_media::videoFolder + u"/Subs"_s);
    ASSERT_TRUE(processEventsUntil([&] { return pickerRows(*picker) == QStringList{u"other.vtt"_s}; }));

    picker->back();
    picker->back();
    EXPECT_EQ(picker->path(), u"/"_s);
    EXPECT_FALSE(picker->backRow()->isVisibleTo(picker));
    EXPECT_TRUE(processEventsUntil([&] { return pickerRows(*picker).contains(test_media::videoFolder.mid(1)); }));
}

TEST_F(MediaKitPlayerPageTest, AChosenSubtitleFileBecomesTheSubtitleInUse)
{
    addSubtitleFiles();
    waitPlaying();
    QPointer<SpuSelect> picker = showSpuSelect(state(), page);
    ASSERT_TRUE(processEventsUntil([&] { return picker->list()->count() == 2; }));
    env.takeToasts();
    const auto film = picker->list()->findItems(u"Film.SRT"_s, Qt::MatchExactly);
    ASSERT_EQ(film.size(), 1);
    emit picker->list()->itemClicked(film.first());

    const PlayerKitState &state = page->state();
    ASSERT_TRUE(processEventsUntil([&] {
        return state.currentSubtitleTrack && state.currentSubtitleTrack->title.startsWith(u"Film.SRT"_s);
    }));
    EXPECT_TRUE(state.currentSubtitleTrack->external);
    EXPECT_EQ(state.currentSubtitleTrack->language, u"Film.SRT"_s);
    EXPECT_TRUE(processEventsUntil([&] { return picker.isNull(); }));
    EXPECT_EQ(env.takeToasts(), QStringList{u"Loaded successfully."_s});
}

// At the end of a clip the next one plays, and the title follows it.
TEST_F(MediaKitPlayerPageTest, TheTitleFollowsTheClipThatPlaysNext)
{
    const QString first = test_media::videoFolder + u'/' + test_media::clipName;
    reopenOver({clipCopy(first), clipCopy(test_media::videoFolder + u"/Second clip.mkv"_s)});
    waitPlaying();
    EXPECT_EQ(shownTitle(), test_media::clipName);
    QTest::keyClick(window.get(), Qt::Key_Right); // to the end
    EXPECT_TRUE(processEventsUntil([&] { return shownTitle() == u"Second clip.mkv"_s; }))
        << shownTitle().toStdString();
}

// A hand-over to the external player that fails (no program takes the link)
// only pauses the built-in one, which then plays on to the next clip; once the
// last clip ended it shows that clip's length and Play plays it again.
TEST_F(MediaKitPlayerPageTest, AFailedHandOverLeavesTheBuiltInPlayerWorkingToTheLastClipAndAgain)
{
    const QString first = test_media::videoFolder + u'/' + test_media::clipName;
    reopenOver({clipCopy(first), clipCopy(test_media::videoFolder + u"/Second clip.mkv"_s)});
    waitPlaying();
    page->externalPlayerButton()->click();
    auto *menu = page->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().first()->text(), u"Potplayer"_s);
    menu->actions().first()->trigger();
    ASSERT_TRUE(processEventsUntil([&] { return !state().isPlaying(); }));

    page->playButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return state().isPlaying(); }));
    QTest::keyClick(window.get(), Qt::Key_Right); // to the end
    ASSERT_TRUE(processEventsUntil([&] { return shownTitle() == u"Second clip.mkv"_s && state().isPlaying(); }));
    waitPlaying();
    QTest::keyClick(window.get(), Qt::Key_Right);
    ASSERT_TRUE(processEventsUntil([&] { return !state().player().playing(); }));
    FileBrowserEnvironment::clock().advance(std::chrono::milliseconds(400));
    EXPECT_TRUE(processEventsUntil([&] { return state().totalTimeDuration() == u"00:04"_s; }))
        << state().startTimeDuration().toStdString() << '/' << state().totalTimeDuration().toStdString();
    EXPECT_EQ(shownTitle(), u"Second clip.mkv"_s);
    EXPECT_FALSE(state().isPlaying());

    page->playButton()->click();
    EXPECT_TRUE(processEventsUntil([&] { return state().isPlaying() && state().currentPosition().count() > 500; }))
        << "Play does not play the last clip again";
}

// Every clip the player moved on to is reported to the device's history with
// its own length, not with the 0 the engine knows before the clip loaded.
TEST_F(MediaKitPlayerPageTest, TheHistoryOfAutoAdvancedClipsCarriesEachClipsLength)
{
    QList<DeviceContent::Json> &history = FileBrowserEnvironment::content().history;
    history.clear();
    const QString first = test_media::videoFolder + u'/' + test_media::clipName;
    const QString second = test_media::videoFolder + u"/Second clip.mkv"_s;
    reopenOver({clipCopy(first), clipCopy(second)});
    waitPlaying();
    QTest::keyClick(window.get(), Qt::Key_Right); // to the end
    ASSERT_TRUE(processEventsUntil([&] { return shownTitle() == u"Second clip.mkv"_s; }));
    waitPlaying();
    const auto reported = [&](const QString &path) {
        return std::any_of(history.cbegin(), history.cend(), [&](const DeviceContent::Json &entry) {
            return entry.value("absolute_path", "") == path.toStdString();
        });
    };
    ASSERT_TRUE(processEventsUntil([&] { return reported(first) && reported(second); }));
    for (const DeviceContent::Json &entry : std::as_const(history))
        EXPECT_EQ(entry.value("duration", -1), 4) << entry.dump();
}

// The episode list stays open while an episode ends and the next one starts:
// its marked row follows the title.
TEST_F(MediaKitPlayerPageTest, TheOpenEpisodeListMarksTheEpisodeThePlayerMovedOnTo)
{
    std::vector<PlayerItem> episodes;
    for (int episode = 5; episode <= 6; ++episode) {
        const QString path = test_media::videoFolder + u"/Series/E%1.mkv"_s.arg(episode);
        FileBrowserEnvironment::content().addFile(u"U1000"_s, path, test_media::clipBytes());
        episodes.push_back(SdkFilmsDetailList(nlohmann::ordered_json{
            {"file_id", 100 + episode}, {"title", "Silent Harbor"}, {"ftype", 2}, {"pack_id", 99},
            {"episode", episode}, {"absolute_path", path.toStdString()}, {"play_pos", 0}, {"duration", 4},
            {"storage_type", "local"}}));
    }
    reopenOver(episodes, true);
    waitPlaying();
    page->episodesButton()->click();
    auto *sheet = page->findChild<EpisodeSheet *>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->markedRows(), QStringList{PlayerSdk::itemTitle(episodes[0])});

    QTest::keyClick(window.get(), Qt::Key_Right); // to the end
    ASSERT_TRUE(processEventsUntil([&] { return shownTitle() == PlayerSdk::itemTitle(episodes[1]).remove(QChar(0x200B)); }));
    EXPECT_EQ(sheet->markedRows(), QStringList{PlayerSdk::itemTitle(episodes[1])});
}

// The episodes of a series share its title: each is named by its number, in
// the title and in the episode list; a closed player leaves no title behind
// for the next start.
TEST_F(MediaKitPlayerPageTest, EpisodesAreNamedByTheirNumberAndAClosedPlayerLeavesNoTitle)
{
    using nas_file_manager::i18n::t;
    std::vector<PlayerItem> episodes;
    for (int episode = 1; episode <= 3; ++episode) {
        const QString path = test_media::videoFolder + u"/Series/E%1.mkv"_s.arg(episode);
        FileBrowserEnvironment::content().addFile(u"U1000"_s, path, test_media::clipBytes());
        episodes.push_back(SdkFilmsDetailList(nlohmann::ordered_json{
            {"file_id", 100 + episode}, {"title", "Silent Harbor"}, {"name", path.section(u'/', -1).toStdString()},
            {"ftype", 2}, {"pack_id", 99}, {"episode", episode}, {"absolute_path", path.toStdString()},
            {"play_pos", 0}, {"duration", 4}, {"storage_type", "local"}}));
    }
    const auto named = [](int episode) { return u"Silent Harbor "_s + t().poster().episode(episode); };
    reopenOver(episodes, true);
    waitPlaying();
    EXPECT_EQ(shownTitle(), named(1));
    page->episodesButton()->click();
    auto *sheet = page->findChild<EpisodeSheet *>();
    ASSERT_NE(sheet, nullptr);
    QStringList rows;
    for (int row = 0; row < sheet->list()->count(); ++row)
        rows << sheet->list()->item(row)->text();
    EXPECT_EQ(rows, (QStringList{named(1), named(2), named(3)}));
    sheet->close();

    page->nextButton()->click();
    EXPECT_TRUE(processEventsUntil([&] { return shownTitle() == named(2); }))
        << shownTitle().toStdString();

    // Closed after the step, started again at the third episode.
    reopenOver(episodes, true, 2);
    EXPECT_EQ(shownTitle(), named(3));
}

// The episode list is a sheet along the bottom of the player, its title and
// close button over the rows. Its close button or a click above it closes it;
// a row chosen with the mouse plays that item and the sheet closes.
TEST_F(MediaKitPlayerPageTest, TheEpisodeListIsASheetAlongTheBottomThatPlaysTheChosenRow)
{
    const QString first = test_media::videoFolder + u'/' + test_media::clipName;
    reopenOver({clipCopy(first), clipCopy(test_media::videoFolder + u"/Second clip.mkv"_s)});
    waitPlaying();
    const auto click = [this](QPoint at) {
        QWidget *target = window->childAt(at);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window.get(), at));
    };
    const auto open = [this] {
        page->episodesButton()->click();
        const QList<EpisodeSheet *> sheets = page->findChildren<EpisodeSheet *>();
        return QPointer<EpisodeSheet>(sheets.isEmpty() ? nullptr : sheets.back());
    };
    // Closed: gone, or hidden until the event loop deletes it.
    const auto closed = [](const QPointer<EpisodeSheet> &sheet) { return sheet.isNull() || !sheet->isVisible(); };
    const auto unmarked = [](QStringList titles) {
        for (QString &title : titles)
            title.remove(QChar(0x200B));
        return titles;
    };

    QPointer<EpisodeSheet> sheet = open();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(QRect(sheet->panel()->mapTo(window.get(), QPoint()), sheet->panel()->size()),
              QRect(0, window->height() - 350, window->width(), 350));
    QStringList labels;
    for (const QLabel *label : sheet->panel()->findChildren<QLabel *>())
        labels << label->text();
    EXPECT_EQ(labels, QStringList{u"Playlist"_s});
    EXPECT_EQ(sheet->closeButton()->toolTip(), u"Back"_s);
    ASSERT_EQ(sheet->list()->count(), 2);
    EXPECT_EQ(unmarked(sheet->markedRows()), QStringList{test_media::clipName});
    EXPECT_FALSE(state().autoHideControlBar);
    EXPECT_FALSE(page->footer()->isVisible()) << "the bottom bar would show through the sheet";
    click(sheet->closeButton()->mapTo(window.get(), sheet->closeButton()->rect().center()));
    ASSERT_TRUE(processEventsUntil([&] { return closed(sheet); }));
    EXPECT_TRUE(state().autoHideControlBar);
    EXPECT_TRUE(page->footer()->isVisible());

    sheet = open();
    ASSERT_FALSE(sheet.isNull());
    click(QPoint(window->width() / 2, window->height() - 350 - 100));
    ASSERT_TRUE(processEventsUntil([&] { return closed(sheet); }));
    EXPECT_EQ(shownTitle(), test_media::clipName) << "the click above the sheet reaches nothing behind it";

    sheet = open();
    ASSERT_FALSE(sheet.isNull());
    env.takeToasts();
    QListWidget *rows = sheet->list();
    click(rows->viewport()->mapTo(window.get(), rows->visualItemRect(rows->item(1)).center()));
    ASSERT_TRUE(processEventsUntil([&] { return closed(sheet); }));
    EXPECT_EQ(env.takeToasts(), QStringList{u"Switching ..."_s});
    EXPECT_TRUE(processEventsUntil([&] { return shownTitle() == u"Second clip.mkv"_s; })) << shownTitle().toStdString();
    EXPECT_TRUE(state().autoHideControlBar);
}

// A file the engine cannot read: the error shows, the transport offers to
// play instead of showing a pause, and no time is shown.
TEST_F(MediaKitPlayerPageTest, AFileTheEngineCannotReadShowsTheErrorState)
{
    const QString path = test_media::videoFolder + u"/Broken.mkv"_s;
    FileBrowserEnvironment::content().addFile(u"U1000"_s, path, QByteArray(64 * 1024, 'x'));
    reopenOver({SdkFileItem(nlohmann::ordered_json{
        {"file_name", "Broken.mkv"}, {"absolute_path", path.toStdString()}, {"file_type", "VIDEO"}, {"uname", "U1000"}})});
    ASSERT_TRUE(processEventsUntil([&] { return page->errorLabel()->isVisible(); }));
    EXPECT_EQ(page->errorLabel()->text(), u"Unable to open the stream"_s);
    EXPECT_FALSE(state().isPlaying());
    EXPECT_FALSE(page->positionLabel()->isVisible());
    EXPECT_FALSE(page->loadingView()->isVisible());
    // It stays so: later reports of the engine do not take the error away.
    FileBrowserEnvironment::clock().advance(std::chrono::seconds(1));
    drainEvents();
    EXPECT_TRUE(page->errorLabel()->isVisible());
}

// What the film shows in the blur tests, drawn at the size the page gives the
// film: black on its left half, black and white stripes 2 px wide on its right.
class HalfStriped : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        for (int x = width() / 2; x < width(); x += 4)
            painter.fillRect(x, 0, 2, height(), Qt::white);
    }
};

// The sheet blurs the page behind it: the stripes stay sharp above the sheet
// and melt together under it. After the window changed size with the sheet
// open, growing or shrinking, the blur is of the page as it is laid out at the
// new size: grey from the film's middle to the right edge, black left of it,
// no black band and no piece of the page at the old size.
TEST_F(MediaKitPlayerPageTest, TheEpisodeSheetBlursThePageAsItIsLaidOutAfterAResize)
{
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    auto *film = page->findChild<MediaVideoView *>();
    ASSERT_NE(film, nullptr);
    auto *filmLayout = new QVBoxLayout(film);
    filmLayout->setContentsMargins(0, 0, 0, 0);
    filmLayout->addWidget(new HalfStriped(film));
    drainEvents();
    QTest::mouseClick(page->episodesButton(), Qt::LeftButton);
    auto *sheet = page->findChild<EpisodeSheet *>();
    ASSERT_NE(sheet, nullptr);

    for (const QSize size : {QSize(1080, 720), QSize(1280, 760), QSize(1080, 720), QSize(1000, 700)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        drainEvents();
        ASSERT_EQ(page->size(), size);
        const QImage shown = window->grab().toImage();
        const int width = size.width();
        // The spread of grey along a run of 60 px of line `y` ending at `right`.
        const auto spread = [&shown](int y, int right) {
            int darkest = 255;
            int lightest = 0;
            for (int x = right - 60; x < right; ++x) {
                darkest = std::min(darkest, qGray(shown.pixel(x, y)));
                lightest = std::max(lightest, qGray(shown.pixel(x, y)));
            }
            return lightest - darkest;
        };
        EXPECT_GT(spread(size.height() - 350 - 50, width - 120), 200) << "above the sheet";
        // Under the sheet, away from its rows: the stripes' grey, dimmed by
        // half, right of the middle; black left of it.
        for (const int y : {size.height() - 150, size.height() - 60, size.height() - 10}) {
            EXPECT_LT(spread(y, width - 120), 24) << "under the sheet, line " << y;
            for (const int x : {width / 2 + 30, width / 2 + 150, width - 200, width - 60, width - 12})
                EXPECT_NEAR(qGray(shown.pixel(x, y)), 64, 20) << "grey at " << x << ", " << y;
            for (const int x : {width / 2 - 150, width / 2 - 30})
                EXPECT_LT(qGray(shown.pixel(x, y)), 12) << "black at " << x << ", " << y;
        }
    }
}

TEST_F(MediaKitPlayerPageTest, TheSubtitleListsFirstRowOpensThePicker)
{
    ASSERT_TRUE(processEventsUntil([&] { return !state().subtitleTracks().isEmpty(); }));
    page->subtitlesButton()->click();
    auto *tracks = page->findChild<TrackSelectPanel *>();
    ASSERT_NE(tracks, nullptr);
    emit tracks->list()->itemClicked(tracks->list()->item(0));
    auto *picker = page->findChild<SpuSelect *>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->path(), test_media::videoFolder);
}

} // namespace
