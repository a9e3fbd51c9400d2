/*
 * Connects one media engine to the observable values that the player page shows, and saves the
 * play position as it moves. Engine signals come in through the handlers bound by subscribeEngine,
 * while commands go out through player(), which creates the engine when there is none. The
 * position is kept twice: locally under resumePath, and on the device through saveProgress for
 * files or films. Coroutines check that the state still exists after a wait, and the open
 * generation tells them whether another item took over. Teardown must cut the engine signals first
 * and save before the engine is released.
 */
#include "nas_pc/pages/video_player/player_kit_state.h"

#include "nas_core/media/player_time_text.h"
#include "nas_core/router/locator.h"
#include "nas_core/utils/sp_util.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_sdk/api/media.h"
#include "nas_sdk/api/misc.h"
#include "nas_sdk/api/movie_wall.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;
using namespace std::chrono;
using nas_file_manager::i18n::t;

namespace {

// The engine reports its position far more often than the setting needs to be written;
// storeResumePosition skips writes within this interval unless forced.
constexpr auto kResumeWriteInterval = seconds(5);
constexpr auto kControlBarIdle = seconds(10);

qint64 wholeSeconds(milliseconds value)
{
    // Cuts off the fraction: 4999 ms gives 4.
    return duration_cast<seconds>(value).count();
}

// The device's history entry of a played file; runs on after the player is gone.
QCoro::Task<> addToHistory(qint64 duration, QString path, qint64 position, QString uname)
{
    // Works on its own copies and touches no player state, which is what lets it finish after the
    // player is destroyed.
    const auto reply = co_await NasMisc::addFilmToHistory(duration, path, position, uname);
    if (reply.status())
        eventBus().fire(LatePageRefreshEvent{});
}

QCoro::Task<> savePosterProgress(QString path, qint64 value)
{
    // Takes its values by copy for the same reason as the history entry: the destructor starts it
    // and does not wait.
    const auto reply = co_await NasPoster::saveProgress(path, value);
    if (reply.status())
        eventBus().fire(EventPosterWallRefresh(int(value)));
    Log::i(u"保存海报墙播放进度 "_s + (reply.status() ? u"true"_s : u"false"_s) + u"  plyPos:"_s + QString::number(value));
}

} // namespace

PlayerKitState::PlayerKitState(QObject *parent)
    : QObject(parent)
    , lastActiveTime(Clock::current()->now())
    , m_playerSdk(Locator::instance().find<PlayerSdk>())
    , m_strategy(Locator::instance().find<StrategyModel>())
{
    Q_ASSERT(m_playerSdk);
    // Creates the engine now, so its signals are bound before the first open.
    player();
    setShowControlBar(true);
    Clock::current()->repeat(seconds(30), this, [this] { onProgressTick(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        Log::i(u"application state "_s + QString::number(int(state)));
        // Stops the engine but keeps it along with its connections, so a later open can use it
        // again.
        if (state == Qt::ApplicationSuspended && m_player)
            m_player->stop();
    });
}

PlayerKitState::~PlayerKitState()
{
    // The page went away: what stop() does, without waiting for anything.
    m_closed = true;
    // Cut before anything else, so that an engine signal during the teardown cannot reach a state
    // that is being destroyed.
    for (const QMetaObject::Connection &connection : std::as_const(m_engineConnections))
        disconnect(connection);
    if (const PlayableItem *item = currentPlayable())
        NasMedia::stop(item->stopPath());
    // Forced, as the last regular write may be up to 5 seconds old.
    storeResumePosition(true);
    saveProgress();
    // The list can be gone before the player, so the pointer is checked here although the
    // constructor requires it.
    if (m_playerSdk)
        m_playerSdk->setCurrentTitle(QString());
}

PlayerSdk &PlayerKitState::playerSdk() const
{
    return *m_playerSdk;
}

MediaPlayer &PlayerKitState::player()
{
    // Also the way back after stop(), which releases the engine: the next use makes a new one and
    // binds its signals afresh.
    if (!m_player) {
        m_player = std::make_unique<MediaPlayer>(MediaPlayer::Options{.video = true});
        subscribeEngine();
    }
    return *m_player;
}

const PlayableItem *PlayerKitState::currentPlayable() const
{
    // The result comes from the stored playableItem, so a coroutine should copy what it needs
    // before it waits. Null while no device file has been opened.
    return playableItem ? playableItem->playable() : nullptr;
}

void PlayerKitState::subscribeEngine()
{
    MediaPlayer *engine = m_player.get();
    // Records each connection, so that stop() and the destructor can cut them one by one without
    // touching others.
    const auto follow = [this](ObservableSignals &value, std::function<void()> handler) {
        m_engineConnections.append(connect(&value, &ObservableSignals::changed, this, std::move(handler)));
    };
    follow(engine->playing, [this, engine] { onPlaying(engine->playing()); });
    follow(engine->duration, [this, engine] {
        // The engine gives seconds as a fraction: 12.345 becomes 12345 ms.
        totalDuration.set(milliseconds(qint64(engine->duration() * 1000)));
        totalTimeDuration.set(buildTimeString(totalDuration()));
    });
    follow(engine->position, [this, engine] { onPosition(engine->position()); });
    follow(engine->buffering, [this, engine] { onBuffering(engine->buffering()); });
    follow(engine->rate, [this, engine] { rate.set(engine->rate()); });
    follow(engine->volume, [this, engine] { currentVolume.set(engine->volume()); });
    follow(engine->tracks, [this] { onTracks(); });
    follow(engine->selectedTracks, [this] { onSelectedTracks(); });
    // Keeps the size positive while the engine does not know it; onPosition falls back to 1920 by
    // 820 instead.
    follow(engine->width, [this, engine] { videoWidth.set(engine->width() > 0 ? engine->width() : 1); });
    follow(engine->height, [this, engine] { videoHeight.set(engine->height() > 0 ? engine->height() : 1); });
    m_engineConnections.append(connect(engine, &MediaPlayer::errorOccurred, this, [this](const QString &text) {
        Log::e(u"video engine error: "_s + text);
        isBuffering.set(false);
        // The medium could not be played: without the overlay the page would
        // wait at 00:00 for good.
        showError(t().mine().unableToOpenTheStream());
    }));
    m_engineConnections.append(connect(engine, &MediaPlayer::logMessage, this, &PlayerKitState::onLogLine));
    m_engineConnections.append(
        connect(engine, &MediaPlayer::completed, this, [this](bool completed) { onCompleted(completed); }));
}

void PlayerKitState::onPlaying(bool playing)
{
    isPlaying.set(playing);
    if (!playing)
        return;
    isPlayReady.set(true);
    currentVolume.set(m_player->volume());
    m_player->setVolume(m_player->volume());
}

void PlayerKitState::onPosition(double seconds)
{
    // An advancing position proves that the medium plays, so an old error goes. The check of
    // isPlaying keeps a late report from wiping an error just shown, since showError clears that
    // flag.
    if (isPlaying())
        isShowErrorPlayerWidget.set(false);
    // Runs before currentPosition is updated, so it stores the position of the previous report.
    storeResumePosition(false);
    currentPosition.set(milliseconds(qint64(seconds * 1000)));
    startTimeDuration.set(buildTimeString(currentPosition()));
    totalDuration.set(milliseconds(qint64(m_player->duration() * 1000)));
    totalTimeDuration.set(buildTimeString(totalDuration()));
    videoWidth.set(m_player->width() > 0 ? m_player->width() : 1920);
    videoHeight.set(m_player->height() > 0 ? m_player->height() : 820);
    isPlayReady.set(true);
    // A reported position also ends the loading state that onLogLine or hlsStop may have raised.
    isBuffering.set(false);
    hasChangeVideo.set(false);
}

void PlayerKitState::onBuffering(bool buffering)
{
    isBuffering.set(buffering);
    hasChangeVideo.set(buffering);
    if (!buffering)
        isShowErrorPlayerWidget.set(false);
}

void PlayerKitState::onLogLine(const QString &line)
{
    Log::i(u"video engine: "_s + line);
    isBuffering.set(true);
    // The cloud retry reads the line first; it picks out the messages that matter to it and
    // ignores the rest.
    if (posterItem)
        retryPlayCloudVideo(line);
    if (line.contains(u"Failed to open")) {
        isBuffering.set(false);
        showError(t().mine().unableToOpenTheStream());
    }
}

void PlayerKitState::onTracks()
{
    const MediaTracks &tracks = m_player->tracks();
    // With two entries or fewer the count and the list keep their earlier values.
    if (tracks.audio.size() > 2) {
        audioTrackCount.set(int(tracks.audio.size()));
        audioTracks.set(tracks.audio);
    }
    QList<MediaTrack> subtitles;
    for (const MediaTrack &track : tracks.subtitle) {
        // This is FFmpeg's name for Blu-ray subtitles stored as pictures; they hold no text and
        // are left out of the offered list.
        if (track.codec != u"hdmv_pgs_subtitle")
            subtitles.append(track);
    }
    subtitleTracks.set(subtitles);
}

void PlayerKitState::onSelectedTracks()
{
    // Both are plain members that announce nothing themselves, so they are set before the signal
    // that tells listeners to read them.
    currentAudioTrack = m_player->selectedTracks().audio;
    currentSubtitleTrack = m_player->selectedTracks().subtitle;
    emit tracksSelected();
}

QCoro::Task<> PlayerKitState::onCompleted(bool completed)
{
    // The list goes with its page, which may close just as the clip ends.
    if (!completed || disableAutoNext || !m_playerSdk)
        co_return;
    if (m_playerSdk->isPlayerLast()) {
        // The engine let the ended medium go: it is loaded again, paused, so
        // that the page shows its length and Play plays it once more.
        const int generation = m_openGeneration;
        Clock::current()->singleShot(milliseconds(300), this, [this, generation] {
            // Within the delay the engine may have been released or another item opened; reloading
            // the old address would then replace the new medium.
            if (m_player && generation == m_openGeneration && !mediaUrl.isEmpty())
                m_player->open(QUrl(mediaUrl), false);
        });
        co_return;
    }
    // Holds off storeResumePosition during the change of item, so that the end of the finished
    // clip is not kept as its resume position.
    isAutoNext = true;
    QPointer<PlayerKitState> self(this);
    // Must run before play(), because it takes the path and the quality from the item that has
    // just ended.
    co_await hlsStop();
    if (!self)
        co_return;
    co_await pause();
    // Checked again after the waits, since both the player and the list may have closed meanwhile.
    if (!self || !m_playerSdk)
        co_return;
    // The finished item's key is dropped; play() sets the next one when it opens something.
    resumePath.reset();
    co_await play(m_playerSdk->nextItem());
    if (self)
        isAutoNext = false;
}

void PlayerKitState::storeResumePosition(bool force)
{
    if (!resumePath || isAutoNext)
        return;
    const Clock::TimePoint now = Clock::current()->now();
    // A forced write passes regardless of the interval, and so does the first one, when no time is
    // recorded yet.
    if (!force && m_lastResumeWrite && now - *m_lastResumeWrite < kResumeWriteInterval)
        return;
    m_lastResumeWrite = now;
    const qint64 position = wholeSeconds(currentPosition());
    // Positions up to 4 seconds are stored as 1: 4 becomes 1, while 5 stays 5.
    SpUtil::putInt(*resumePath, position > 4 ? position : 1);
}

QString PlayerKitState::buildTimeString(milliseconds duration)
{
    return playerTimeText(duration_cast<microseconds>(duration).count());
}

QCoro::Task<> PlayerKitState::stop()
{
    // Cut first, so that signals from the stopping engine cannot set again the flags cleared at
    // the end.
    for (const QMetaObject::Connection &connection : std::as_const(m_engineConnections))
        disconnect(connection);
    m_engineConnections.clear();
    if (const PlayableItem *item = currentPlayable())
        NasMedia::stop(item->stopPath());
    storeResumePosition(true);
    QPointer<PlayerKitState> self(this);
    // Comes before the engine is released, because the file history takes its length and position
    // from the engine and saves nothing without one.
    co_await saveProgress();
    if (!self)
        co_return;
    if (m_player) {
        co_await m_player->stop();
        if (!self)
            co_return;
        // Released after its stop has finished; player() creates another if one is needed.
        m_player.reset();
    }
    if (m_playerSdk)
        m_playerSdk->setCurrentTitle(QString());
    isBuffering.set(false);
    isPlayReady.set(false);
    isPlaying.set(false);
    isShowErrorPlayerWidget.set(false);
}

QCoro::Task<> PlayerKitState::pause()
{
    return player().pause();
}

QCoro::Task<> PlayerKitState::playPause()
{
    return player().playOrPause();
}

QCoro::Task<> PlayerKitState::seekTo(milliseconds position)
{
    QPointer<PlayerKitState> self(this);
    // The engine wants seconds as a fraction, so 1500 ms is sent as 1.5.
    co_await player().seek(double(position.count()) / 1000);
    if (self)
        saveProgress();
}

QCoro::Task<> PlayerKitState::seekForward()
{
    // Limited to the end: from 58 s in a clip of 60 s the target is 60, not 63.
    const qint64 target = std::min(wholeSeconds(currentPosition()) + 5, wholeSeconds(totalDuration()));
    return seekTo(seconds(target));
}

QCoro::Task<> PlayerKitState::seekBack()
{
    const qint64 now = wholeSeconds(currentPosition());
    // From 12 s this goes to 7; from 4 s or less it goes to 0 rather than below it.
    return seekTo(seconds(now > 4 ? now - 5 : 0));
}

QCoro::Task<> PlayerKitState::setSpeed(double speed)
{
    return player().setRate(speed);
}

QCoro::Task<> PlayerKitState::setAudioTracks(MediaTrack track)
{
    return player().selectAudioTrack(std::move(track));
}

double steppedVolume(double volume, bool up)
{
    // Stays within 0 to 100: 98 stepped up gives 100, 3 stepped down gives 0.
    return std::clamp(volume + (up ? 5.0 : -5.0), 0.0, 100.0);
}

QCoro::Task<> PlayerKitState::increaseVolume()
{
    // Steps from the engine's own volume and publishes the result at once, without waiting for the
    // engine to report it.
    currentVolume.set(steppedVolume(player().volume(), true));
    return player().setVolume(currentVolume());
}

QCoro::Task<> PlayerKitState::decreaseVolume()
{
    currentVolume.set(steppedVolume(player().volume(), false));
    return player().setVolume(currentVolume());
}

void PlayerKitState::enterFullScreen()
{
    // The window belongs to whoever sets the handler; without one the request has no effect.
    if (fullScreenHandler)
        fullScreenHandler(true);
}

void PlayerKitState::exitFullScreen()
{
    if (fullScreenHandler)
        fullScreenHandler(false);
}

void PlayerKitState::toggleFullScreen()
{
    if (isFullScreen())
        exitFullScreen();
    else
        enterFullScreen();
}

void PlayerKitState::setShowControlBar(bool show)
{
    if (show) {
        // Set before arming, because the timer's moment is computed from it.
        lastActiveTime = Clock::current()->now();
        armControlBarIdle();
    }
    controlBarShown.set(show);
}

void PlayerKitState::armControlBarIdle()
{
    // The bar hides once more than 10 whole seconds passed since it was last
    // shown: one timer for that moment rather than a tick every second. A timer
    // already armed moves itself on when the bar was shown again meanwhile.
    if (m_controlBarIdleArmed)
        return;
    m_controlBarIdleArmed = true;
    // The extra second matters because the check truncates and asks for more than 10: at 11 s it
    // passes, at 10 s it would not. Shown at 0 and again at 6, the timer fires at 11, finds 5 and
    // arms itself for 17.
    Clock::current()->singleShotAt(lastActiveTime + kControlBarIdle + seconds(1), this, [this] {
        m_controlBarIdleArmed = false;
        onControlBarIdle();
    });
}

void PlayerKitState::onControlBarIdle()
{
    // No new timer is armed here; the next setShowControlBar(true) does that.
    if (m_closed || !controlBarShown())
        return;
    // A bar that slid away under the pointer would take the next click.
    if (pointerOnBars && pointerOnBars())
        lastActiveTime = Clock::current()->now();
    if (duration_cast<seconds>(Clock::current()->now() - lastActiveTime) > kControlBarIdle) {
        setShowControlBar(false);
        emit closeMenus();
    } else {
        armControlBarIdle();
    }
}

void PlayerKitState::onProgressTick()
{
    if (m_closed || m_progressStopped)
        return;
    if (isShowErrorPlayerWidget()) {
        // The first tick under the error overlay ends the periodic saves; those after a seek, a
        // load or a stop do not look at this flag.
        m_progressStopped = true;
        return;
    }
    Log::i(u"30s上传一次播放进度"_s);
    saveProgress();
}

QCoro::Task<> PlayerKitState::saveProgress()
{
    // The list may have closed before the player (both routes removed at once):
    // the item opened last still tells what to save.
    if (m_playerSdk ? m_playerSdk->isPlayPoster : posterItem.has_value())
        return savePosterPlayProgress();
    return saveFilePlayProgress();
}

QCoro::Task<> PlayerKitState::saveFilePlayProgress()
{
    // A copy, so the pointer taken from it next stays usable for the rest of the method whatever
    // happens to the list.
    const std::optional<PlayerItem> item = m_playerSdk ? m_playerSdk->currentItem() : playableItem;
    const PlayableItem *current = item ? item->playable() : nullptr;
    // Without a loaded medium the engine knows no length, which the history would show as one.
    if (!current || current->fileType() != FileTypes::video || !m_player || m_player->duration() <= 0)
        return []() -> QCoro::Task<> { co_return; }();
    // The values are read now and handed over by copy, cut to whole seconds, so the save does not
    // depend on the engine living on.
    return addToHistory(qint64(m_player->duration()), current->absolutePath(), qint64(m_player->position()),
                        current->uname());
}

QCoro::Task<> PlayerKitState::savePosterPlayProgress()
{
    // Nothing has played yet, so a stored position is not overwritten with 0. The finished task
    // lets callers wait in the same way as for a real save.
    if (!posterItem || currentPosition().count() <= 0)
        return []() -> QCoro::Task<> { co_return; }();
    // A medium of 4 seconds or less, or of unknown length, is saved as 1; 90.8 s into a long film
    // is saved as 90.
    return savePosterProgress(posterItem->absolutePath(),
                              totalDuration().count() <= 4 ? 1 : wholeSeconds(currentPosition()));
}

void PlayerKitState::showError(const QString &text)
{
    // The text is set before the overlay is raised, so it does not appear with the previous
    // message.
    isErrorCodeText.set(text);
    isShowErrorPlayerWidget.set(true);
    isPlaying.set(false);
}
