// The video player's controller against the fake device: the probe's codes,
// the quality list, serialised opens, transcode release, resume positions on
// virtual time, transport steps and poster-wall films.
#include "file_test_support.h"
#include "nas_core/router/locator.h"
#include "nas_core/utils/sp_util.h"
#include "nas_pc/pages/video_player/player_kit_state.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/strategy_model.h"
#include "nas_sdk/struct/string_extension.h"
#include "testing/device/test_media.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono;
using namespace fixture;

namespace {

// Besides naming the clip on the fake device, this path is the key under which the player stores
// the clip's resume position in SpUtil.
const QString kClipPath = test_media::videoFolder + u'/' + test_media::clipName;

// Builds a list entry of the file kind; the uname is the space that SetUp fills with the clip, and
// it reappears in the play address as /hollvue/media/play/U1000/.
PlayerItem videoFile(const QString &path)
{
    return SdkFileItem(nlohmann::ordered_json{{"file_name", baseName(path).toStdString()},
                                              {"absolute_path", path.toStdString()},
                                              {"file_type", "VIDEO"},
                                              {"uname", "U1000"}});
}

// Builds a list entry of the film kind. play_pos is passed through as given, in seconds or
// milliseconds, and the player has to tell which; the storage type stays "local" for the films
// built here.
PlayerItem film(const QString &path, qint64 playPos, qint64 duration, const char *storage = "local")
{
    return SdkFilmsDetailList(nlohmann::ordered_json{{"absolute_path", path.toStdString()},
                                                     {"title", "Sample"},
                                                     {"play_pos", playPos},
                                                     {"duration", duration},
                                                     {"storage_type", storage}});
}

// GET requests: the probe (HEAD) is not counted.
int requestsEndingWith(const QString &ending)
{
    // Counts over the whole log of the device, so requests made earlier in the same test are
    // included. Logged paths are decoded: endings are written with plain spaces, while mediaUrl
    // holds %20.
    int count = 0;
    for (const HttpRequest &request : FileBrowserEnvironment::device().server().log().entries())
        count += request.method == "GET" && request.path.endsWith(ending);
    return count;
}

// Runs `task` while virtual time moves in small steps, for waits that are
// longer than the file tests' pump moves time for.
void runWithTime(QCoro::Task<> task)
{
    // Each step gives events up to 20 ms of real time, then moves the virtual clock 100 ms, so a
    // 1.5 s wait takes about 15 steps and the whole run is bounded at 40 s of virtual time. The
    // second look at `done` keeps the clock still once the task has finished, which the
    // elapsed-time checks on hlsStop rely on.
    runUntilDone(std::move(task), [](const bool &done) {
        for (int step = 0; !done && step < 400; ++step) {
            processEventsUntil([&done] { return done; }, 20ms);
            if (!done)
                FileBrowserEnvironment::clock().advance(100ms);
        }
    });
}

class PlayerKitStateTest : public ::testing::Test
{
protected:
    // A skip here leaves out the test body but TearDown still runs, so TearDown has to cope with
    // an empty `state`.
    void SetUp() override
    {
        if (!test_media::available())
            GTEST_SKIP() << test_media::missingReason().toStdString();
        test_media::addTo(FileBrowserEnvironment::content(), u"U1000"_s);
        FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Videos/Season"_s);
        // Waits for the preferences to be loaded, because the tests read them back with the
        // synchronous getInt.
        env.run(SpUtil::getInstance());
        Locator::instance().put(std::make_unique<StrategyModel>());
    }

    void TearDown() override
    {
        // The player goes first, while the list and the strategy it was built with are still
        // registered; this is the reverse of the order in which they were put up.
        state.reset();
        Locator::instance().remove<PlayerSdk>();
        Locator::instance().remove<StrategyModel>();
    }

    // Registers a new PlayerSdk and fills it, so a second call in the same test replaces the list,
    // as the test of the closed player does.
    static void putList(std::vector<PlayerItem> items, int start = 0, bool poster = false)
    {
        PlayerSdk::put(Locator::instance()).initPlayer(start, std::move(items), poster);
    }

    // The list has to be registered before the controller is built on it. Nothing plays yet: the
    // test calls play() itself. The reference is good until `state` is reset, by another open() or
    // by TearDown.
    PlayerKitState &open(std::vector<PlayerItem> items, int start = 0, bool poster = false)
    {
        putList(std::move(items), start, poster);
        state = std::make_unique<PlayerKitState>();
        return *state;
    }

    // Declared before `state`, so it is destroyed after it and the device and clock outlive the
    // player.
    FileBrowserEnvironment env;
    std::unique_ptr<PlayerKitState> state;
};

struct ProbeCase
{
    const char *name;
    const char *path;
    int injected; // 0: the device's own answer
    // The text expected on the error page and in the toast; empty means that the probe lets the
    // open go on.
    const char *text;
};

class PlayerProbeTest : public PlayerKitStateTest, public ::testing::WithParamInterface<ProbeCase>
{
};

TEST_P(PlayerProbeTest, TheDevicesCodesStopTheOpenWithTheirText)
{
    const ProbeCase &probe = GetParam();
    // The fault applies once, so the probe uses it up and later requests get the device's own
    // answer.
    if (probe.injected)
        FileBrowserEnvironment::device().server().faults().inject(u"/hollvue/media/play/*"_s, Fault::status(probe.injected).once());
    PlayerKitState &player = open({videoFile(QString::fromUtf8(probe.path))});

    // Calls the probe directly instead of through play(), so no quality list or engine takes part
    // in the result.
    const bool refused = env.run(player.hasPlayerError(QString::fromUtf8(probe.path), u"U1000"_s));

    const QString text = QString::fromUtf8(probe.text);
    // The one text decides all four expectations. With "" the open is not refused, no error page
    // shows, the error text is empty and no toast appears; otherwise the same words must be on the
    // page and in exactly one toast.
    EXPECT_EQ(refused, !text.isEmpty());
    EXPECT_EQ(player.isShowErrorPlayerWidget(), !text.isEmpty());
    EXPECT_EQ(player.isErrorCodeText(), text);
    EXPECT_EQ(env.takeToasts(), text.isEmpty() ? QStringList() : QStringList{text});
}

// The injected codes are used with the clip that does exist, so the refusal can come from the code
// alone. Code 820 shares its text with the missing file's 808. A plain 404 is not among the
// refusing codes, so it ends like the playable file.
INSTANTIATE_TEST_SUITE_P(
    Codes, PlayerProbeTest,
    ::testing::Values(ProbeCase{"aFolderIs800", "/Videos", 0, "Invalid request URL"},
                      ProbeCase{"aMissingFileIs808", "/Videos/Gone.mkv", 0, "Media resource not found"},
                      ProbeCase{"code820", "/Videos/Sample clip.mkv", 820, "Media resource not found"},
                      ProbeCase{"code830", "/Videos/Sample clip.mkv", 830, "The server transcoder is not supported"},
                      ProbeCase{"code1008", "/Videos/Sample clip.mkv", 1008, "Connection timed out"},
                      ProbeCase{"aPlainNotFoundPlaysOn", "/Videos/Sample clip.mkv", 404, ""},
                      ProbeCase{"aPlayableFile", "/Videos/Sample clip.mkv", 0, ""}),
    [](const ::testing::TestParamInfo<ProbeCase> &info) { return std::string(info.param.name); });

TEST_F(PlayerKitStateTest, PlaysTheClipUntranscodedFirstAndStopsTheMusic)
{
    int musicStops = 0;
    // Subscribed before play() so that the event cannot pass unseen; the handler writes to the
    // local counter above, which is why both live in the test body.
    EventSubscription stops = NasEventBus::on<StopMusicPlayEvent>([&](const StopMusicPlayEvent &) { ++musicStops; });
    PlayerKitState &player = open({videoFile(kClipPath)});

    env.run(player.play(player.playerSdk().currentItem()));

    EXPECT_EQ(player.videoSizes(), (QStringList{u"原画"_s, u"720P"_s, u"360P"_s, u"0P"_s}));
    // The last entry of the list is chosen, not the first. In the address below the query then
    // starts with caps, whereas choosing 360P makes it start with q=360.
    EXPECT_EQ(player.videoSize(), u"0P"_s);
    // Readiness and the music event may come after play() has returned, hence the polling. Asking
    // for exactly one stop makes a second stop before readiness fail the test.
    ASSERT_TRUE(processEventsUntil([&] { return player.isPlayReady() && musicStops == 1; }));
    EXPECT_TRUE(player.mediaUrl.contains(u"/hollvue/media/play/U1000/Videos/Sample%20clip.mkv?caps=demin10X&ffmode=3&"_s))
        << player.mediaUrl.toStdString();
    EXPECT_EQ(player.resumePath, kClipPath);
    EXPECT_TRUE(processEventsUntil([&] { return player.totalTimeDuration() == u"00:04"_s; }));
    // The tracks are known some time after the file is opened. The subtitle count below has no
    // wait of its own and relies on those tracks being in by the time the four audio tracks are.
    ASSERT_TRUE(processEventsUntil([&] { return player.audioTracks().size() == 4; }));
    EXPECT_EQ(player.audioTrackCount(), 4);
    EXPECT_EQ(player.subtitleTracks().size(), 3);
}

// A clip that ends after its list has gone (the page closing as the clip
// ends) moves on to nothing.
TEST_F(PlayerKitStateTest, AClipEndingAfterItsListHasGoneMovesOnToNothing)
{
    // Two entries, so that there would be a next one to move to if the list were still registered.
    PlayerKitState &player = open({videoFile(kClipPath), videoFile(kClipPath)});
    Locator::instance().remove<PlayerSdk>();
    // The end is signalled by hand instead of playing the clip out; draining the events lets
    // queued handlers run before the flag is read.
    emit player.player().completed(true);
    drainEvents();
    EXPECT_FALSE(player.isAutoNext);
}

TEST_F(PlayerKitStateTest, AFailingQualityListStopsTheSpinnerAndShowsTheError)
{
    // The wildcard covers both the probe and the index.list address below it, so two failures are
    // enough to reach the quality list.
    FileBrowserEnvironment::device().server().faults().inject(u"/hollvue/media/play/*"_s,
                                                              Fault::answer(HttpResponse::text(500, "down")).times(2));
    PlayerKitState &player = open({videoFile(kClipPath)});
    // The probe takes the first failure (and lets the play go on), the list the second.
    env.run(player.play(player.playerSdk().currentItem()));

    EXPECT_FALSE(player.isBuffering());
    EXPECT_TRUE(player.isShowErrorPlayerWidget());
    EXPECT_EQ(player.isErrorCodeText(), u"Failed to retrieve video stream information"_s);
    // An address that was never set shows that the open ended before anything was given to play.
    EXPECT_TRUE(player.mediaUrl.isEmpty());
}

TEST_F(PlayerKitStateTest, OpensAreSerialisedTheLaterOneWins)
{
    const QString other = u"/Videos/Season/Second clip.mkv"_s;
    // The second video is a copy of the clip's bytes under another name, so it can really be
    // played and the two are told apart by path.
    FileBrowserEnvironment::content().addFile(u"U1000"_s, other,
                                              FileBrowserEnvironment::content().space(u"U1000"_s).value(kClipPath).content);
    PlayerKitState &player = open({videoFile(kClipPath), videoFile(other)});

    // A QCoro task starts running when it is called, so this open is already under way when the
    // second one begins, although it is awaited last.
    auto first = player.play(videoFile(kClipPath));
    env.run(player.play(videoFile(other)));
    // The overtaken open is run to its end before the checks; otherwise anything it still changed
    // would go unnoticed.
    env.run(std::move(first));

    EXPECT_TRUE(player.mediaUrl.contains(u"Second%20clip.mkv"_s));
    EXPECT_EQ(player.resumePath, other);
    // Covers both the quality list and the file itself. The first open's probe is a HEAD request
    // and so does not count against the zero.
    EXPECT_EQ(requestsEndingWith(u"Sample clip.mkv/index.list"_s) + requestsEndingWith(u"Sample clip.mkv"_s), 0)
        << "the first open asked for nothing after its probe";
}

TEST_F(PlayerKitStateTest, ReleasingATranscodeAsksTheDeviceAndWaitsButNotForTheSource)
{
    PlayerKitState &player = open({videoFile(kClipPath)});
    env.run(player.play(player.playerSdk().currentItem()));
    // The clip plays as the source here, so there is no transcode to release: no index.stop
    // request, and less than 1.5 s of virtual time gone.
    const Clock::TimePoint before = FileBrowserEnvironment::clock().now();
    runWithTime(player.hlsStop());
    EXPECT_EQ(requestsEndingWith(u"index.stop"_s), 0);
    EXPECT_LT(FileBrowserEnvironment::clock().now() - before, 1500ms);

    // Changing the quality puts the new address into mediaUrl at once, and q=360 marks it as a
    // transcode. From here hlsStop has something to release.
    player.setVideoSize(u"360P"_s);
    EXPECT_TRUE(player.mediaUrl.contains(u"?q=360&"_s));
    const Clock::TimePoint switched = FileBrowserEnvironment::clock().now();
    runWithTime(player.hlsStop());
    // Exactly one stop request for the clip, and the task lasts at least the 1.5 s that the source
    // case above must stay under.
    EXPECT_EQ(requestsEndingWith(u"U1000/Videos/Sample clip.mkv/index.stop"_s), 1);
    EXPECT_GE(FileBrowserEnvironment::clock().now() - switched, 1500ms);
}

TEST_F(PlayerKitStateTest, ResumePositionsAreWholeSecondsAtMostEveryFiveSecondsAndOnClose)
{
    PlayerKitState &player = open({videoFile(kClipPath)});
    // Set by hand because play() is not called in this test; it is the key under which the
    // positions are written.
    player.resumePath = kClipPath;
    MediaPlayer &engine = player.player();
    // The engine's first state comes from its own thread, its "no position"
    // (0) before its first track list: a position set here before that came
    // would be undone by it.
    ASSERT_TRUE(processEventsUntil([&] { return !engine.tracks().audio.isEmpty(); }));
    VirtualClock &clock = FileBrowserEnvironment::clock();
    const auto positionAt = [&](double seconds) {
        // Feeds the position straight into the engine, which has no file open to move it. The
        // drain lets the player handle each value before the next one comes.
        engine.position.set(seconds);
        drainEvents();
    };

    positionAt(3.0); // the previous position (0) is stored as 1
    EXPECT_EQ(SpUtil::getInt(kClipPath), 1);
    // No virtual time has passed since the write at 3.0, so this value is not stored.
    positionAt(9.7);
    clock.advance(4s);
    positionAt(12.0); // 4 s after the last write: not yet
    EXPECT_EQ(SpUtil::getInt(kClipPath), 1);
    clock.advance(1s);
    // Now 4 + 1 = 5 s have passed since the last write. As before, the position preceding the new
    // one is stored: 12, not 13.
    positionAt(13.0);
    EXPECT_EQ(SpUtil::getInt(kClipPath), 12);
    // The clock stands still after the write of 12, so 14.6 is left for the close to store. The
    // fraction is cut off, giving 14 and not 15.
    positionAt(14.6);
    state.reset(); // closing writes the last position
    drainEvents();
    EXPECT_EQ(SpUtil::getInt(kClipPath), 14);
}

// Every show of the bar (each pointer entry) keeps the one idle timer; the
// bar still hides when 11 whole seconds passed since the last show.
TEST_F(PlayerKitStateTest, TheControlBarKeepsOneIdleTimerAndHidesElevenSecondsAfterTheLastShow)
{
    PlayerKitState &player = open({videoFile(kClipPath)});
    VirtualClock &clock = FileBrowserEnvironment::clock();
    // Taken after the player was opened, so a timer it already runs is part of the count that 50
    // shows must leave unchanged.
    const std::size_t timers = clock.pendingTimers();
    for (int show = 0; show < 50; ++show)
        player.setShowControlBar(true);
    EXPECT_EQ(clock.pendingTimers(), timers);

    clock.advance(6s);
    // Restarts the idle count. At the next check 16 s have passed since the first shows but 10 s
    // since this one, so the bar must still be there; one more second makes 11 and hides it.
    player.setShowControlBar(true);
    clock.advance(10s);
    drainEvents();
    EXPECT_TRUE(player.controlBarShown());
    clock.advance(1s);
    drainEvents();
    EXPECT_FALSE(player.controlBarShown());
}

struct HeldOpenCase
{
    // The name becomes the test's name through the generator passed to INSTANTIATE_TEST_SUITE_P.
    const char *name;
    bool poster;
    const char *heldPath; // the device call the open waits for when the player closes (the probe is its first)
};

class PlayerClosedWhileOpeningTest : public PlayerKitStateTest, public ::testing::WithParamInterface<HeldOpenCase>
{
};

// Closing the player while an open waits for the device, then opening it on
// another video at the same address (as the allocator may well choose): the
// late answer ends the first open without touching the new player.
TEST_P(PlayerClosedWhileOpeningTest, AnAnswerAfterTheCloseIsDropped)
{
    const HeldOpenCase &c = GetParam();
    const QString other = u"/Videos/Season/Second clip.mkv"_s;
    FileBrowserEnvironment::content().addFile(u"U1000"_s, other,
                                              FileBrowserEnvironment::content().space(u"U1000"_s).value(kClipPath).content);
    HttpServer &server = FileBrowserEnvironment::device().server();
    server.faults().inject(QString::fromUtf8(c.heldPath), Fault::hold().once());
    struct Place
    {
        // Raw storage with the player's size and alignment. Building both players in it by
        // placement new guarantees the shared address, which the fixture's `state` would leave to
        // chance. The destructors must therefore be called by hand.
        alignas(PlayerKitState) std::byte bytes[sizeof(PlayerKitState)];
    };
    const auto place = std::make_unique<Place>();
    const PlayerItem item = c.poster ? film(kClipPath, 0, 4) : videoFile(kClipPath);
    putList({item}, 0, c.poster);
    auto *closed = new (place->bytes) PlayerKitState;
    // The task is kept outside the player, so it outlives the player and can be resumed after the
    // close.
    QCoro::Task<> opening = closed->play(item);
    // Kept in a variable and checked at the end: an ASSERT here would return with the player still
    // constructed and its storage about to be freed.
    const bool held = processEventsUntil([&] { return server.heldReplyCount() == 1; });
    closed->~PlayerKitState();
    // Replaces the list before the second player is built, as its constructor expects one. The
    // hold was for one reply, so this player's own requests are answered normally.
    putList({videoFile(other)});
    auto *player = new (place->bytes) PlayerKitState;
    env.run(player->play(videoFile(other)));

    // Lets the late answer out after the new player is playing, then runs the old task to its end,
    // so that whatever it would do happens before the checks.
    server.releaseHeldReplies();
    env.run(std::move(opening));
    drainEvents();

    EXPECT_TRUE(held);
    EXPECT_TRUE(player->mediaUrl.contains(u"Second%20clip.mkv"_s)) << player->mediaUrl.toStdString();
    EXPECT_EQ(requestsEndingWith(u"Sample clip.mkv"_s), 0) << "the closed open went on";
    EXPECT_EQ(env.takeToasts(), QStringList());
    // Must come before `place` frees the storage and before TearDown removes the list.
    player->~PlayerKitState();
}

// The wildcard catches the first call of an open, the probe. The full index.list path lets a probe
// through and holds the later call instead, once for a file and once for a film.
INSTANTIATE_TEST_SUITE_P(
    HeldCalls, PlayerClosedWhileOpeningTest,
    ::testing::Values(HeldOpenCase{"fileProbe", false, "/hollvue/media/play/*"},
                      HeldOpenCase{"fileQualityList", false, "/hollvue/media/play/U1000/Videos/Sample clip.mkv/index.list"},
                      HeldOpenCase{"filmQualityList", true, "/hollvue/media/play/U1000/Videos/Sample clip.mkv/index.list"}),
    [](const ::testing::TestParamInfo<HeldOpenCase> &info) { return std::string(info.param.name); });

struct StepCase
{
    const char *name;
    // Start position in seconds, and volume on a scale of 0 to 100; the expected values below use
    // the same units.
    double position;
    double volume;
    std::function<QCoro::Task<>(PlayerKitState &)> step;
    double expectedSeconds;
    double expectedVolume;
};

class PlayerStepTest : public PlayerKitStateTest, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P(PlayerStepTest, SeeksAndVolumeStepsStayInRange)
{
    const StepCase &step = GetParam();
    PlayerKitState &player = open({videoFile(kClipPath)});
    // Loaded paused, so that the 4 s clip does not end under the steps; the
    // engine's own steps take real time only.
    await(player.player().openAt(QUrl(Thumbnail::playUrl(kClipPath, player.getPlayParameters(), u"U1000"_s)), 0.5, false));
    // The duration has to be known before stepping, since the forward step is limited by it. The
    // margin of 100 ms allows for a clip that is not exactly 4 s long.
    ASSERT_TRUE(processEventsUntil([&] { return player.totalDuration().count() > 3900; }));
    await(player.player().setVolume(step.volume));
    ASSERT_TRUE(processEventsUntil([&] { return player.player().volume() == step.volume; }));
    await(player.player().seek(step.position));
    // The controller counts in milliseconds and the case in seconds: 3.0 is compared as 3000, give
    // or take 100. Waiting for it makes sure that the step starts from the intended place.
    ASSERT_TRUE(processEventsUntil([&] { return std::abs(player.currentPosition().count() - step.position * 1000) < 100; }))
        << player.currentPosition().count();

    await(step.step(player));

    EXPECT_TRUE(processEventsUntil([&] { return std::abs(player.player().position() - step.expectedSeconds) < 0.1; }))
        << player.player().position();
    // The controller's volume must be right as soon as the step is done; the engine's follows
    // later and is polled.
    EXPECT_EQ(player.currentVolume(), step.expectedVolume);
    EXPECT_TRUE(processEventsUntil([&] { return player.player().volume() == step.expectedVolume; }));
}

// The start values are near the limits so that the steps would overshoot: forward from 1 s ends at
// 4 s, back from 3 s at 0, volume 98 goes up to 100 and volume 3 goes down to 0.
INSTANTIATE_TEST_SUITE_P(
    Steps, PlayerStepTest,
    ::testing::Values(StepCase{"forwardNearTheEndStopsAtTheEnd", 1.0, 50, [](PlayerKitState &p) { return p.seekForward(); }, 4, 50},
                      StepCase{"backAtThreeGoesToTheStart", 3.0, 50, [](PlayerKitState &p) { return p.seekBack(); }, 0, 50},
                      StepCase{"volume98UpIs100", 0.0, 98, [](PlayerKitState &p) { return p.increaseVolume(); }, 0, 100},
                      StepCase{"volume3DownIs0", 0.0, 3, [](PlayerKitState &p) { return p.decreaseVolume(); }, 0, 0}),
    [](const ::testing::TestParamInfo<StepCase> &info) { return std::string(info.param.name); });

struct FilmCase
{
    const char *name;
    qint64 playPos;
    qint64 duration;
    // The start asked for in play(), as opposed to the film's own stored position in playPos.
    int startSeconds;
    double expectedStart;
};

class PlayerFilmTest : public PlayerKitStateTest, public ::testing::WithParamInterface<FilmCase>
{
};

TEST_P(PlayerFilmTest, APosterFilmStartsAtItsPlayPosition)
{
    const FilmCase &c = GetParam();
    const PlayerItem item = film(kClipPath, c.playPos, c.duration);
    PlayerKitState &player = open({item}, 0, true);

    env.run(player.play(item, c.startSeconds));

    ASSERT_TRUE(player.posterItem);
    EXPECT_TRUE(player.mediaUrl.contains(u"/hollvue/media/play/U1000/Videos/Sample%20clip.mkv?"_s));
    // The clip goes on playing while this polls, so the position is checked as a range: at least
    // the expected start here, less than 1.5 s past it below. With a wrongly used start of 3 s the
    // last case would fail the upper limit.
    ASSERT_TRUE(processEventsUntil([&] { return player.isPlayReady() && player.player().position() >= c.expectedStart; }));
    EXPECT_LT(player.player().position(), c.expectedStart + 1.5);
}

// A stored position of 2 fits into the 4 s duration and is taken as seconds. 2000 does not fit, so
// it is read as milliseconds and gives 2 s as well. The third film is "local", so the start of 3
// is ignored and it begins at 0.
INSTANTIATE_TEST_SUITE_P(
    PlayPositions, PlayerFilmTest,
    ::testing::Values(FilmCase{"secondsWithinTheDuration", 2, 4, 0, 2},
                      FilmCase{"millisecondsBeyondTheDuration", 2000, 4, 0, 2},
                      FilmCase{"aStartOnlyCountsForPartnerFilms", 0, 4, 3, 0}),
    [](const ::testing::TestParamInfo<FilmCase> &info) { return std::string(info.param.name); });

} // namespace
