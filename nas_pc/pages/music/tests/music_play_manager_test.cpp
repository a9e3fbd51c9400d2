// The music player against the fake device: walking the playlist, a playlist
// that loops through real songs, one whose entries all fail, and releasing
// and remaking the engine.
#include "file_test_support.h"
#include "nas_core/media/music_play_manager.h"
#include "nas_core/media/player_time_text.h"
#include "nas_sdk/struct/file_item.h"
#include "testing/device/test_media.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using fixture::baseName;
using fixture::HttpRequest;
namespace test_media = fixture::test_media;

namespace {

// Builds a playlist entry the way the file list would hand it over. The file need not exist on the
// device, and the all-fail test relies on that with paths such as /Music/Gone 1.mp3. The uname has
// to match the account that SetUp fills with songs.
QVariant fileItem(const QString &path)
{
    return QVariant::fromValue(SdkFileItem(nlohmann::ordered_json{
        {"file_name", baseName(path).toStdString()}, {"absolute_path", path.toStdString()}, {"uname", "U1000"}}));
}

// Keeps the order of songNames, which the tests below count on: index 0 is Morning Light, 1 is
// River Song and 2 is Night Drive.
QVariantList songItems()
{
    QVariantList items;
    for (const QString &song : test_media::songNames())
        items.append(fileItem(test_media::musicFolder + u'/' + song));
    return items;
}

// Counts over the server's whole log, so one reading says little by itself. Compare two readings
// to learn whether anything was requested in between.
int mediaRequests()
{
    int count = 0;
    for (const HttpRequest &request : FileBrowserEnvironment::device().server().log().entries())
        count += request.path.startsWith(u"/hollvue/media/play/"_s);
    return count;
}

// One row of the walk table: select start, run walk, then expect index. The name becomes the
// suffix of the test name, so it must be unique and made of letters and digits.
struct WalkCase
{
    const char *name;
    int start;
    std::function<void(MusicPlayManager &)> walk;
    int index;
};

class MusicPlaylistWalkTest : public ::testing::TestWithParam<WalkCase>
{
};

// The queue is assigned directly instead of through initPlayerList, with entries that have only a
// name. Index, title and current item are checked together, because all three must point at the
// same entry after a walk.
TEST_P(MusicPlaylistWalkTest, FollowsTheQueueAndWrapsAtBothEnds)
{
    MusicPlayManager manager;
    std::vector<MusicEntry> entries;
    for (const char *name : {"one", "two", "three"})
        entries.push_back(std::make_shared<const MusicModel>(MusicModel{QString::fromLatin1(name), {}}));
    manager.playerList.assign(entries);
    manager.setIndex(GetParam().start);

    GetParam().walk(manager);

    EXPECT_EQ(manager.index.value(), GetParam().index);
    EXPECT_EQ(manager.title.value(), entries.at(std::size_t(GetParam().index))->name);
    EXPECT_EQ(manager.currentItem(), entries.at(std::size_t(GetParam().index)));
}

// With three entries, an index past the end falls back to the first and is not taken modulo the
// size: 7 gives 0, where 7 % 3 would give 1. An index of -1 gives 2, the last entry.
INSTANTIATE_TEST_SUITE_P(
    Walks, MusicPlaylistWalkTest,
    ::testing::Values(WalkCase{"nextFromTheFirst", 0, [](MusicPlayManager &m) { m.next(); }, 1},
                      WalkCase{"nextFromTheLastLoopsToTheFirst", 2, [](MusicPlayManager &m) { m.next(); }, 0},
                      WalkCase{"previousFromTheFirstLoopsToTheLast", 0, [](MusicPlayManager &m) { m.previous(); }, 2},
                      WalkCase{"previousFromTheLast", 2, [](MusicPlayManager &m) { m.previous(); }, 1},
                      WalkCase{"threeNextsComeBack", 1, [](MusicPlayManager &m) { m.next(), m.next(), m.next(); }, 1},
                      WalkCase{"anIndexPastTheEndReadsTheFirst", 0, [](MusicPlayManager &m) { m.setIndex(7); }, 0},
                      WalkCase{"minusOneReadsTheLast", 1, [](MusicPlayManager &m) { m.setIndex(-1); }, 2},
                      WalkCase{"choosingAnEntry", 0, [](MusicPlayManager &m) { m.choose(2); }, 2}),
    [](const ::testing::TestParamInfo<WalkCase> &info) { return std::string(info.param.name); });

// Times are in microseconds and are cut, not rounded: 59,999,999 still reads 00:59. From one hour
// on, the hours come first without padding, so 3,725 seconds, or 3600 + 120 + 5, read 1:02:05.
TEST(MusicTimeTextTest, MinutesBelowAnHourHoursFromOneHourOn)
{
    EXPECT_EQ(playerTimeText(0), u"00:00"_s);
    EXPECT_EQ(playerTimeText(59'999'999), u"00:59"_s);
    EXPECT_EQ(playerTimeText(65'000'000), u"01:05"_s);
    EXPECT_EQ(playerTimeText(3'599'000'000), u"59:59"_s);
    EXPECT_EQ(playerTimeText(3'725'000'000), u"1:02:05"_s);
}

class MusicPlayManagerTest : public ::testing::Test
{
protected:
    // The songs must be on the device before a test opens a playlist. When the media are missing,
    // the skip leaves SetUp early and the test body does not run.
    void SetUp() override
    {
        if (!test_media::available())
            GTEST_SKIP() << test_media::missingReason().toStdString();
        test_media::addTo(FileBrowserEnvironment::content(), u"U1000"_s);
    }

    // Declared before the manager so that it is destroyed after it; the device is still there
    // while the manager shuts down.
    FileBrowserEnvironment env;
    MusicPlayManager manager;
};

TEST_F(MusicPlayManagerTest, ThreeSongsPlayOneAfterTheOtherAndLoop)
{
    // Connected before the playlist starts, so the first title is recorded as well.
    QStringList titles;
    QObject::connect(&manager.title, &ObservableSignals::changed, &manager,
                     [&] { titles.append(manager.title.value()); });

    manager.initPlayerList(1, songItems());
    // Checked before any events are processed: initPlayerList has to set the title itself, while
    // playing only follows once the event loop runs.
    EXPECT_EQ(manager.title.value(), u"River Song.mp3"_s);
    ASSERT_TRUE(processEventsUntil([&] { return manager.playing.value(); }));
    EXPECT_TRUE(processEventsUntil([&] { return manager.player()->volume.value() == 50; }));

    // River Song (2 s), Night Drive (2 s), then the list starts again.
    ASSERT_TRUE(processEventsUntil([&] { return titles.contains(u"Morning Light.mp3"_s); }, std::chrono::seconds(12)));
    // Comparing the whole list also catches a title that is announced twice or a song that is
    // skipped.
    EXPECT_EQ(titles, (QStringList{u"River Song.mp3"_s, u"Night Drive.mp3"_s, u"Morning Light.mp3"_s}));
    EXPECT_EQ(manager.index.value(), 0);
    // The engine keeps its own playlist position, which must agree with the manager's index after
    // the wrap.
    EXPECT_TRUE(processEventsUntil([&] { return manager.playing.value() && manager.player()->playlistIndex.value() == 0; }));
    EXPECT_TRUE(manager.failedIndexes().isEmpty());
    // Runs the dispose to its end before the fixture is torn down.
    env.run(manager.dispose());
}

TEST_F(MusicPlayManagerTest, APlaylistWhoseEntriesAllFailStopsInsteadOfSkippingForever)
{
    manager.initPlayerList(0, {fileItem(u"/Music/Gone 1.mp3"_s), fileItem(u"/Music/Gone 2.mp3"_s),
                               fileItem(u"/Music/Gone 3.mp3"_s)});

    ASSERT_TRUE(processEventsUntil([&] {
        return manager.failedIndexes().size() == 3 && manager.player()->playlistIndex.value() == -1;
    }));
    // The comparison is sensitive to order: entry 0 is expected last, although the playlist was
    // started at it.
    EXPECT_EQ(manager.failedIndexes(), (QList<int>{1, 2, 0}));
    // The engine may still be finishing its last read of the third entry;
    // after that nothing is asked of the device any more.
    processEventsUntil([] { return false; }, std::chrono::milliseconds(1000));
    // Taken after a quiet second as the baseline. The condition that is never true makes the next
    // call process events for its full 1.5 seconds, in which a player that kept skipping would
    // raise the count.
    const int requests = mediaRequests();
    processEventsUntil([] { return false; }, std::chrono::milliseconds(1500));
    EXPECT_EQ(mediaRequests(), requests);
    EXPECT_FALSE(manager.playing.value());

    // A new playlist starts with no failures.
    manager.initPlayerList(0, songItems());
    // No events run between the two calls, so the failures must be cleared inside initPlayerList.
    EXPECT_TRUE(manager.failedIndexes().isEmpty());
    EXPECT_TRUE(processEventsUntil([&] { return manager.playing.value(); }));
    env.run(manager.dispose());
}

TEST_F(MusicPlayManagerTest, DisposingEmptiesTheQueueAndReleasingTheEngineLetsALaterPlaylistMakeANewOne)
{
    manager.initPlayerList(2, songItems());
    manager.showMiniView.set(true);
    ASSERT_TRUE(processEventsUntil([&] { return manager.playing.value(); }));

    env.run(manager.dispose(true));

    // Passing true to dispose also drops the engine, so player() is null until the next playlist.
    // The index goes from 2 back to 0 along with the emptied queue.
    EXPECT_EQ(manager.player(), nullptr);
    EXPECT_TRUE(manager.playerList.isEmpty());
    EXPECT_EQ(manager.index.value(), 0);
    EXPECT_FALSE(manager.showMiniView.value());
    EXPECT_FALSE(manager.playing.value());
    manager.initPlayerList(0, songItems());
    // The new engine must exist as soon as initPlayerList returns, before it plays anything.
    ASSERT_NE(manager.player(), nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return manager.playing.value(); }));
    env.run(manager.dispose(true));
}

// A dispose while a playlist is being opened: the open ends there (nothing
// plays after an emptying), and a playlist started right after a release
// plays on an engine of its own.
TEST_F(MusicPlayManagerTest, ADisposeDuringAnOpenEndsThatOpen)
{
    using namespace std::chrono_literals;
    // The steps of a case run back to back with no event processing between them, and the result
    // of dispose is not waited for. That is what makes the dispose land in the middle of the open.
    const struct
    {
        const char *name;
        bool playingBefore;
        std::function<void(MusicPlayManager &)> steps;
        bool plays;
    } cases[] = {
        {"emptiedWhileOpening", false, [](MusicPlayManager &m) { m.initPlayerList(0, songItems()), m.dispose(); }, false},
        {"releasedWhileOpening", false,
         [](MusicPlayManager &m) { m.initPlayerList(0, songItems()), m.dispose(true); }, false},
        {"aNewPlaylistRightAfterARelease", true,
         [](MusicPlayManager &m) { m.dispose(true), m.initPlayerList(1, songItems()); }, true},
    };
    for (const auto &c : cases) {
        // Each case gets its own manager, so nothing left over from one can affect the next.
        MusicPlayManager player;
        if (c.playingBefore) {
            player.initPlayerList(2, songItems());
            ASSERT_TRUE(processEventsUntil([&] { return player.playing.value(); })) << c.name;
        }

        c.steps(player);

        if (c.plays) {
            // The old engine went at once; what plays next is the new playlist on an engine of its own.
            EXPECT_FALSE(player.playing.value()) << c.name;
            EXPECT_EQ(player.title.value(), u"River Song.mp3"_s) << c.name;
            // player() is tested first because the engine may be null at the time of a poll.
            EXPECT_TRUE(processEventsUntil([&] { return player.player() && player.playing.value(); })) << c.name;
            EXPECT_EQ(player.playerList.size(), 3) << c.name;
        } else {
            // Success here means that the wait runs out, so each of these cases takes the full two
            // seconds.
            EXPECT_FALSE(processEventsUntil([&] { return player.playing.value(); }, 2s)) << c.name;
            EXPECT_TRUE(player.playerList.isEmpty()) << c.name;
        }
        env.run(player.dispose(true));
    }
}

} // namespace
