/*
 * Wraps a MediaPlayer that is made on demand and republishes its state as observables. player()
 * creates the engine and connects its signals here; after onClose has released it, the next call
 * builds and connects a new one. When a message completes, a delayed step pauses the engine and
 * resets the progress and the index.
 */
#include "nas_core/media/audio_kit_sdk.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"

namespace {

using namespace Qt::StringLiterals;

// The end is let to settle before the player is paused and rewound.
constexpr std::chrono::milliseconds kSettleAfterEnd{300};

QString flagText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

} // namespace

AudioKitSdk::AudioKitSdk(QObject *parent)
    : QObject(parent)
{
}

AudioKitSdk::~AudioKitSdk()
{
    onClose();
}

MediaPlayer &AudioKitSdk::player()
{
    if (m_player)
        return *m_player;
    m_player = std::make_unique<MediaPlayer>();
    MediaPlayer *engine = m_player.get();
    connect(&engine->playing, &ObservableSignals::changed, this, [this, engine] {
        const bool value = engine->playing.value();
        isPlaying.set(value);
        // Applied at each start of playback, so a volume set on the engine in between does not
        // last.
        if (value)
            engine->setVolume(50);
        Log::i(u"player.stream.isPlaying :"_s + flagText(value));
    });
    connect(&engine->position, &ObservableSignals::changed, this, [this, engine] {
        // The engine counts in seconds: 2.5 becomes 2'500'000 microseconds, and playSeconds
        // becomes 2 + 1 = 3.
        position.set(qint64(engine->position.value() * 1e6));
        playSeconds.set(int(position.value() / 1'000'000) + 1);
    });
    connect(engine, &MediaPlayer::logMessage, this, [](const QString &line) { Log::i(u"player.stream.log :"_s + line); });
    connect(engine, &MediaPlayer::completed, this, &AudioKitSdk::onCompleted);
    return *engine;
}

void AudioKitSdk::changeIndex(int index)
{
    playIndex.set(index);
}

void AudioKitSdk::onClose()
{
    m_player.reset();
}

void AudioKitSdk::onCompleted(bool value)
{
    Log::i(u"player.stream.track.completed :"_s + flagText(value));
    if (!value)
        return;
    Clock::current()->singleShot(kSettleAfterEnd, this, [this] {
        // onClose may have released the player during the 300 ms wait.
        if (m_player)
            m_player->pause();
        playSeconds.set(0);
        playIndex.set(0);
    });
}
