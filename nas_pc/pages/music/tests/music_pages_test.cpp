// The music page and the mini view over the music player: opening from a list
// or from the mini view, minimising and closing, and a video starting.
#include "close_while_loading.h"
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/media/music_play_manager.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_pc/pages/music/music_disc.h"
#include "nas_pc/pages/music/music_list_page.h"
#include "nas_pc/pages/music/music_mini_view.h"
#include "nas_pc/pages/music/music_player_page.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/struct/file_item.h"
#include "testing/device/test_media.h"
#include "testing/test_main/flush_deletes.h"

#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace test_media = fixture::test_media;

namespace {

// Builds what a music list passes to the route: one item for each song of the test media, and the
// position to start from. The uname is the one SetUp adds the media under.
QVariantMap routeArguments(int index)
{
    QVariantList list;
    for (const QString &song : test_media::songNames())
        list.append(QVariant::fromValue(SdkFileItem(nlohmann::ordered_json{
            {"file_name", song.toStdString()},
            {"absolute_path", (test_media::musicFolder + u'/' + song).toStdString()},
            {"uname", "U1000"}})));
    return {{u"list"_s, list}, {u"index"_s, index}};
}

class MusicPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here returns from SetUp and leaves out the test's body, but TearDown still runs.
        if (!test_media::available())
            GTEST_SKIP() << test_media::missingReason().toStdString();
        test_media::addTo(FileBrowserEnvironment::content(), u"U1000"_s);
    }

    // The manager is disposed of while the environment still exists, so no playback of one test
    // runs on into the next.
    void TearDown() override { env.run(manager.dispose(true)); }

    // A window whose navigator shows "/home", with the music page as its child
    // route; Esc and the mouse's back button pop it, as in the application.
    struct Routes
    {
        // The route table keeps a reference to the manager, so the manager must outlive this
        // object; the tests pass the fixture's own.
        explicit Routes(MusicPlayManager &manager)
        {
            table.add(RouteEntry{u"/home"_s, [](const RouteSettings &) { return new QWidget; }, {}, {},
                                 {RouteEntry{u"/musicPlayer"_s, [&manager](const RouteSettings &settings) {
                                     return new MusicPlayerPage(manager, settings.arguments);
                                 }}}});
            window.resize(1080, 720);
            auto *layout = new QVBoxLayout(&window);
            navigator = new Navigator(table, Locator::instance());
            // The layout makes the navigator a child of the window. Deleting it by hand in the
            // destructor also takes it out of the window, so it is not deleted a second time.
            layout->addWidget(navigator);
            host.setPageBack([this] { navigator->pop(); });
            navigator->openInitial(u"/home"_s);
            window.show();
            window.activateWindow();
        }
        // Its routes go before the window's dialog host.
        ~Routes() { delete navigator; }

        MusicPlayerPage *open(int index)
        {
            navigator->push(u"/home/musicPlayer"_s, routeArguments(index));
            // The pushed page has to be current as soon as push returns. A page of another type
            // gives null, which the tests check before they use it.
            return qobject_cast<MusicPlayerPage *>(navigator->current()->page());
        }

        // The order matters: the dialog host is built on the window and so is destroyed before it.
        // The navigator works from the table and is deleted in the destructor's body, before any
        // of these members go.
        RouteTable table;
        QWidget window;
        DialogHost host{&window};
        Navigator *navigator = nullptr;
    };

    // Declared before the manager, so the environment is destroyed after it.
    FileBrowserEnvironment env;
    MusicPlayManager manager;
};

TEST_F(MusicPagesTest, MinimisingKeepsPlayingUnderTheMiniViewAndClosingStops)
{
    // Index 2 is the third song, whose title is expected below. The page stands alone without a
    // navigator, so its buttons act on the manager only and the test deletes the page itself.
    auto page = std::make_unique<MusicPlayerPage>(manager, routeArguments(2));
    EXPECT_EQ(manager.playerList.size(), 3);
    EXPECT_EQ(manager.title.value(), u"Night Drive.mp3"_s);
    // Playback starts some time after the page is built, so the flag is waited for and not read at
    // once.
    ASSERT_TRUE(processEventsUntil([&] { return manager.playing.value(); }));
    MusicMiniView mini(manager);
    // Fails only when the view is shown and the flag is up together, which would mean a mini view
    // beside the open page.
    EXPECT_FALSE(mini.isVisibleTo(nullptr) && manager.showMiniView.value());

    page->minimiseButton()->click();
    // The page still exists here, so it is the button's handler that raised the flag and not the
    // destructor, which runs at the reset below.
    EXPECT_TRUE(manager.showMiniView.value());
    page.reset();
    EXPECT_TRUE(manager.playing.value());

    // From the mini view the page comes back without arguments: the same playback.
    page = std::make_unique<MusicPlayerPage>(manager, QVariant());
    EXPECT_EQ(manager.playerList.size(), 3);
    EXPECT_EQ(manager.title.value(), u"Night Drive.mp3"_s);

    page->closeButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return !manager.playing.value(); }));
    EXPECT_TRUE(manager.playerList.isEmpty());
    // The flag has been up since the minimise click, and neither the page nor the mini view lowers
    // it here, so dispose must have done so.
    EXPECT_FALSE(manager.showMiniView.value());
}

// Only the close button stops the music: every other way off the page
// minimises it, so the mini view shows what plays on.
TEST_F(MusicPagesTest, EveryWayOffThePageButCloseLeavesTheMiniViewOverThePlayingMusic)
{
    // One way off the page: the act itself, and whether the music must stop with it.
    struct Way
    {
        const char *name;
        std::function<void(QWidget &window, Navigator &navigator, MusicPlayerPage &page)> leave;
        bool stops;
    };
    Routes routes(manager);
    QWidget &window = routes.window;
    Navigator *navigator = routes.navigator;
    // Key presses need an active window, and showing it does not make it active at once.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    for (const Way &way :
         {Way{"Esc", [](QWidget &window, Navigator &, MusicPlayerPage &) { QTest::keyClick(&window, Qt::Key_Escape); }, false},
          Way{"the mouse's back button",
              [](QWidget &window, Navigator &, MusicPlayerPage &) {
                  QTest::mouseClick(&window, Qt::BackButton, {}, QPoint(40, 40));
              },
              false},
          Way{"the minimise button",
              [](QWidget &, Navigator &, MusicPlayerPage &page) { QTest::mouseClick(page.minimiseButton(), Qt::LeftButton); },
              false},
          Way{"closed by something else",
              [](QWidget &, Navigator &navigator, MusicPlayerPage &) { navigator.popUntilName(u"/home"_s); }, false},
          Way{"the close button",
              [](QWidget &, Navigator &, MusicPlayerPage &page) { QTest::mouseClick(page.closeButton(), Qt::LeftButton); },
              true}}) {
        SCOPED_TRACE(way.name);
        // The round before leaves the flag up, so without this a way off that never raises it
        // would pass unnoticed.
        manager.showMiniView.set(false);
        // The page is deleted within the round, and the QPointer turns null when that happens; the
        // wait below depends on it.
        QPointer<MusicPlayerPage> page = routes.open(1);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(processEventsUntil([&] { return manager.playing.value(); }));

        way.leave(window, *navigator, *page);
        // The closed route's page goes with the deferred deletions, as a turn of the event loop does.
        ASSERT_TRUE(processEventsUntil([&] {
            flushDeletes();
            // The page must be gone in every round. After the close button the music must have
            // stopped as well, and the two need not happen in the same turn.
            return !page && (!way.stops || !manager.playing.value());
        }));
        EXPECT_EQ(navigator->names(), QStringList{u"/home"_s});
        // After the first four ways the mini view is asked for and the music plays on; after the
        // close button both flags are down.
        EXPECT_EQ(manager.showMiniView.value(), !way.stops);
        EXPECT_EQ(manager.playing.value(), !way.stops);
    }
}

// Esc and Alt+Left close the open playlist alone, as they close a sheet; the
// next press leaves the page as before.
TEST_F(MusicPagesTest, TheBackKeysCloseTheOpenPlaylistAloneThenLeaveThePage)
{
    Routes routes(manager);
    QWidget &window = routes.window;
    Navigator *navigator = routes.navigator;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Escape is wrapped so that both elements have the same type, without which the braced list
    // could not be deduced.
    for (const QKeyCombination back : {QKeyCombination(Qt::Key_Escape), Qt::ALT | Qt::Key_Left}) {
        SCOPED_TRACE(QKeySequence(back).toString().toStdString());
        QPointer<MusicPlayerPage> page = routes.open(1);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(processEventsUntil([&] { return manager.playing.value(); }));
        // The page has no accessor for this button, so it is found by its object name.
        auto *listButton = page->findChild<QToolButton *>(u"musicList"_s);
        ASSERT_NE(listButton, nullptr);
        QTest::mouseClick(listButton, Qt::LeftButton);
        QPointer<MusicListPage> list = page->findChild<MusicListPage *>();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());

        // Sends the key to the widget with the focus, as a real key press would go; the playlist
        // takes the focus when it opens. With no focus anywhere the window gets the key. The flush
        // then carries out the deletion that dismissing the list has put off.
        const auto press = [&window, back] {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &window, back.key(), back.keyboardModifiers());
            flushDeletes();
        };
        press();
        // A null pointer counts as closed, since the flush may already have deleted the list.
        EXPECT_TRUE(!list || !list->isVisible()) << "the playlist stays open";
        EXPECT_EQ(navigator->names(), (QStringList{u"/home"_s, u"/home/musicPlayer"_s}))
            << "the page went with the playlist";

        // The same key again, now with no playlist to take it, has to reach the page's own way
        // back.
        press();
        ASSERT_TRUE(processEventsUntil([&] {
            flushDeletes();
            return !page;
        }));
        EXPECT_EQ(navigator->names(), QStringList{u"/home"_s});
    }
}

// The music page closed while its song is on its way from the device, by Esc
// (the music plays on under the mini view) or by its close button (it stops):
// what arrives afterwards touches nothing of the page, and plays only when
// the music was left playing.
class MusicPageClosedWhileLoading : public MusicPagesTest, public ::testing::WithParamInterface<CloseWhen>
{
};

// Runs once for each moment in closeMoments. Each run closes the page first by Esc and then by the
// close button, over the same window and manager.
TEST_P(MusicPageClosedWhileLoading, LeavesNothingForTheRepliesToTouch)
{
    Routes routes(manager);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&routes.window));
    for (const bool byCloseButton : {false, true}) {
        SCOPED_TRACE(byCloseButton ? "the close button" : "Esc");
        QPointer<MusicPlayerPage> page;
        openThenClose(
            {u"/hollvue/media/play/*"_s}, GetParam(), [&] { page = routes.open(0); },
            [&] {
                // An assertion inside a lambda returns from the lambda alone, so the checks after
                // openThenClose still run when it fails.
                ASSERT_NE(page, nullptr);
                if (byCloseButton)
                    QTest::mouseClick(page->closeButton(), Qt::LeftButton);
                else
                    QTest::keyClick(&routes.window, Qt::Key_Escape);
            });
        // The close button leaves once the engine, on its own thread, has stopped.
        EXPECT_TRUE(processEventsUntil([&] {
            flushDeletes();
            return !page;
        }));
        EXPECT_EQ(routes.navigator->names(), QStringList{u"/home"_s});
        // Esc keeps the playlist and raises the mini view's flag; the close button does the
        // opposite of both.
        EXPECT_EQ(manager.playerList.isEmpty(), byCloseButton);
        EXPECT_EQ(manager.showMiniView.value(), !byCloseButton);
        // The page may have been closed before the song arrived, so playback can begin only after
        // the page is gone.
        if (!byCloseButton)
            EXPECT_TRUE(processEventsUntil([&] { return manager.playing.value(); }));
        // After Esc the playlist is still loaded and playing; disposing of it gives the close
        // button's round an empty manager to start from.
        env.run(manager.dispose(true));
    }
}

// The parameter is turned into the test's name by closeMomentName, so a failure tells at which
// moment the page was closed.
INSTANTIATE_TEST_SUITE_P(Moments, MusicPageClosedWhileLoading, ::testing::ValuesIn(closeMoments), closeMomentName);

TEST_F(MusicPagesTest, AVideoStartingPausesTheMusicAndTheMiniViewShowsPlay)
{
    // The view is made for its event subscription alone; no page exists in this test.
    MusicMiniView mini(manager);
    manager.initPlayerList(0, routeArguments(0).value(u"list"_s).toList());
    ASSERT_TRUE(processEventsUntil([&] { return manager.playing.value(); }));

    NasEventBus::fire(StopMusicPlayEvent());

    ASSERT_TRUE(processEventsUntil([&] { return !manager.playing.value(); }));
    // Paused and not disposed of: the playlist and the player's place in it remain, unlike after
    // the close button.
    EXPECT_EQ(manager.playerList.size(), 3);
    EXPECT_EQ(manager.player()->playlistIndex.value(), 0);
}

TEST_F(MusicPagesTest, ThePlaylistMarksTheCurrentEntryWhilePlayingAndATapPlaysAnother)
{
    MusicPlayerPage page(manager, routeArguments(0));
    page.resize(1080, 720);
    ASSERT_TRUE(processEventsUntil([&] { return manager.playing.value(); }));
    page.showPlaylist();
    QPointer<MusicListPage> list = page.findChild<MusicListPage *>();
    ASSERT_NE(list, nullptr);
    // Pending events are handled before the row pointers are taken, because a rebuild replaces the
    // rows and would leave older pointers dangling.
    drainEvents();
    QList<MusicItemWidget *> items = list->items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items.at(0)->isCurrent());
    EXPECT_FALSE(items.at(1)->isCurrent());

    // The manager's index changes within the click, while the player follows later and is waited
    // for. The row pointers are not used after this, since the tap closes the list that owns them.
    QTest::mouseClick(items.at(1), Qt::LeftButton);
    EXPECT_EQ(manager.index.value(), 1);
    // The page is never shown in this test, so isVisible would be false in any case; isHidden
    // tells that the list itself was hidden.
    EXPECT_TRUE(!list || list->isHidden());
    EXPECT_TRUE(processEventsUntil([&] { return manager.player()->playlistIndex.value() == 1; }));
}

// The mini view's title stands still and whole when it fits, and scrolls
// only when it does not.
TEST(MusicMiniTitleTest, AShortTitleStandsStillALongOneScrolls)
{
    const struct
    {
        const char *title;
        bool scrolls;
    } cases[] = {{"Rain.mp3", false}, {"A song whose title is far longer than the mini view.mp3", true}};
    for (const auto &c : cases) {
        MusicPlayManager manager;
        // Set before the view exists, so the test also relies on bind delivering a value that is
        // already there.
        manager.title.set(QString::fromLatin1(c.title));
        MusicMiniView mini(manager);
        manager.showMiniView.set(true);
        auto *title = mini.findChild<QWidget *>(u"musicMiniTitle"_s);
        ASSERT_NE(title, nullptr);
        const QImage before = title->grab().toImage();
        // A condition that is never true makes this a plain 300 ms of running events. At 30 pixels
        // a second a long title moves about 9 pixels in that time, enough to change the picture.
        processEventsUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(title->grab().toImage() != before, c.scrolls) << c.title;
    }
}

TEST(MusicDiscTest, TheToneArmKeepsTheWideMarginOnlyBeyond700)
{
    // The first two widths lie just on either side of the limit: 0.55 × 1272 is 699.6 and 0.55 ×
    // 1274 is 700.7.
    EXPECT_EQ(MusicDisc::armRightMargin(1272), 190);
    EXPECT_EQ(MusicDisc::armRightMargin(1274), 70);
    EXPECT_EQ(MusicDisc::armRightMargin(1080), 190);
    EXPECT_EQ(MusicDisc::armRightMargin(1600), 70);
}

} // namespace
