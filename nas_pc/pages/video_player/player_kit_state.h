#pragma once

// The playback controller of one video player page: owns the page's video
// engine, opens the items of the registered PlayerSdk (the opening steps live
// in player_kit_open.cpp), keeps the resume positions and the device's progress,
// and publishes the engine's state for the page and its controls. No widgets.
#include "nas_core/media/media_player.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/observable/observable.h"
#include "nas_pc/pages/preview/player_item.h"
#include "nas_sdk/struct/movie_wall.h"
#include "nas_sdk/struct/photo.h"
#include "nas_sdk/util/clock.h"

#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class PlayerSdk;
class StrategyModel;

// The volume one step (a key or a wheel notch) up or down from `volume`, within 0-100.
double steppedVolume(double volume, bool up);

class PlayerKitState : public QObject
{
    Q_OBJECT

public:
    // Finds the PlayerSdk and the StrategyModel in the locator (both must be
    // registered) and starts the engine and the timers.
    explicit PlayerKitState(QObject *parent = nullptr);
    ~PlayerKitState() override;

    PlayerSdk &playerSdk() const;
    MediaPlayer &player();

    // Opening (player_kit_open.cpp). Opens are serialised: a later open wins
    // and an earlier one that is still asking the device opens nothing.
    QCoro::Task<> play(std::optional<PlayerItem> item, int startSeconds = 0);
    // Releases the device's transcode of the current item (nothing for "0P").
    QCoro::Task<> hlsStop();
    // True: do not play (the device's code was shown).
    QCoro::Task<bool> hasPlayerError(QString path, QString uname = {});
    void setPlist(QList<SdkPlayItemInfo> list);
    QStringList videoSizes() const;
    QString videoSizeUrl() const;
    QString videoSize() const;
    // Reopens the medium in that quality at the engine's position.
    void setVideoSize(const QString &title);
    QString playPosterUrl(const QString &path) const;
    static QString stopPath(const QString &uname, const QString &path);
    QString getPlayParameters() const;

    // Transport.
    QCoro::Task<> stop();
    QCoro::Task<> pause();
    QCoro::Task<> playPause();
    QCoro::Task<> seekTo(std::chrono::milliseconds position);
    QCoro::Task<> seekForward();
    QCoro::Task<> seekBack();
    QCoro::Task<> setSpeed(double speed);
    QCoro::Task<> setAudioTracks(MediaTrack track);
    QCoro::Task<> increaseVolume();
    QCoro::Task<> decreaseVolume();
    // Ask the page to enter or leave full screen; they leave isFullScreen alone.
    void enterFullScreen();
    void exitFullScreen();
    void toggleFullScreen();
    // The page's way to change the window (set by the page).
    std::function<void(bool fullScreen)> fullScreenHandler;

    bool showControlBar() const { return controlBarShown.value(); }
    void setShowControlBar(bool show);
    // Whether the pointer rests on a bar, which the idle rule then leaves shown (set by the page).
    std::function<bool()> pointerOnBars;

    // Progress on the device.
    QCoro::Task<> saveFilePlayProgress();
    QCoro::Task<> savePosterPlayProgress();

    // The engine's state, as the views read it.
    Observable<QList<MediaTrack>> audioTracks;
    Observable<QList<MediaTrack>> subtitleTracks;
    std::optional<MediaTrack> currentAudioTrack;
    std::optional<MediaTrack> currentSubtitleTrack;
    Observable<int> videoWidth{1920};
    Observable<int> videoHeight{820};
    QString caps = QStringLiteral("demin10X");
    std::optional<QString> resumePath;
    bool isAutoNext = false;
    bool disableAutoNext = false;
    bool autoHideControlBar = true;
    Observable<double> currentVolume{0};
    Observable<bool> controlBarShown{true};
    Clock::TimePoint lastActiveTime;
    Observable<QList<SdkPlayItemInfo>> plist;
    Observable<int> videoSizeIndex{-1};
    Observable<bool> isDragging{false};
    Observable<QPoint> dragPosition{QPoint()};
    const QList<double> speeds{0.5, 1.0, 1.5, 2.0};
    Observable<double> rate{1};
    Observable<bool> isPlayReady{false};
    Observable<int> audioTrackCount{0};
    Observable<bool> hasChangeVideo{false};
    Observable<std::chrono::milliseconds> totalDuration{std::chrono::milliseconds(0)};
    Observable<bool> isPlaying{true};
    Observable<bool> isShowErrorPlayerWidget{false};
    Observable<QString> startTimeDuration{QStringLiteral("00:00")};
    Observable<QString> totalTimeDuration{QStringLiteral("00:00")};
    Observable<std::chrono::milliseconds> currentPosition{std::chrono::milliseconds(0)};
    Observable<bool> isBuffering{true};
    Observable<QString> isErrorCodeText;
    Observable<bool> isFullScreen{false};
    // The item last opened, whose title the page shows.
    std::optional<PlayerItem> openedItem;
    std::optional<PlayerItem> playableItem; // a device record
    std::optional<SdkFilmsDetailList> posterItem;
    // Carry the session: never logged.
    QString mediaUrl;
    QString cloudPlayUrl;

    // "0:03"-style text of a duration.
    static QString buildTimeString(std::chrono::milliseconds duration);

signals:
    // The control bar hid itself: the page closes its open menus.
    void closeMenus();
    // currentAudioTrack / currentSubtitleTrack changed.
    void tracksSelected();
    // The China Mobile 139 drive's login ran out while opening a film.
    void cloudLoginExpired();
    // openedItem changed: a new item is being opened.
    void itemOpened();

private:
    const PlayableItem *currentPlayable() const;
    void subscribeEngine();
    void onPlaying(bool playing);
    void onPosition(double seconds);
    void onBuffering(bool buffering);
    void onLogLine(const QString &line);
    void onTracks();
    void onSelectedTracks();
    QCoro::Task<> onCompleted(bool completed);
    void storeResumePosition(bool force);
    void armControlBarIdle();
    void onControlBarIdle();
    void onProgressTick();
    QCoro::Task<> saveProgress();
    void showError(const QString &text);

    // player_kit_open.cpp
    QCoro::Task<> playDevice(PlayerItem item, int generation);
    QCoro::Task<> playFilm(SdkFilmsDetailList film, int startSeconds, int generation);
    QCoro::Task<> playCloudVideo(SdkFilmsDetailList film, int start, int generation);
    void retryPlayCloudVideo(const QString &text);
    QCoro::Task<> playMedia(QString address, int seek, int generation);
    QString partnerM3u8Url(const SdkFilmsDetailList &film) const;
    bool isKvozChannel() const;

    // The list's owner may close first.
    QPointer<PlayerSdk> m_playerSdk;
    StrategyModel *m_strategy = nullptr;
    std::unique_ptr<MediaPlayer> m_player;
    QList<QMetaObject::Connection> m_engineConnections;
    int m_openGeneration = 0;
    bool m_closed = false;
    bool m_controlBarIdleArmed = false;
    bool m_progressStopped = false;
    std::optional<Clock::TimePoint> m_lastResumeWrite;
    int m_cloudRetries = 0;
};
