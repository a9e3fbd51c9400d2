/*
 * Turns player calls into numbered asynchronous commands on one libmpv handle and takes the
 * answers back as batches of events, which handleEvents sorts. Property events set the
 * observables, so a setter's effect shows once the engine reports it; openAt writes the duration
 * ahead of its event. Tasks wait in two places: m_pending, by request number, for a command's
 * reply, and m_loadWaiters for the outcome of the next load. Options must be set before the engine
 * is initialised, and the event thread must stop before the handle is destroyed.
 */
#include "nas_core/media/media_player.h"

#include "nas_core/media/media_address.h"
#include "nas_core/media/media_engine_events.h"
#include "nas_core/media/media_engine_options.h"
#include "nas_sdk/log/log.h"

#include <QByteArrayList>
#include <QPointer>
#include <qcoro/qcorofuture.h>

#include <mpv/client.h>

#include <algorithm>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

// Passed to the engine with each observed property and handed back in its events. Request numbers
// also count from 1 but cannot be confused with these: handleEvents looks at the event's kind
// before its id.
enum PropertyId : quint64 {
    kPause = 1,
    kIdle,
    kPosition,
    kDuration,
    kVolume,
    kBuffering,
    kPlaylistPos,
    kSpeed,
    kWidth,
    kHeight,
    kTrackList,
    kAudioId,
    kSubtitleId
};

MediaTrack engineChoice(const char *id)
{
    return MediaTrack{QString::fromLatin1(id), {}, {}, {}, false};
}

// The track of `list` with `id`: the off choice for "no", nothing for "auto"
// or an id the list does not hold.
std::optional<MediaTrack> trackWithId(const QList<MediaTrack> &list, const QString &id)
{
    // The id is empty until the engine has reported one. "no" needs no case of its own, because
    // updateTracks puts it into both lists.
    if (id.isEmpty() || id == u"auto")
        return std::nullopt;
    for (const MediaTrack &track : list) {
        if (track.id == id)
            return track;
    }
    return std::nullopt;
}

// Tests and screenshots run without sound card or screen.
bool nullOutputs()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform == "offscreen" || platform == "minimal";
}

} // namespace

MediaPlayer::MediaPlayer(QObject *parent)
    : MediaPlayer(Options{}, parent)
{
}

MediaPlayer::MediaPlayer(Options options, QObject *parent)
    : QObject(parent)
{
    start(options);
}

MediaPlayer::~MediaPlayer()
{
    // Views must free their render contexts while the engine still exists, and their release calls
    // detachView, which uses m_engine. So this signal comes before anything is torn down.
    emit aboutToRelease();
    // The thread reads from the handle and calls back into this object, so it has to end before
    // either goes.
    if (m_events)
        m_events->stop();
    if (m_engine)
        mpv_terminate_destroy(m_engine);
    // Whoever waits for the engine goes on; nothing more will answer.
    for (auto &[id, promise] : m_pending)
        promise->finish();
    finishLoadWaiters(false);
}

void MediaPlayer::start(const Options &options)
{
    // On failure m_engine stays null, which isReady() reports and command() checks before it sends
    // anything.
    mpv_handle *engine = mpv_create();
    if (!engine) {
        m_startError = u"The media engine could not be created."_s;
        Log::e(m_startError);
        return;
    }
    const auto option = [engine](const char *name, const char *value) {
        if (mpv_set_option_string(engine, name, value) < 0)
            Log::e(u"media engine option refused: "_s + QString::fromLatin1(name));
    };
    for (const media::EngineOption &fixed : media::fixedEngineOptions())
        option(fixed.name, fixed.value);
    // A starting value for remote media; loadPlaylist sets it again for every list it loads.
    option("demuxer-lavf-o", media::demuxerOptions(false).constData());
    // The engine's own video output needs a view's render context: without
    // one, a file loaded ends with "no audio or video data played". Video
    // goes nowhere until a view draws it (attachView).
    option("vo", "null");
    // With video on the offscreen platform and drawWhenHeadless off, m_drawsVideo stays false: the
    // video track is still decoded into the null output, but attachView does nothing. Without
    // video the track is not selected at all.
    if (options.video)
        m_drawsVideo = !nullOutputs() || options.drawWhenHeadless;
    else
        option("vid", "no");
    if (nullOutputs())
        option("ao", "null");
    if (mpv_initialize(engine) < 0) {
        mpv_terminate_destroy(engine);
        m_startError = u"The media engine could not start."_s;
        Log::e(m_startError);
        return;
    }
    // Stored only after initialisation succeeded, so a non-null m_engine means a usable engine.
    m_engine = engine;
    mpv_request_log_messages(m_engine, "error");
    // The engine also reports the current value of each observed property once at the start, which
    // brings the observables in line without a separate read.
    mpv_observe_property(m_engine, kPause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(m_engine, kIdle, "idle-active", MPV_FORMAT_FLAG);
    mpv_observe_property(m_engine, kPosition, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_engine, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_engine, kVolume, "volume", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_engine, kBuffering, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(m_engine, kPlaylistPos, "playlist-pos", MPV_FORMAT_INT64);
    mpv_observe_property(m_engine, kSpeed, "speed", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_engine, kWidth, "width", MPV_FORMAT_INT64);
    mpv_observe_property(m_engine, kHeight, "height", MPV_FORMAT_INT64);
    mpv_observe_property(m_engine, kTrackList, "track-list", MPV_FORMAT_NODE);
    mpv_observe_property(m_engine, kAudioId, "aid", MPV_FORMAT_STRING);
    mpv_observe_property(m_engine, kSubtitleId, "sid", MPV_FORMAT_STRING);
    m_events = std::make_unique<media::EngineEventThread>(
        m_engine, this, [this](const media::EngineEvents &events) { handleEvents(events); });
    Log::i(u"media engine ready"_s);
}

QCoro::Task<bool> MediaPlayer::open(QUrl address, bool play)
{
    return openPlaylist({std::move(address)}, 0, play);
}

QCoro::Task<bool> MediaPlayer::openAt(QUrl address, double startSeconds, bool play)
{
    // The player may go with its page during either wait: then nothing is read.
    const QPointer<MediaPlayer> self(this);
    // Registered before the request goes out: the load event may be handled while open() is still
    // being awaited, and a waiter added afterwards would miss it.
    auto loaded = std::make_shared<QPromise<bool>>();
    loaded->start();
    m_loadWaiters.push_back(loaded);
    const bool requested = co_await open(std::move(address), play);
    if (!self)
        co_return false;
    if (!requested) {
        // Nothing was requested, so no load will answer this waiter. Left in the list, it would
        // take the result of some later file.
        std::erase(m_loadWaiters, loaded);
        co_return false;
    }
    const bool fileLoaded = co_await loaded->future();
    if (!self || !fileLoaded)
        co_return false;
    // A start the medium does not reach (a stored position of a file since
    // made shorter) would end it at once: it plays from its beginning instead.
    double length = 0;
    const bool known = mpv_get_property(m_engine, "duration", MPV_FORMAT_DOUBLE, &length) >= 0 && length > 0;
    // Its change event may come after the load: whoever goes on from here reads it now.
    if (known)
        duration.set(length);
    // With a length of 180 seconds, a start of 200 or of exactly 180 is skipped and 90 is sought.
    // An unknown length does not prevent the seek.
    if (startSeconds > 0 && (!known || startSeconds < length))
        co_await seek(startSeconds);
    co_return true;
}

QCoro::Task<bool> MediaPlayer::openPlaylist(QList<QUrl> addresses, int start, bool play)
{
    // Every address is checked before the first command is sent, so one refused entry leaves what
    // is playing untouched.
    QByteArrayList targets;
    for (const QUrl &address : addresses) {
        std::optional<QByteArray> target = media::engineTarget(address);
        if (!target) {
            emit errorOccurred(media::refusedAddressText(address));
            co_return false;
        }
        targets.append(*target);
    }
    // Neither case emits errorOccurred; the caller only gets false. Past this point the list has
    // at least one entry, which loadPlaylist's index clamp relies on.
    if (!m_engine || targets.isEmpty())
        co_return false;
    // One remote entry is enough to give the whole list the demuxer options for non-local media.
    const bool localMedia =
        std::all_of(addresses.cbegin(), addresses.cend(), [](const QUrl &address) { return address.isLocalFile(); });
    co_await loadPlaylist(targets, start, play, localMedia);
    co_return true;
}

// Only the last command's reply is awaited. The earlier ones are already queued in the engine when
// command() returns, so their tasks can be dropped.
QCoro::Task<> MediaPlayer::loadPlaylist(const QByteArrayList &targets, int start, bool play, bool localMedia)
{
    // Requests run in order: the old playlist goes, the new one is built while
    // idle and then started at its entry.
    command({"stop"});
    // Set before anything loads, so that the first entry already starts in the wanted state.
    command({"set", "pause", play ? "no" : "yes"});
    command({"set", "demuxer-lavf-o", media::demuxerOptions(localMedia)});
    for (const QByteArray &target : targets)
        command({"loadfile", target, "append"});
    // Clamped into the list: with three entries, 7 becomes 2 and -1 becomes 0.
    return command({"playlist-play-index", QByteArray::number(qBound(0, start, int(targets.size()) - 1))});
}

// Called by a view once its render context exists, which the engine's "libmpv" output needs in
// order to open.
void MediaPlayer::attachView()
{
    if (!m_drawsVideo)
        return;
    command({"set", "vo", "libmpv"});
    // A file loaded meanwhile gets its frame drawn by a seek to where it is:
    // a paused network stream would show nothing until it plays.
    if (!m_idle)
        command({"seek", QByteArray::number(position.value()), "absolute+exact"});
}

// Sets the property synchronously, unlike command(): the caller frees its render context right
// afterwards, so the output must have been switched by the time this returns.
void MediaPlayer::detachView()
{
    // Before the view's render context goes, so that the file plays on.
    if (m_drawsVideo && m_engine)
        mpv_set_property_string(m_engine, "vo", "null");
}

// Only asks the engine; `playing` follows when the pause event arrives.
QCoro::Task<> MediaPlayer::play()
{
    return command({"set", "pause", "no"});
}

QCoro::Task<> MediaPlayer::pause()
{
    return command({"set", "pause", "yes"});
}

QCoro::Task<> MediaPlayer::playOrPause()
{
    return command({"cycle", "pause"});
}

QCoro::Task<> MediaPlayer::stop()
{
    return command({"stop"});
}

QCoro::Task<> MediaPlayer::next()
{
    return command({"playlist-next"});
}

QCoro::Task<> MediaPlayer::previous()
{
    return command({"playlist-prev"});
}

// The index goes to the engine unclamped, unlike the start index of openPlaylist.
QCoro::Task<> MediaPlayer::jump(int index)
{
    return command({"playlist-play-index", QByteArray::number(index)});
}

QCoro::Task<> MediaPlayer::seek(double seconds)
{
    return command({"seek", QByteArray::number(std::max(0.0, seconds)), "absolute"});
}

QCoro::Task<> MediaPlayer::setVolume(double percent)
{
    return command({"set", "volume", QByteArray::number(std::clamp(percent, 0.0, 100.0))});
}

QCoro::Task<> MediaPlayer::setLoopPlaylist(bool loop)
{
    // A looping file would repeat forever and the list would never reach its end.
    command({"set", "loop-file", "no"});
    return command({"set", "loop-playlist", loop ? "inf" : "no"});
}

QCoro::Task<> MediaPlayer::setRate(double value)
{
    return command({"set", "speed", QByteArray::number(value)});
}

// Only the id is sent, so "auto" and "no" take the same path as a numbered track.
QCoro::Task<> MediaPlayer::selectAudioTrack(MediaTrack track)
{
    return command({"set", "aid", track.id.toLatin1()});
}

QCoro::Task<> MediaPlayer::selectSubtitleTrack(MediaTrack track)
{
    return command({"set", "sid", track.id.toLatin1()});
}

QCoro::Task<> MediaPlayer::addSubtitle(QUrl address, QString title, QString language)
{
    std::optional<QByteArray> target = media::engineTarget(address);
    if (!target) {
        emit errorOccurred(media::refusedAddressText(address));
        // This function is not a coroutine itself, so it calls a small one on the spot to return a
        // task that is already finished.
        return []() -> QCoro::Task<> { co_return; }();
    }
    return command({"sub-add", *target, "select", title.toUtf8(), language.toUtf8()});
}

QCoro::Task<> MediaPlayer::setProperty(QByteArray name, QByteArray value)
{
    return command({"set", std::move(name), std::move(value)});
}

// A plain function, not a coroutine: the command is handed over before it returns, while the
// borrowed argument texts still live in the caller's expression. awaitReply, which does suspend,
// gets nothing but the number.
QCoro::Task<> MediaPlayer::command(std::initializer_list<QByteArray> arguments)
{
    if (!m_engine)
        return []() -> QCoro::Task<> { co_return; }();
    std::vector<const char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(argument.constData());
    // The engine finds the end of the arguments by this null.
    argv.push_back(nullptr);
    const quint64 id = nextRequestId();
    // A command refused here gets no reply, so it must not enter m_pending, where its task would
    // wait until the player is destroyed.
    if (mpv_command_async(m_engine, id, argv.data()) < 0)
        return []() -> QCoro::Task<> { co_return; }();
    return awaitReply(id);
}

// The entry is added after the command was sent. That is early enough as long as commands are
// issued on the thread that handles the events, since no reply can be looked up in between.
QCoro::Task<> MediaPlayer::awaitReply(quint64 id)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_pending.emplace(id, promise);
    co_await promise->future();
}

void MediaPlayer::handleEvents(const std::vector<media::EngineEvent> &events)
{
    using Kind = media::EngineEvent::Kind;
    for (const media::EngineEvent &event : events) {
        switch (event.kind) {
        case Kind::property:
            handleProperty(event.id, event.value);
            break;
        case Kind::fileLoaded:
            finishLoadWaiters(true);
            emit completed(false);
            break;
        case Kind::endFile:
            // Load waiters are left alone here and for a stopped file. openAt registers its waiter
            // before loadPlaylist stops the old file, so that file's end must not answer for the
            // new one.
            if (event.endReason == MPV_END_FILE_REASON_EOF) {
                emit completed(true);
            } else if (event.endReason == MPV_END_FILE_REASON_ERROR) {
                finishLoadWaiters(false);
                emit errorOccurred(QString::fromUtf8(mpv_error_string(event.error)));
            }
            break;
        case Kind::log:
            emit logMessage(event.text);
            break;
        // The promise carries no result: a waiter learns that the engine has answered, not whether
        // the command succeeded.
        case Kind::reply:
            if (auto found = m_pending.find(event.id); found != m_pending.end()) {
                const std::shared_ptr<QPromise<void>> promise = found->second;
                // The entry is erased first and the local copy keeps the promise alive, so
                // m_pending is already settled when the waiting code goes on.
                m_pending.erase(found);
                promise->finish();
            }
            break;
        case Kind::startFile:
        case Kind::other:
            break;
        }
    }
}

void MediaPlayer::handleProperty(quint64 id, const QVariant &value)
{
    switch (id) {
    case kPause:
        m_paused = value.toBool();
        updatePlaying();
        break;
    case kIdle:
        m_idle = value.toBool();
        updatePlaying();
        break;
    // A value the engine does not have converts to 0 here, as it does for duration, width and
    // height.
    case kPosition:
        position.set(value.toDouble());
        break;
    case kDuration:
        duration.set(value.toDouble());
        break;
    case kVolume:
        // Without a value the last volume stands, instead of dropping to 0; speed is treated the
        // same way.
        if (value.isValid())
            volume.set(value.toDouble());
        break;
    case kBuffering:
        buffering.set(value.toBool());
        break;
    case kPlaylistPos:
        playlistIndex.set(value.isValid() ? int(value.toLongLong()) : -1);
        break;
    case kSpeed:
        if (value.isValid())
            rate.set(value.toDouble());
        break;
    case kWidth:
        width.set(int(value.toLongLong()));
        break;
    case kHeight:
        height.set(int(value.toLongLong()));
        break;
    case kTrackList:
        updateTracks(value);
        break;
    case kAudioId:
        m_audioId = value.toString();
        updateSelectedTracks();
        break;
    case kSubtitleId:
        m_subtitleId = value.toString();
        updateSelectedTracks();
        break;
    default:
        break;
    }
}

// Rebuilds both lists from scratch. A file with one video, one audio and one subtitle track gives
// "auto", "no" and one numbered entry in each list; the video track is left out. With no file the
// two choices remain.
void MediaPlayer::updateTracks(const QVariant &trackList)
{
    MediaTracks lists;
    lists.audio = {engineChoice("auto"), engineChoice("no")};
    lists.subtitle = lists.audio;
    for (const QVariant &entry : trackList.toList()) {
        const QVariantMap fields = entry.toMap();
        const QString type = fields.value(u"type"_s).toString();
        // The engine's numeric id becomes text, so that it compares equal to the "aid" and "sid"
        // strings.
        MediaTrack track{fields.value(u"id"_s).toString(), fields.value(u"title"_s).toString(),
                         fields.value(u"lang"_s).toString(), fields.value(u"codec"_s).toString(),
                         fields.value(u"external"_s).toBool()};
        if (type == u"audio")
            lists.audio.append(track);
        else if (type == u"sub")
            lists.subtitle.append(track);
    }
    tracks.set(lists);
    // The chosen id may have been reported before the list that holds it, so the selection is
    // looked up again after either changes.
    updateSelectedTracks();
}

void MediaPlayer::updateSelectedTracks()
{
    // Audio and subtitle ids are numbered separately, and both may be "1", so each is sought in
    // its own list.
    selectedTracks.set(SelectedTracks{trackWithId(tracks().audio, m_audioId), trackWithId(tracks().subtitle, m_subtitleId)});
}

void MediaPlayer::finishLoadWaiters(bool loaded)
{
    // The member is emptied before anyone is answered: a waiter that calls openAt again is kept
    // for the next load and does not disturb this loop.
    for (const std::shared_ptr<QPromise<bool>> &waiter : std::exchange(m_loadWaiters, {})) {
        waiter->addResult(loaded);
        waiter->finish();
    }
}

void MediaPlayer::updatePlaying()
{
    // An engine with nothing loaded may well be unpaused, so both flags count.
    playing.set(!m_paused && !m_idle);
}

// Reads synchronously, past the event queue, so the result may be newer than the observables.
QByteArray MediaPlayer::propertyText(const QByteArray &name) const
{
    if (!m_engine)
        return {};
    char *text = mpv_get_property_string(m_engine, name.constData());
    // Copied because the engine's string must be given back with mpv_free. A null text, for an
    // unknown or unavailable property, gives an empty array.
    const QByteArray value(text);
    mpv_free(text);
    return value;
}
