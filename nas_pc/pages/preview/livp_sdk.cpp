/*
 * Owns the player that shows a live photo's motion video and mirrors its playing and buffering
 * states into observables. The player is built by the first call to player(), which playMotion
 * makes; stopMotion on its own does not build one. A process-wide count rises with each player
 * made and falls when its owner is destroyed.
 */
#include "nas_pc/pages/preview/livp_sdk.h"

#include "nas_core/media/media_player.h"
#include "nas_core/router/locator.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/string_extension.h"


namespace {

int g_livePlayers = 0;

} // namespace

LivpSdk::LivpSdk(QObject *parent) : QObject(parent) {}

LivpSdk::~LivpSdk()
{
    if (m_player) {
        // The links are cut first, so that nothing the player reports while it is torn down
        // reaches this half-destroyed object.
        m_player->disconnect(this);
        m_player.reset();
        --g_livePlayers;
    }
}

LivpSdk &LivpSdk::put(Locator &locator)
{
    if (LivpSdk *registered = locator.find<LivpSdk>())
        return *registered;
    return *locator.put(std::make_unique<LivpSdk>());
}

QUrl LivpSdk::motionUrl(const PlayableItem &item)
{
    // Strict mode rejects a badly escaped address instead of mending it.
    return QUrl(Thumbnail::playUrl(item.absolutePath() + QStringLiteral(".livp.mov"), QString(), item.uname()),
                QUrl::StrictMode);
}

int LivpSdk::livePlayers()
{
    return g_livePlayers;
}

MediaPlayer &LivpSdk::player()
{
    if (m_player)
        return *m_player;
    // Drawn under the offscreen platform too: the motion shows only once it has a frame.
    m_player = std::make_unique<MediaPlayer>(MediaPlayer::Options{.video = true, .drawWhenHeadless = true});
    ++g_livePlayers;
    if (m_player->isReady())
        Log::d("the viewer's live-photo engine is ready");
    m_player->playing.bind(this, [this](bool playing) {
        Log::d(QStringLiteral("player.stream.isPlaying : ") + QLatin1String(playing ? "true" : "false"));
        isPlaying.set(playing);
    });
    m_player->buffering.bind(this, [this](bool buffering) {
        Log::d(QStringLiteral("player.stream.buffering : ") + QLatin1String(buffering ? "true" : "false"));
        isBuffering.set(buffering);
    });
    connect(m_player.get(), &MediaPlayer::errorOccurred, this,
            [](const QString &text) { Log::e(QStringLiteral("player.stream.error : ") + text); });
    connect(m_player.get(), &MediaPlayer::logMessage, this,
            [](const QString &line) { Log::d(QStringLiteral("player.stream.log : ") + line); });
    connect(m_player.get(), &MediaPlayer::completed, this,
            [](bool value) { Log::d(QStringLiteral("player.stream.track.completed : ") + QLatin1String(value ? "true" : "false")); });
    return *m_player;
}

QCoro::Task<> LivpSdk::playMotion(QUrl url)
{
    MediaPlayer &engine = player();
    // open suspends, and the SDK may be gone when it returns. The engine belongs to the SDK, so
    // the reference is usable only while self is set.
    QPointer<LivpSdk> self(this);
    if (!co_await engine.open(url, true) || !self)
        co_return;
    co_await engine.setVolume(0);
}

QCoro::Task<> LivpSdk::stopMotion()
{
    if (m_player)
        co_await m_player->stop();
}
