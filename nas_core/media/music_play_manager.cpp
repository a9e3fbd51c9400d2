/*
 * Turns device records into a looping engine playlist and mirrors the engine's state in
 * observables. initPlayerList filters the records, sets the index and starts playerMusic, which
 * makes the engine on first need and opens the addresses. From then on control comes back through
 * the connections made in ensurePlayer, which call the handlers for playing, position, completion
 * and errors. The index here and the engine's own place in the playlist are separate, so
 * navigation has to move both.
 */
#include "nas_core/media/music_play_manager.h"

#include "nas_core/media/playable_variant.h"
#include "nas_core/media/player_time_text.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/misc.h"
#include "nas_sdk/struct/photo.h"
#include "nas_sdk/struct/string_extension.h"
#include "nas_sdk/struct/wx_msg.h"

#include <QPointer>

namespace {

using namespace Qt::StringLiterals;

MusicEntry entryOf(const PlayableItem &item)
{
    return std::make_shared<const MusicModel>(
        MusicModel{item.fileName(), Thumbnail::musicUrl(item.absolutePath(), item.uname())});
}

// A chat-robot message plays from the signed-in user's space.
MusicEntry messageEntry(const SdkWxMsgListItem &message)
{
    const SdkWxMsgData record = message.data();
    const UserRepository *users = NasSdk::userRepository();
    const QString uname = users ? users->uname() : QString();
    return std::make_shared<const MusicModel>(
        MusicModel{record.getString("file_name"), Thumbnail::musicUrl(record.getString("absolute_path"), uname)});
}

// Photos and history entries are not music.
MusicEntry musicEntry(const QVariant &item)
{
    // Messages come first because playableOf accepts them too, and entryOf would then use the
    // record's own user name instead of the signed-in user's.
    if (const auto *message = media::variantItem<SdkWxMsgListItem>(item))
        return messageEntry(*message);
    // playableOf would return these as playable, so they have to be turned away before it is
    // asked.
    if (media::variantItem<SdkPhotoRemote>(item) || media::variantItem<SdkRecentHistoryItem>(item)
        || media::variantItem<SdkRecentHistoryPicture>(item))
        return nullptr;
    const PlayableItem *playable = media::playableOf(item);
    return playable ? entryOf(*playable) : nullptr;
}

} // namespace

// The text contains the url with its session, so it is as unfit for the log as the url itself.
QString MusicModel::toString() const
{
    return u"MusicModel{name: "_s + name + u", url: "_s + url + u'}';
}

MusicPlayManager &MusicPlayManager::instance()
{
    static MusicPlayManager *manager = new MusicPlayManager;
    return *manager;
}

MusicPlayManager::MusicPlayManager(QObject *parent)
    : QObject(parent)
{
}

MusicPlayManager::~MusicPlayManager() = default;

// The connections go with the engine they were made for: after dispose(true) the next call builds
// and wires a fresh one, and no handler is connected twice. The lambdas can hold the raw pointer
// because the signals come from that engine.
MediaPlayer &MusicPlayManager::ensurePlayer()
{
    if (m_player)
        return *m_player;
    m_player = std::make_unique<MediaPlayer>();
    MediaPlayer *player = m_player.get();
    connect(&player->playing, &ObservableSignals::changed, this, [this, player] { onPlaying(player->playing.value()); });
    connect(&player->position, &ObservableSignals::changed, this,
            [this, player] { onPosition(player->position.value()); });
    connect(&player->volume, &ObservableSignals::changed, this,
            [player] { Log::i(u"player.stream.volume :"_s + QString::number(player->volume.value())); });
    connect(player, &MediaPlayer::logMessage, this, [](const QString &line) { Log::i(u"player.stream.log :"_s + line); });
    connect(player, &MediaPlayer::completed, this, &MusicPlayManager::onCompleted);
    connect(player, &MediaPlayer::errorOccurred, this, [this](const QString &text) { onError(text); });
    return *player;
}

void MusicPlayManager::initPlayerList(int startIndex, const QVariantList &items)
{
    std::vector<MusicEntry> entries;
    for (const QVariant &item : items) {
        // Records that are not music yield nullptr and are dropped here, so playerMusic and
        // currentItem can dereference the entries without a check.
        if (MusicEntry entry = musicEntry(item))
            entries.push_back(std::move(entry));
    }
    playerList.assign(std::move(entries));
    index.set(startIndex);
    m_failedIndexes.clear();
    playerMusic();
    const MusicEntry current = currentItem();
    title.set(current ? current->name : QString());
}

QCoro::Task<> MusicPlayManager::playerMusic()
{
    if (playerList.isEmpty())
        co_return;
    QList<QUrl> addresses;
    for (const MusicEntry &entry : playerList.items())
        addresses.append(QUrl(entry->url));
    // A dispose, or a later open, while this one waits for the engine ends it:
    // the engine may be gone and the playlist is no longer this one.
    const quint64 open = ++m_openGeneration;
    // dispose(true) can delete the engine during either wait; the QPointer then turns null, where
    // a plain pointer would dangle.
    QPointer<MediaPlayer> player(&ensurePlayer());
    co_await player->setLoopPlaylist(true);
    if (!player || open != m_openGeneration)
        co_return;
    co_await player->openPlaylist(addresses, index.value());
    if (!player || open != m_openGeneration)
        co_return;
    // After a completed open the next error counts as the first again, which lets onError skip
    // ahead once more.
    m_errorCount = 0;
}

MusicEntry MusicPlayManager::currentItem()
{
    const int length = playerList.size();
    if (index.value() >= length)
        index.set(0);
    else if (index.value() < 0)
        index.set(length - 1);
    if (playerList.isEmpty())
        return nullptr;
    const MusicEntry entry = playerList.at(index.value());
    title.set(entry->name);
    return entry;
}

// Index listeners can hear two changes: with three entries and index 2, setIndex(3) announces 3,
// then currentItem wraps it and announces 0.
void MusicPlayManager::setIndex(int value)
{
    index.set(value);
    const MusicEntry current = currentItem();
    title.set(current ? current->name : QString());
}

QCoro::Task<> MusicPlayManager::seekTo(qint64 microseconds)
{
    if (m_player)
        co_await m_player->seek(double(microseconds) / 1e6);
}

QCoro::Task<> MusicPlayManager::dispose(bool isDispose)
{
    setIndex(0);
    m_errorCount = 0;
    playerList.clear();
    m_failedIndexes.clear();
    showMiniView.set(false);
    ++m_openGeneration;
    if (!m_player)
        co_return;
    if (isDispose) {
        // Released at once (that stops it): a playlist started while a stop
        // was awaited would otherwise lose its engine under it.
        m_player.reset();
        // The released engine can no longer report that it stopped, so the flag is cleared by
        // hand.
        playing.set(false);
        co_return;
    }
    co_await m_player->stop();
}

QCoro::Task<> MusicPlayManager::next()
{
    setIndex(index.value() + 1);
    if (m_player)
        co_await m_player->next();
}

QCoro::Task<> MusicPlayManager::previous()
{
    setIndex(index.value() - 1);
    if (m_player)
        co_await m_player->previous();
}

void MusicPlayManager::choose(int entry)
{
    if (m_player)
        m_player->jump(entry);
    setIndex(entry);
}

QCoro::Task<> MusicPlayManager::playOrPause()
{
    if (m_player)
        co_await m_player->playOrPause();
}

QCoro::Task<> MusicPlayManager::pause()
{
    if (m_player)
        co_await m_player->pause();
}

void MusicPlayManager::onPlaying(bool value)
{
    playing.set(value);
    if (value && m_player)
        m_player->setVolume(50);
    Log::i(u"player.stream.isPlaying :"_s + (value ? u"true"_s : u"false"_s));
}

void MusicPlayManager::onPosition(double seconds)
{
    // The engine counts in seconds, the observables in microseconds: 1.5 becomes 1500000. The
    // duration is read again here, so it is refreshed with the position and needs no connection of
    // its own.
    position.set(qint64(seconds * 1e6));
    positionText.set(playerTimeText(position.value()));
    duration.set(m_player ? qint64(m_player->duration.value() * 1e6) : 0);
    durationText.set(playerTimeText(duration.value()));
}

void MusicPlayManager::onCompleted(bool value)
{
    // The engine goes on with the next entry by itself (loop mode); follow it.
    if (value) {
        const int following = index.value() + 1;
        setIndex(following >= playerList.size() ? 0 : following);
    }
    Log::i(u"player.stream.track.completed :"_s + (value ? u"true"_s : u"false"_s));
}

QCoro::Task<> MusicPlayManager::onError(QString text)
{
    Log::e(u"player.stream.error :"_s + text);
    const bool firstSinceOpen = m_errorCount++ == 0;
    if (text.isEmpty() || !firstSinceOpen)
        co_return;
    // Ends the skipping once as many entries are recorded as the playlist holds; a looping list in
    // which nothing plays would otherwise be retried without end.
    if (m_failedIndexes.size() == playerList.size()) {
        if (m_player)
            co_await m_player->stop();
        co_return;
    }
    const int following = index.value() + 1;
    index.set(following >= playerList.size() ? 0 : following);
    // Records the entry about to be tried. With three entries, starting at 0, the failures record
    // 1, then 2, then 0; the next failure finds three recorded and stops.
    m_failedIndexes.append(index.value());
    Log::i(u"播放下一个"_s);
    co_await playerMusic();
}
