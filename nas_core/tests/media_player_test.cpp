// The libmpv wrapper: what it refuses to open, real media from the fake
// device played to their end on null outputs, and video drawn in software.
#include "nas_core/media/audio_kit_sdk.h"
#include "nas_core/media/media_engine_options.h"
#include "nas_core/media/media_player.h"
#include "nas_core/media/media_video_view.h"
#include "testing/device/fake_device.h"
#include "testing/device/test_media.h"
#include "testing/device/tutorial_video.h"
#include "testing/http/fault.h"
#include "nas_sdk/util/virtual_clock.h"

#include <QByteArrayList>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include <sys/inotify.h>
#include <unistd.h>

using namespace fixture;
using namespace Qt::StringLiterals;

namespace {

// One row of the refusal table; the suite below runs the test once for each row.
struct RefusedAddress
{
    // Ends the name of the generated test, so gtest needs it unique and made of ASCII letters,
    // digits or underscores.
    const char *name;
    // Kept as raw text and turned into a QUrl in the test body, so the table can also hold
    // relative and hostless forms.
    const char *address;
};

class MediaPlayerRefusalTest : public ::testing::TestWithParam<RefusedAddress>
{
};

// Opens one address of the table and expects three things: a false result, exactly one error that
// names the accepted kinds, and an engine whose playlist was left alone.
TEST_P(MediaPlayerRefusalTest, RefusesAddressesThatAreNotHttpHttpsOrLocalFiles)
{
    MediaPlayer player;
    ASSERT_TRUE(player.isReady()) << player.startError().toStdString();
    QSignalSpy errors(&player, &MediaPlayer::errorOccurred);
    const QUrl address(QString::fromLatin1(GetParam().address));

    // Starts as true so that only a finished open() can make the check below pass.
    bool opened = true;
    // open() is a coroutine and no event loop runs before the checks, so a refusal has to be
    // decided without suspending.
    [&]() -> QCoro::Task<> { opened = co_await player.open(address); }();

    EXPECT_FALSE(opened);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).at(0).toString().contains(u"only http, https and local files"));
    // The rtmp row carries this word as its sid, so the message may not quote the query of the
    // address it refuses.
    EXPECT_FALSE(errors.at(0).at(0).toString().contains(u"secret"));
    // The engine was never asked to load anything.
    EXPECT_EQ(player.playlistIndex.value(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, MediaPlayerRefusalTest,
    ::testing::Values(RefusedAddress{"ftp", "ftp://127.0.0.1/Music/a.mp3"},
                      RefusedAddress{"rtmp", "rtmp://127.0.0.1/live?sid=secret"},
                      RefusedAddress{"data", "data:audio/mpeg;base64,AAAA"},
                      RefusedAddress{"smb", "smb://127.0.0.1/share/a.mp3"},
                      RefusedAddress{"ytdl", "ytdl://example"},
                      RefusedAddress{"relative", "Music/a.mp3"},
                      RefusedAddress{"hostless", "http:///a.mp3"},
                      RefusedAddress{"localEngineProtocol", "file:edl:///tmp/a.mp3"},
                      RefusedAddress{"relativeLocalPath", "file:Music/a.mp3"}),
    [](const ::testing::TestParamInfo<RefusedAddress> &info) { return std::string(info.param.name); });

// One bad entry refuses the whole list, with a single error rather than one for each entry.
TEST(MediaPlayerTest, RefusesAPlaylistWithOneBadAddress)
{
    MediaPlayer player;
    QSignalSpy errors(&player, &MediaPlayer::errorOccurred);
    // The good address comes first and is also the start index, so a check of the starting entry
    // alone would let this list through.
    const QList<QUrl> addresses{QUrl(QStringLiteral("http://127.0.0.2/a.mp3")),
                                QUrl(QStringLiteral("ftp://127.0.0.2/b.mp3"))};
    bool opened = true;
    [&]() -> QCoro::Task<> { opened = co_await player.openPlaylist(addresses, 0); }();
    EXPECT_FALSE(opened);
    EXPECT_EQ(errors.size(), 1);
}

// What the player turns off stays off under any libmpv: it sets each of these
// itself, where this libmpv's default is the same too, and the engine holds
// every option the player sets.
TEST(MediaPlayerTest, TheEngineHoldsTheOptionsThePlayerPins)
{
    // A second copy of the values, written out here on purpose: changing or dropping one of them
    // in the player's own table fails the test until this list is changed too. The demuxer limit
    // is in bytes, 32 * 1024 * 1024 = 33554432.
    const media::EngineOption pins[] = {
        {"config", "no"}, {"load-scripts", "no"}, {"ytdl", "no"}, {"load-unsafe-playlists", "no"},
        {"terminal", "no"}, {"input-default-bindings", "no"}, {"input-vo-keyboard", "no"}, {"osc", "no"},
        {"idle", "yes"}, {"keep-open", "no"}, {"demuxer-max-bytes", "33554432"}, {"audio-fallback-to-null", "yes"},
    };
    MediaPlayer player;
    ASSERT_TRUE(player.isReady()) << player.startError().toStdString();
    const std::span<const media::EngineOption> fixed = media::fixedEngineOptions();
    for (const media::EngineOption &pin : pins) {
        // Name and value must match in the same entry, so an option that is present with another
        // value counts as missing. qstrcmp compares the characters, where == on C strings would
        // compare pointers.
        const bool set = std::any_of(fixed.begin(), fixed.end(), [&pin](const media::EngineOption &option) {
            return qstrcmp(option.name, pin.name) == 0 && qstrcmp(option.value, pin.value) == 0;
        });
        EXPECT_TRUE(set) << pin.name << " is left to the engine's default";
    }
    // Goes over the player's table rather than the pins above, so an option that is added there is
    // read back from the running engine without any change here.
    for (const media::EngineOption &option : fixed)
        EXPECT_EQ(player.propertyText(option.name), option.value) << option.name;
}

// Opens a local clip without starting it and waits for a drawn frame, which shows that drawing
// depends neither on playback nor on a screen.
TEST(MediaPlayerTest, APlayerThatKeepsDrawingGivesSoftwareFramesWithoutAScreen)
{
    QTemporaryDir folder;
    QFile video(folder.filePath(QStringLiteral("clip.y4m")));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.write(tutorialVideo());
    // Flushes the clip to disk; the engine opens it by name and would otherwise find it cut short.
    video.close();
    MediaPlayer player(MediaPlayer::Options{.video = true, .drawWhenHeadless = true});
    // Declared after the player it is given, so it is destroyed first.
    MediaVideoView view(&player);
    // The frame is expected at exactly this size further down.
    view.resize(160, 90);
    // What follows reads softwareFrame(), so it has nothing to check where OpenGL does the
    // drawing.
    if (view.usesOpenGl())
        GTEST_SKIP() << "this machine draws the video on the GPU";
    QSignalSpy frames(&view, &MediaVideoView::frameReady);

    // The second argument is false and the player must still not be playing at the end, so the
    // frame comes from a medium that is held at its start.
    player.open(QUrl::fromLocalFile(video.fileName()), false);
    // wait() returns as soon as a frame arrives; without one the loop gives up after 20 * 500 ms =
    // 10 s.
    for (int turn = 0; turn < 20 && frames.isEmpty(); ++turn)
        frames.wait(500);

    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(view.softwareFrame().size(), QSize(160, 90));
    EXPECT_FALSE(player.playing.value());
}

// Gives each test a fake device of its own with one user, an open session and the test media,
// reached over HTTP.
class MediaPlayerDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp() also skips the test body, so tests do not check for the media
        // themselves.
        if (!test_media::available())
            GTEST_SKIP() << test_media::missingReason().toStdString();
        // The name given here has to match the account the media are added for and the one in the
        // path that playUrl() builds.
        device.state().addUser({phone, QStringLiteral("owner"), QString(), true});
        sid = device.state().openSession(phone);
        ASSERT_TRUE(test_media::addTo(device.content(), QStringLiteral("owner")));
        // The address is known only once the device listens. If that fails, the fatal assertion
        // keeps the test body from running with an empty origin.
        const auto listening = device.listenWired();
        ASSERT_TRUE(listening);
        origin = QStringLiteral("http://") + listening->authority();
    }

    // Builds a play address with the session in its query. The path starts with a slash, and
    // extraQuery, when given, has to end with "&" because it is put straight before the rest:
    // "q=360&" gives "q=360&sid=...&nas=...".
    QUrl playUrl(const QString &path, const QString &extraQuery = {}) const
    {
        QUrl url(origin + QStringLiteral("/hollvue/media/play/owner") + path);
        // arg() applies to the literal alone, so a percent sign in extraQuery is never taken for a
        // place marker.
        url.setQuery(extraQuery + QStringLiteral("sid=%1&nas=%2").arg(sid, QString::fromLatin1(FakeDevice::defaultSerial)));
        return url;
    }

    // Plays the address to its end; the completion it reported.
    void playToEnd(MediaPlayer &player, const QUrl &address)
    {
        // Both spies exist before open() so that no early signal is missed.
        QSignalSpy completed(&player, &MediaPlayer::completed);
        QSignalSpy errors(&player, &MediaPlayer::errorOccurred);
        player.open(address);
        // Waits for the value true, not for just any emission, for at most 40 * 500 ms = 20 s. An
        // error does not end the loop early; it shows in the check after it.
        for (int turn = 0; turn < 40 && !completed.contains(QVariantList{true}); ++turn)
            completed.wait(500);
        EXPECT_TRUE(completed.contains(QVariantList{true}));
        EXPECT_TRUE(errors.isEmpty());
    }

    const QString phone = QStringLiteral("13900000001");
    FakeDevice device;
    // Set in SetUp(); also used to check that error texts do not contain the session.
    QString sid;
    QString origin;
};

TEST_F(MediaPlayerDeviceTest, PlaysASongFromTheDeviceToItsEnd)
{
    MediaPlayer player;
    // Keeps the largest duration seen, so the check after the end does not depend on what the
    // property holds by then.
    double longest = 0;
    QObject::connect(&player.duration, &ObservableSignals::changed, &player,
                     [&] { longest = std::max(longest, player.duration.value()); });

    playToEnd(player, playUrl(QStringLiteral("/Music/River Song.mp3")));

    // Any length from 1.7 to 2.3 s passes.
    EXPECT_NEAR(longest, 2.0, 0.3);
    // Then the engine idles.
    QSignalSpy playingChanged(&player.playing, &ObservableSignals::changed);
    // Waits only while it is still playing; if the change came before the spy, the wait would run
    // its full 2 s for nothing.
    if (player.playing.value())
        playingChanged.wait(2000);
    EXPECT_FALSE(player.playing.value());
}

// Asks for a start at 600 s in a song of 2 s. Completion alone would prove little, since a jump
// past the end could complete at once, so the test also wants to see a position in the middle of
// the song.
TEST_F(MediaPlayerDeviceTest, AStartPastTheEndPlaysTheMediumFromItsBeginning)
{
    MediaPlayer player;
    QSignalSpy completed(&player, &MediaPlayer::completed);
    bool passedTheMiddle = false;
    QObject::connect(&player.position, &ObservableSignals::changed, &player, [&] {
        const double at = player.position.value();
        // Counts only positions between 0.5 and 1.5 s that are reported before the completion.
        passedTheMiddle |= !completed.contains(QVariantList{true}) && at > 0.5 && at < 1.5;
    });

    // The song lasts 2 s.
    ASSERT_TRUE(QCoro::waitFor(player.openAt(playUrl(QStringLiteral("/Music/River Song.mp3")), 600)));
    for (int turn = 0; turn < 40 && !completed.contains(QVariantList{true}); ++turn)
        completed.wait(500);

    EXPECT_TRUE(completed.contains(QVariantList{true}));
    EXPECT_TRUE(passedTheMiddle);
}

TEST_F(MediaPlayerDeviceTest, PlaysATranscodeOfTheClipThroughItsHlsPlaylist)
{
    MediaPlayer player(MediaPlayer::Options{.video = true});
    playToEnd(player, playUrl(QStringLiteral("/Videos/Sample clip.mkv"), QStringLiteral("q=360&")));

    // The clip's original could play to its end as well; only the request for a segment in the
    // server's log shows that the HLS rendition was used.
    bool segmentFetched = false;
    for (const HttpRequest &request : device.server().log().entries())
        segmentFetched |= request.path.endsWith(u".hls/360/0.ts");
    EXPECT_TRUE(segmentFetched);
}

// Tells whether anything opened a file since the watch began.
class OpenWatch
{
public:
    // The file must already exist, and opens before this point are not counted. IN_NONBLOCK lets
    // opened() return at once when there is no event, where a plain read would block the test.
    explicit OpenWatch(const QString &path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watching = m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) >= 0;
    }
    ~OpenWatch()
    {
        // Closing the descriptor also drops its watch.
        if (m_fd >= 0)
            close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    // To be checked before opened() is believed: without a watch, opened() reports false whatever
    // happens.
    bool watching() const { return m_watching; }
    // Reading takes the events out of the queue, so a second call tells only about opens since the
    // first. With no event the read gives -1, which counts as not opened.
    bool opened() const
    {
        char events[4096];
        return read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd;
    bool m_watching = false;
};

// Serves a playlist whose first entry is a file: address and watches that file. The later entries
// are real ones, so fetching the second shows that the player went past the first.
TEST_F(MediaPlayerDeviceTest, APlaylistFromTheDeviceNeverOpensALocalFile)
{
    // The device's playlist names a local copy of its first segment, then its
    // own second and third ones.
    const std::pair<QString, QString> clip{QStringLiteral("owner"), test_media::videoFolder + u'/' + test_media::clipName};
    const QMap<QString, QByteArray> &rendition = device.content().transcodes[clip][QStringLiteral("360")];
    QTemporaryDir folder;
    QFile copy(folder.filePath(QStringLiteral("0.ts")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(rendition.value(QStringLiteral("0.ts")));
    // Closed before the watch starts, so the test's own open is not counted.
    copy.close();
    const QString clipPath = test_media::videoFolder + u'/' + test_media::clipName;
    QByteArrayList lines = rendition.value(QStringLiteral("index.m3u8")).split('\n');
    for (QByteArray &line : lines) {
        // Other entries become full addresses. A bare "1.ts" would resolve against the address of
        // the clip, which has neither the ".hls/360/" folder nor the session query. Tags and empty
        // lines stay as they are.
        if (line == "0.ts")
            line = QUrl::fromLocalFile(copy.fileName()).toEncoded();
        else if (!line.isEmpty() && !line.startsWith('#'))
            line = playUrl(clipPath + QStringLiteral(".hls/360/") + QString::fromUtf8(line)).toEncoded();
    }
    HttpResponse playlist{200, {}, lines.join('\n')};
    // Answers for the clip's own path, so the usual play address below receives the altered
    // playlist.
    device.server().faults().inject(u"/hollvue/media/play/owner"_s + clipPath,
                                    Fault::answer(playlist.withHeader("Content-Type", "application/vnd.apple.mpegurl")));
    const OpenWatch watch(copy.fileName());
    ASSERT_TRUE(watch.watching());

    MediaPlayer player(MediaPlayer::Options{.video = true});
    QSignalSpy completed(&player, &MediaPlayer::completed);
    QSignalSpy errors(&player, &MediaPlayer::errorOccurred);
    // Searches the log anew at each call, as requests keep arriving while the loop waits.
    const auto secondSegmentFetched = [this] {
        for (const HttpRequest &request : device.server().log().entries()) {
            if (request.path.endsWith(u".hls/360/1.ts"))
                return true;
        }
        return false;
    };
    player.open(playUrl(QStringLiteral("/Videos/Sample clip.mkv"), QStringLiteral("q=360&")));
    // Both ends are accepted, completion or error, since the local entry may count as a failure.
    // Only completed wakes the wait early; an error or a fetch is noticed within 500 ms.
    for (int turn = 0; turn < 40 && !(secondSegmentFetched() && (!completed.isEmpty() || !errors.isEmpty())); ++turn)
        completed.wait(500);

    // The playlist was read past its local entry, which nothing opened.
    EXPECT_TRUE(secondSegmentFetched());
    EXPECT_FALSE(watch.opened());
}

// The address carries the session in its query, and the one error it leads to must not repeat it.
TEST_F(MediaPlayerDeviceTest, AnAddressTheDeviceDoesNotKnowReportsAnErrorWithoutTheSession)
{
    MediaPlayer player;
    QSignalSpy errors(&player, &MediaPlayer::errorOccurred);

    player.open(playUrl(QStringLiteral("/Music/Gone.mp3")));
    for (int turn = 0; turn < 20 && errors.isEmpty(); ++turn)
        errors.wait(500);

    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors.at(0).at(0).toString().contains(sid));
}

TEST_F(MediaPlayerDeviceTest, ListsTheClipsTracksAndSwitchesThem)
{
    MediaPlayer player(MediaPlayer::Options{.video = true});
    QSignalSpy trackChanges(&player.tracks, &ObservableSignals::changed);
    player.open(playUrl(QStringLiteral("/Videos/Sample clip.mkv")), false);
    // Four entries are the two fixed ones, "auto" and "no", and the clip's two audio tracks.
    for (int turn = 0; turn < 20 && player.tracks.value().audio.size() < 4; ++turn)
        trackChanges.wait(500);

    QStringList audio, subtitles;
    // Joins id and language, so "2:chi" is the second track, and "auto:" and "no:" have no
    // language.
    for (const MediaTrack &track : player.tracks.value().audio)
        audio.append(track.id + u':' + track.language);
    for (const MediaTrack &track : player.tracks.value().subtitle)
        subtitles.append(track.id + u':' + track.language);
    EXPECT_EQ(audio, (QStringList{u"auto:"_s, u"no:"_s, u"1:eng"_s, u"2:chi"_s}));
    EXPECT_EQ(subtitles, (QStringList{u"auto:"_s, u"no:"_s, u"1:eng"_s}));

    QSignalSpy selections(&player.selectedTracks, &ObservableSignals::changed);
    // By the lists checked above, index 3 is "2:chi" and index 1 of the subtitles is "no", which
    // turns them off.
    player.selectAudioTrack(player.tracks.value().audio.at(3));
    player.selectSubtitleTrack(player.tracks.value().subtitle.at(1));
    player.setRate(1.5);
    // The values settle at different times. The spy follows only the selection; rate and width are
    // looked at again after each wait of at most 250 ms, for 5 s in all.
    for (int turn = 0; turn < 20 && !(player.selectedTracks.value().audio && player.selectedTracks.value().audio->id == u"2"
                                      && player.selectedTracks.value().subtitle && player.rate.value() == 1.5
                                      && player.width.value() == 320);
         ++turn)
        selections.wait(250);
    ASSERT_TRUE(player.selectedTracks.value().audio);
    EXPECT_EQ(player.selectedTracks.value().audio->title, u"Chinese"_s);
    ASSERT_TRUE(player.selectedTracks.value().subtitle);
    EXPECT_EQ(player.selectedTracks.value().subtitle->id, u"no"_s);
    EXPECT_EQ(player.rate.value(), 1.5);
    EXPECT_EQ(player.width.value(), 320);
}

// Follows one voice message from its start to the reset of its row. Playback runs in real time,
// while the delay before the reset runs on the virtual clock.
TEST_F(MediaPlayerDeviceTest, AVoiceMessagePlaysToItsEndAndTheRowsStartOver)
{
    auto clock = std::make_shared<VirtualClock>(Clock::TimePoint{} + std::chrono::hours(1000));
    // Installed before the AudioKitSdk is made; the inner block ends that object's life before the
    // previous clock returns.
    const std::shared_ptr<Clock> previous = Clock::install(clock);
    {
        AudioKitSdk voices;
        QSignalSpy indexChanges(&voices.playIndex, &ObservableSignals::changed);
        voices.changeIndex(2);
        voices.changeIndex(2);
        EXPECT_EQ(indexChanges.size(), 1) << "the same index notifies nobody";

        // Set to a value other than 50, so the 50 checked below has to come from the start of
        // playback.
        voices.player().setVolume(80);
        QSignalSpy completed(&voices.player(), &MediaPlayer::completed);
        voices.player().open(playUrl(QStringLiteral("/Music/River Song.mp3")));
        // A fresh spy in each turn is enough, because the loop condition reads the value itself
        // and not the spy.
        for (int turn = 0; turn < 20 && !voices.isPlaying.value(); ++turn)
            QSignalSpy(&voices.isPlaying, &ObservableSignals::changed).wait(250);
        ASSERT_TRUE(voices.isPlaying.value());
        for (int turn = 0; turn < 20 && voices.player().volume.value() != 50; ++turn)
            QSignalSpy(&voices.player().volume, &ObservableSignals::changed).wait(250);
        EXPECT_EQ(voices.player().volume.value(), 50) << "every start plays at half volume";
        for (int turn = 0; turn < 20 && voices.position.value() < 1'000'000; ++turn)
            QSignalSpy(&voices.position, &ObservableSignals::changed).wait(250);
        // The second under way, counted from 1: a position of 1'200'000 gives 1 + 1 = 2.
        EXPECT_EQ(voices.playSeconds.value(), int(voices.position.value() / 1'000'000) + 1);

        for (int turn = 0; turn < 40 && !completed.contains(QVariantList{true}); ++turn)
            completed.wait(250);
        ASSERT_TRUE(completed.contains(QVariantList{true}));
        // The rows are expected to be back at 0 once 300 ms have passed on the virtual clock,
        // without a real wait.
        clock->advance(std::chrono::milliseconds(300));
        EXPECT_EQ(voices.playSeconds.value(), 0);
        EXPECT_EQ(voices.playIndex.value(), 0);
    }
    Clock::install(previous);
}

// Opens a second song while the first still plays and checks that the one player took it over.
TEST_F(MediaPlayerDeviceTest, ASecondVoiceMessageReplacesTheFirst)
{
    AudioKitSdk voices;
    voices.changeIndex(0);
    voices.player().open(playUrl(QStringLiteral("/Music/Morning Light.mp3")));
    for (int turn = 0; turn < 20 && !voices.isPlaying.value(); ++turn)
        QSignalSpy(&voices.isPlaying, &ObservableSignals::changed).wait(250);
    ASSERT_TRUE(voices.isPlaying.value());

    voices.changeIndex(1);
    QSignalSpy durations(&voices.player().duration, &ObservableSignals::changed);
    voices.player().open(playUrl(QStringLiteral("/Music/Night Drive.mp3")));
    // The first song's 3 s is 1.0 away from 2.0, so its duration cannot end the loop; only the new
    // song's can.
    for (int turn = 0; turn < 20 && std::abs(voices.player().duration.value() - 2.0) > 0.3; ++turn)
        durations.wait(250);

    // One engine, one message: the 3 s song gave way to the 2 s one.
    EXPECT_NEAR(voices.player().duration.value(), 2.0, 0.3);
    // Had the second song been added behind the first, the index would be 1.
    EXPECT_EQ(voices.player().playlistIndex.value(), 0);
    // Cutting off the first message does not send the row back to 0, as the end of a message does.
    EXPECT_EQ(voices.playIndex.value(), 1);
}

} // namespace
