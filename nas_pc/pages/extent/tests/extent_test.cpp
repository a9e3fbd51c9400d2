// The browser-extension pages: the tutorial player on the media player
// (software frames, no GPU), its locator registration and its lifecycle, and
// the help.
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/media/media_video_view.h"
#include "nas_core/router/locator.h"
#include "nas_core/widget/min_size.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/extent/browser_extension_page.h"
#include "nas_pc/pages/extent/extension_settings.h"
#include "nas_pc/pages/extent/m3u8_install_crx_help_widget.h"
#include "nas_pc/pages/extent/tutorial_video_engine.h"
#include "nas_pc/pages/extent/video_player.h"
#include "nas_pc/pages/video_player/volume_horizontal_button.h"
#include "runtime_test_support.h"
#include "testing/device/tutorial_video.h"
#include "testing/portal/fake_nas.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tutorial address is chosen once, while a VideoPlayer is constructed, so a test has to call
// this before it builds the player.
void setLanguage(const QString &tag)
{
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(tag);
}

// The message label carries its text even when nothing failed, so finding the text proves nothing
// by itself. The label must also not be hidden. isHidden() is asked rather than isVisible(),
// because most tests leave the window unshown and isVisible() would then be false for a label that
// is due to show.
bool showsLoadingFailed(const VideoPlayer &player)
{
    const QString text = nas_file_manager::i18n::t().common().videoLoadingFailed();
    for (const QLabel *label : player.findChildren<QLabel *>()) {
        if (label->text() == text && !label->isHidden())
            return true;
    }
    return false;
}

// Steers ExtensionSettings through environment variables: the English tutorial is a real local
// file, the other video and the cover point at a loopback port where nothing is expected to
// answer. A test that needs a served file overwrites the variable before it builds its player.
class TutorialPlayer : public ::testing::Test
{
protected:
    TutorialPlayer()
    {
        QFile video(m_folder.filePath(u"tutorial.y4m"_s));
        video.open(QIODevice::WriteOnly);
        video.write(fixture::tutorialVideo());
        // Closing flushes the data, so the player that opens this path later reads the complete
        // video.
        video.close();
        qputenv("NAS_EXTENSION_TUTORIAL_EN", QUrl::fromLocalFile(video.fileName()).toEncoded());
        qputenv("NAS_EXTENSION_TUTORIAL", "https://127.0.0.1:9/other.mp4");
        qputenv("NAS_EXTENSION_TUTORIAL_COVER", "https://127.0.0.1:9/video_first.jpg");
        m_window.resize(1200, 900);
        // The window owns the host as its child; the help test finds it again with
        // DialogHost::of().
        new DialogHost(&m_window);
    }
    ~TutorialPlayer() override
    {
        qunsetenv("NAS_EXTENSION_TUTORIAL_EN");
        qunsetenv("NAS_EXTENSION_TUTORIAL");
        qunsetenv("NAS_EXTENSION_TUTORIAL_COVER");
        // The engine lives in the locator and outlasts the players of a test. Without the removal
        // the next test would get this one, with its address and its failed state.
        Locator::instance().remove<TutorialVideoEngine>();
        setLanguage(u"en"_s);
    }

    // Declared before the window, so it is destroyed after it: the video file stays on disk until
    // the widgets are gone.
    QTemporaryDir m_folder;
    QWidget m_window;
};

TEST_F(TutorialPlayer, OpensTheVideoOfTheLanguagePausedAndDrawsItWithoutAGpu)
{
    setLanguage(u"en"_s);
    VideoPlayer player(&m_window);
    TutorialVideoEngine &engine = player.engine();
    ASSERT_TRUE(engine.isReady());
    EXPECT_EQ(engine.address(), ExtensionSettings::load().tutorialEnglish);
    EXPECT_TRUE(engine.noAdvance());
    const MediaVideoView &view = *player.videoView();
    // Loading runs in the background, and length and first frame arrive separately, so events are
    // pumped until both are there. The frame has to appear although nothing was played.
    ASSERT_TRUE(processEventsUntil([&] { return engine.duration.value() > 0 && !view.softwareFrame().isNull(); }));
    EXPECT_FALSE(engine.playing.value());
    // The button toggles, and the engine was just seen paused, so one click must start it.
    player.playButton()->click();
    ASSERT_TRUE(processEventsUntil([&engine] { return engine.playing.value(); }));
}

TEST_F(TutorialPlayer, ChineseOpensTheOtherVideo)
{
    setLanguage(u"zh_CN"_s);
    VideoPlayer player(&m_window);
    // No events are pumped: open() stores the address before it hands it to the player, so the
    // check holds although this address never loads.
    EXPECT_EQ(player.engine().address(), QUrl(u"https://127.0.0.1:9/other.mp4"_s));
}

TEST_F(TutorialPlayer, KeepsARegisteredEngineAndLeavesItPausedWithoutTheNoAdvanceFlag)
{
    // Registered before the player exists: the constructor's own put() must then give back this
    // engine instead of the new one it offers.
    TutorialVideoEngine *registered = Locator::instance().put(std::make_unique<TutorialVideoEngine>());
    {
        VideoPlayer player(&m_window);
        EXPECT_EQ(&player.engine(), registered);
        player.engine().play();
        // Waits until it really plays; otherwise the pause checked at the end could pass on an
        // engine that never started.
        ASSERT_TRUE(processEventsUntil([registered] { return registered->playing.value(); }));
    }
    // Leaving the block ran the player's destructor. The flag is a plain member and is right at
    // once, while `playing` changes only when the media player reports the pause, hence the wait.
    EXPECT_FALSE(registered->noAdvance());
    ASSERT_TRUE(processEventsUntil([registered] { return !registered->playing.value(); }));
}

TEST_F(TutorialPlayer, TheNextPlayerOnTheKeptEngineDrawsItsVideoWithoutAMessage)
{
    setLanguage(u"en"_s);
    const auto drawsTheVideo = [](const VideoPlayer &player) {
        return !player.videoView()->softwareFrame().isNull() && !showsLoadingFailed(player);
    };
    auto first = std::make_unique<VideoPlayer>(&m_window);
    ASSERT_TRUE(processEventsUntil([&] { return drawsTheVideo(*first); }));
    // The pointer stays good after the reset, since the locator owns the engine and the player
    // only refers to it.
    TutorialVideoEngine *engine = &first->engine();
    first.reset();
    // The view that went leaves the engine's video drawing into nothing.
    drainEvents();
    EXPECT_FALSE(engine->failed.value());

    // Its constructor opens the same address again on the kept engine. A load that succeeds clears
    // `failed`, so an error left by the first view must not show as a message here.
    VideoPlayer second(&m_window);
    EXPECT_EQ(&second.engine(), engine);
    EXPECT_TRUE(processEventsUntil([&] { return drawsTheVideo(second); }));
}

// The demo's address: the fake device serves the tutorial over HTTP.
TEST_F(TutorialPlayer, PlaysTheTutorialTheDeviceServes)
{
    QString error;
    const std::unique_ptr<fixture::FakeNas> nas = fixture::FakeNas::start({}, &error);
    ASSERT_NE(nas, nullptr) << error.toStdString();
    // Set before the player is built, because the constructor reads the address and does not look
    // again.
    qputenv("NAS_EXTENSION_TUTORIAL_EN", "http://" + nas->wired().authority().toUtf8() + "/extension/tutorial.y4m");
    setLanguage(u"en"_s);
    VideoPlayer player(&m_window);
    TutorialVideoEngine &engine = player.engine();
    // Waiting for either outcome lets a failed load end the wait at once, and the next line then
    // names the failure.
    ASSERT_TRUE(processEventsUntil([&] { return engine.duration.value() > 0 || engine.failed.value(); }));
    EXPECT_FALSE(engine.failed.value());
    EXPECT_DOUBLE_EQ(engine.duration.value(), 2.0);
    player.playButton()->click();
    // A position past half a second shows that playback advances, not just that the button changed
    // a flag.
    EXPECT_TRUE(processEventsUntil([&engine] { return engine.position.value() > 0.5; }));
    EXPECT_FALSE(player.videoView()->softwareFrame().isNull());
    EXPECT_FALSE(showsLoadingFailed(player));
}

// The cover picture from the download server fills the box while the engine
// reports that it buffers during playback, and only then.
TEST_F(TutorialPlayer, TheCoverShowsWhileThePlayingVideoBuffers)
{
    QString error;
    const std::unique_ptr<fixture::FakeNas> nas = fixture::FakeNas::start({}, &error);
    ASSERT_NE(nas, nullptr) << error.toStdString();
    qputenv("NAS_EXTENSION_TUTORIAL_COVER",
            "http://" + nas->wired().authority().toUtf8() + "/extension/video_first.jpg");
    VideoPlayer player(&m_window);
    m_window.show();
    TutorialVideoEngine &engine = player.engine();
    // Loaded and paused: the engine reports nothing more of its own.
    ASSERT_TRUE(processEventsUntil([&] { return engine.duration.value() > 0 || engine.failed.value(); }));
    drainEvents();
    QLabel *cover = player.cover();
    ASSERT_NE(cover, nullptr);
    // The order matters. Buffering is set before playing, and up to the third state the two are
    // never true together, even between the two calls. So the cover is first shown, and its
    // picture first requested, in the last state, which also leaves it visible for the checks
    // below.
    const struct
    {
        bool buffering;
        bool playing;
        bool shown;
    } states[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto &state : states) {
        SCOPED_TRACE(testing::Message() << "buffering " << state.buffering << ", playing " << state.playing);
        engine.buffering.set(state.buffering);
        engine.playing.set(state.playing);
        EXPECT_EQ(cover->isVisibleTo(&player), state.shown);
    }
    // The picture is fetched only once the cover is to show, and it arrives later through the
    // image cache.
    ASSERT_TRUE(processEventsUntil([cover] { return !cover->pixmap().isNull(); }));
    EXPECT_EQ(cover->geometry(), player.rect());
    EXPECT_EQ(cover->pixmap().size(), player.size());
    // The picture's light bar on the left, its dark rest on the right.
    const QImage shown = cover->pixmap().toImage();
    EXPECT_GT(shown.pixelColor(10, 100).lightness(), 150);
    EXPECT_LT(shown.pixelColor(300, 100).lightness(), 80);
    // Above the video, under the control bar.
    EXPECT_EQ(player.childAt(QPoint(5, 60)), cover);
}

// On the GPU the view can draw only once it is shown, after the video loaded:
// the video shows then, without a message.
TEST_F(TutorialPlayer, AVideoLoadedBeforeItsViewCanDrawShowsOnceItCan)
{
    QString error;
    const std::unique_ptr<fixture::FakeNas> nas = fixture::FakeNas::start({}, &error);
    ASSERT_NE(nas, nullptr) << error.toStdString();
    TutorialVideoEngine engine;
    engine.open(QUrl(u"http://"_s + nas->wired().authority() + u"/extension/tutorial.y4m"_s));
    ASSERT_TRUE(processEventsUntil([&] { return engine.duration.value() > 0 || engine.failed.value(); }));
    drainEvents();
    EXPECT_FALSE(engine.failed.value());
    // Declared after the engine, so it is destroyed first and does not outlive the player it
    // draws.
    MediaVideoView view(&engine.player(), &m_window);
    view.resize(VideoPlayer::kSize);
    EXPECT_TRUE(processEventsUntil([&view] { return !view.softwareFrame().isNull(); }));
    EXPECT_FALSE(engine.failed.value());
}

TEST_F(TutorialPlayer, TheControlBarFollowsThePointer)
{
    VideoPlayer player(&m_window);
    // The bar counts as shown from the start, so the leave event comes first; an enter event alone
    // would change nothing and prove nothing.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&player, &leave);
    EXPECT_FALSE(player.engine().showControlBar.value());
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(&player, &enter);
    EXPECT_TRUE(player.engine().showControlBar.value());
}

// The bar's volume is the player's speaker button over the tutorial's engine:
// the wheel over it steps by 5, its icon mutes and restores.
TEST_F(TutorialPlayer, TheVolumeIsTheSpeakerButtonOverTheTutorialsEngine)
{
    VideoPlayer player(&m_window);
    m_window.show();
    VolumeHorizontalButton *button = player.volumeButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    EXPECT_TRUE(player.controlBar()->isAncestorOf(button));
    MediaPlayer &engine = player.engine().player();
    // Volume changes are waited for rather than read straight after the call, as the player may
    // take them over later.
    const auto volumeIs = [&](double volume) { return processEventsUntil([&] { return engine.volume() == volume; }); };
    engine.setVolume(40);
    ASSERT_TRUE(volumeIs(40));

    const QPoint speaker = button->icon()->mapTo(&m_window, button->icon()->rect().center());
    // Asks the window which widget really lies at the icon's centre. The clicks below go to that
    // one, so something covering the icon would take them and fail the test.
    QWidget *under = m_window.childAt(speaker);
    ASSERT_NE(under, nullptr);
    const QPoint local = under->mapFrom(&m_window, speaker);
    // A wheel made here does not travel up from the icon as the window's
    // own does: it goes to the control.
    const QPoint onButton = button->mapFrom(&m_window, speaker);
    // An angle delta of 120 is one notch of an ordinary wheel, which must raise the volume from 40
    // to 45.
    QWheelEvent up(onButton, button->mapToGlobal(onButton), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(button, &up);
    EXPECT_TRUE(volumeIs(45));

    QTest::mouseClick(under, Qt::LeftButton, {}, local);
    EXPECT_TRUE(volumeIs(0));
    EXPECT_TRUE(button->isMuted());
    // The second click must bring back 45, the volume just before muting, not the 40 set at the
    // start.
    QTest::mouseClick(under, Qt::LeftButton, {}, local);
    EXPECT_TRUE(volumeIs(45));
}

TEST_F(TutorialPlayer, AnAddressItCannotOpenGivesAMessageAndNoCrash)
{
    TutorialVideoEngine engine;
    engine.open(QUrl(u"ftp://127.0.0.1/video.mp4"_s));
    // No events are pumped, so the refusal must reach `failed` before open() returns.
    EXPECT_TRUE(engine.failed.value());
}

// Refused before loading, and failing while it is read.
TEST_F(TutorialPlayer, AVideoItCannotPlayShowsLoadingFailed)
{
    for (const char *address : {"ftp://127.0.0.1/video.mp4", "https://127.0.0.1:9/other.mp4"}) {
        SCOPED_TRACE(address);
        qputenv("NAS_EXTENSION_TUTORIAL_EN", address);
        // Each address needs a fresh engine. The locator would keep the old one, whose `failed` is
        // still true from the first round, and the second address would pass without being tried.
        Locator::instance().remove<TutorialVideoEngine>();
        setLanguage(u"en"_s);
        VideoPlayer player(&m_window);
        EXPECT_TRUE(processEventsUntil([&player] { return showsLoadingFailed(player); }));
    }
}

TEST_F(TutorialPlayer, TheHelpClosesByItsOwnButtonOnly)
{
    DialogHost &host = *DialogHost::of(&m_window);
    // A second dialog under another tag, to prove that dismissing the help by its tag leaves the
    // others open.
    host.show(new QWidget, {.tag = u"other"_s});
    M3u8InstallCrxHelpWidget::show();
    // The repeated call must find the help already open, so the count below stays at 1.
    M3u8InstallCrxHelpWidget::show();
    ASSERT_EQ(host.openCount(M3u8InstallCrxHelpWidget::kTag), 1);
    auto *help = qobject_cast<M3u8InstallCrxHelpWidget *>(host.content(M3u8InstallCrxHelpWidget::kTag));
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->player(), nullptr);
    host.dismiss(M3u8InstallCrxHelpWidget::kTag);
    EXPECT_EQ(host.openCount(M3u8InstallCrxHelpWidget::kTag), 0);
    EXPECT_EQ(host.openCount(u"other"_s), 1);
}

// The page fits the smallest window in both languages: no scroll bar.
TEST(BrowserExtension, ThePageFitsTheSmallestWindowInBothLanguages)
{
    for (const QString &language : {u"en"_s, u"zh_CN"_s}) {
        SCOPED_TRACE(language.toStdString());
        setLanguage(language);
        QWidget window;
        window.resize(1080, 720);
        auto *layout = new QVBoxLayout(&window);
        // Without margins the page gets the full 1080 × 720; the layout's default ones would make
        // the test stricter than the real window.
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new BrowserExtensionPage;
        layout->addWidget(page);
        window.show();
        // Lets the pending layout work run, since the scroll bars are settled only after the page
        // has its final size.
        QCoreApplication::processEvents();
        auto *area = page->findChild<MinSize *>();
        ASSERT_NE(area, nullptr);
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    }
    // This test has no fixture to restore the language, and the loop ends on Chinese.
    setLanguage(u"en"_s);
}

} // namespace
