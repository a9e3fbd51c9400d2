#include "nas_pc/pages/extent/tutorial_video_engine.h"

#include "nas_sdk/log/log.h"

using namespace Qt::StringLiterals;

TutorialVideoEngine::TutorialVideoEngine(QObject *parent)
    : QObject(parent)
    // Drawn under the offscreen platform too: the tests and screenshots show the frame.
    , m_player(MediaPlayer::Options{.video = true, .drawWhenHeadless = true})
{
    m_player.playing.bind(this, [this](bool value) { playing.set(value); });
    m_player.buffering.bind(this, [this](bool value) { buffering.set(value); });
    m_player.position.bind(this, [this](double seconds) { position.set(seconds); });
    m_player.duration.bind(this, [this](double seconds) { duration.set(seconds); });
    connect(&m_player, &MediaPlayer::errorOccurred, this, &TutorialVideoEngine::fail);
    // The engine outlives the views: when one goes, the file it drew ends in an
    // error. The engine's events come in order, so a file loaded after that
    // error plays well.
    connect(&m_player, &MediaPlayer::completed, this, [this](bool ended) {
        if (!ended)
            failed.set(false);
    });
    if (!isReady())
        fail(m_player.startError());
}

void TutorialVideoEngine::open(const QUrl &address)
{
    m_address = address;
    m_player.open(address, false);
}

void TutorialVideoEngine::play()
{
    m_player.play();
}

void TutorialVideoEngine::pause()
{
    m_player.pause();
}

void TutorialVideoEngine::playPause()
{
    m_player.playOrPause();
}

void TutorialVideoEngine::seek(double seconds)
{
    m_player.seek(seconds);
}

void TutorialVideoEngine::setNoAdvance(bool noAdvance)
{
    m_noAdvance = noAdvance;
    m_player.setProperty("keep-open", noAdvance ? "yes" : "no");
}

void TutorialVideoEngine::fail(const QString &reason)
{
    Log::e(u"tutorial video: "_s + reason);
    failed.set(true);
}
