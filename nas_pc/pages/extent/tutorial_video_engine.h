#pragma once

// The extension tutorial's playback state over the client's media player: it
// opens one address, keeps the player's state as observables and fails soft.
// When the player cannot start or the video cannot be read, `failed` is set
// (the reason goes to the log) and nothing plays, until a video loads.
#include "nas_core/media/media_player.h"
#include "nas_core/observable/observable.h"

#include <QObject>
#include <QString>
#include <QUrl>

class TutorialVideoEngine : public QObject
{
    Q_OBJECT

public:
    explicit TutorialVideoEngine(QObject *parent = nullptr);

    bool isReady() const { return m_player.isReady(); }
    // The player the tutorial's video view draws.
    MediaPlayer &player() { return m_player; }

    // Opens `address` (http, https or a local file) without playing it.
    void open(const QUrl &address);
    void play();
    void pause();
    void playPause();
    void seek(double seconds);
    // While set, the end of the video keeps its last frame instead of
    // going on to another item.
    void setNoAdvance(bool noAdvance);
    bool noAdvance() const { return m_noAdvance; }
    QUrl address() const { return m_address; }

    Observable<bool> playing{false};
    Observable<bool> buffering{false};
    Observable<double> position{0}; // seconds
    Observable<double> duration{0}; // seconds
    Observable<bool> failed{false};
    // Whether the control bar shows (the pointer is over the view).
    Observable<bool> showControlBar{true};

private:
    void fail(const QString &reason);

    MediaPlayer m_player;
    QUrl m_address;
    bool m_noAdvance = false;
};
