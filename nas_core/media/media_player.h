#pragma once

// The application's one wrapper over libmpv: every player of the client (music,
// voice messages, video, live photos, the tutorial video) is an instance of it.
// Each instance has the same safe configuration (no config files, no scripts,
// no youtube-dl, error-level engine log, a 32 MiB demuxer buffer) and opens only
// http, https and local files. The engine's properties are published as
// observables and signals on the thread that created the player; its events are
// drained on a thread of its own. Video is drawn while a MediaVideoView draws
// it: a file may load before the view can (its GPU context comes when it is
// first shown) and shows once it does. Under the offscreen or minimal platform
// (tests, screenshots) audio goes to a null output, and video too unless the
// player keeps drawing.
#include "nas_core/observable/observable.h"

#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>

struct mpv_handle;

namespace media {
class EngineEventThread;
struct EngineEvent;
}

// One audio or subtitle track of the loaded file, or one of the engine's two
// choices that lead each list: "auto" (its own pick) and "no" (off).
struct MediaTrack
{
    QString id;
    QString title;    // empty when the file names none
    QString language; // as the file has it ("eng"), empty when none
    QString codec;
    bool external = false; // added from an address after the file was opened

    // The same track: equal ids, both or neither added from an address.
    bool operator==(const MediaTrack &other) const { return id == other.id && external == other.external; }
};

struct MediaTracks
{
    QList<MediaTrack> audio;    // "auto", "no", then the file's
    QList<MediaTrack> subtitle; // the same
    bool operator==(const MediaTracks &other) const = default;
};

// The tracks in use; nothing while the engine has not chosen.
struct SelectedTracks
{
    std::optional<MediaTrack> audio;
    std::optional<MediaTrack> subtitle;
    bool operator==(const SelectedTracks &other) const = default;
};

class MediaPlayer : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // Drawn through a MediaVideoView; otherwise audio only.
        bool video = false;
        // Video is still drawn (in software) under the offscreen platform, for
        // tests and screenshots that look at the picture.
        bool drawWhenHeadless = false;
    };

    explicit MediaPlayer(Options options, QObject *parent = nullptr);
    explicit MediaPlayer(QObject *parent = nullptr);
    ~MediaPlayer() override;

    // False when the engine could not start; startError() says why and every
    // operation does nothing.
    bool isReady() const { return m_engine != nullptr; }
    QString startError() const { return m_startError; }

    // Opens one address (replacing what was loaded). A refused address reports
    // errorOccurred and returns false. Completes when the engine took the request.
    QCoro::Task<bool> open(QUrl address, bool play = true);
    // Opens one address and, once the engine has loaded it, seeks to
    // `startSeconds` (not at all from 0). Completes after the load and the
    // seek: true once the file loaded, false when it failed or was refused.
    QCoro::Task<bool> openAt(QUrl address, double startSeconds, bool play = true);
    // Opens the addresses as the engine's playlist and starts at `start`.
    // Refused when any address is.
    QCoro::Task<bool> openPlaylist(QList<QUrl> addresses, int start, bool play = true);

    QCoro::Task<> play();
    QCoro::Task<> pause();
    QCoro::Task<> playOrPause();
    // Stops and empties the playlist; the engine stays usable.
    QCoro::Task<> stop();
    QCoro::Task<> next();
    QCoro::Task<> previous();
    QCoro::Task<> jump(int index);
    QCoro::Task<> seek(double seconds);
    QCoro::Task<> setVolume(double percent);
    // The whole playlist repeats (one file does not).
    QCoro::Task<> setLoopPlaylist(bool loop);
    QCoro::Task<> setRate(double rate);
    // One of tracks().audio / .subtitle, "auto" and "no" included.
    QCoro::Task<> selectAudioTrack(MediaTrack track);
    QCoro::Task<> selectSubtitleTrack(MediaTrack track);
    // Adds a subtitle file (http, https or local) to the loaded file and shows
    // it. Refused addresses report errorOccurred.
    QCoro::Task<> addSubtitle(QUrl address, QString title, QString language);
    // Any other engine property, as text.
    QCoro::Task<> setProperty(QByteArray name, QByteArray value);
    // An engine property as text now; empty when the engine has none.
    QByteArray propertyText(const QByteArray &name) const;

    Observable<bool> playing{false};
    Observable<double> position{0}; // seconds into the current file
    Observable<double> duration{0}; // seconds; 0 while unknown
    Observable<double> volume{100}; // 0-100
    Observable<bool> buffering{false};
    Observable<int> playlistIndex{-1};
    Observable<double> rate{1};
    Observable<int> width{0};  // of the video; 0 while unknown
    Observable<int> height{0};
    Observable<MediaTracks> tracks;
    Observable<SelectedTracks> selectedTracks;

signals:
    // true when a file played to its end, false when the next one has loaded.
    void completed(bool value);
    // A file could not be played (or an address was refused): a short text
    // without the address, which may carry a session.
    void errorOccurred(const QString &text);
    // The engine's error-level log lines.
    void logMessage(const QString &line);
    // Before the engine goes away: views release what they drew with.
    void aboutToRelease();

private:
    friend class MediaVideoView;

    void start(const Options &options);
    // A view's render context came or is about to go: the engine draws into
    // it, or into nothing meanwhile.
    void attachView();
    void detachView();
    void handleEvents(const std::vector<media::EngineEvent> &events);
    void handleProperty(quint64 id, const QVariant &value);
    void updatePlaying();
    void finishLoadWaiters(bool loaded);
    void updateTracks(const QVariant &trackList);
    void updateSelectedTracks();
    QCoro::Task<> loadPlaylist(const QByteArrayList &targets, int start, bool play, bool localMedia);
    QCoro::Task<> command(std::initializer_list<QByteArray> arguments);
    QCoro::Task<> awaitReply(quint64 id);
    quint64 nextRequestId() { return ++m_lastRequest; }

    mpv_handle *m_engine = nullptr;
    QString m_startError;
    std::unique_ptr<media::EngineEventThread> m_events;
    std::map<quint64, std::shared_ptr<QPromise<void>>> m_pending;
    // Waiting for the next file to load (true) or fail (false).
    std::vector<std::shared_ptr<QPromise<bool>>> m_loadWaiters;
    quint64 m_lastRequest = 0;
    // Draws its video through a view (the engine's libmpv output).
    bool m_drawsVideo = false;
    bool m_paused = true;
    bool m_idle = true;
    QString m_audioId;    // the engine's "aid": "auto", "no" or a track number
    QString m_subtitleId; // its "sid"
};
