#pragma once

// Plays the chat robot's voice messages, one at a time, apart from the music
// player. The voice rows of a page share one instance (the locator keeps the
// first registration): a row marks itself with changeIndex, opens its file in
// player() and toggles play and pause; it draws its progress from playSeconds
// while its index is playIndex.
#include "nas_core/media/media_player.h"
#include "nas_core/observable/observable.h"

#include <QObject>

#include <memory>

class AudioKitSdk : public QObject
{
    Q_OBJECT

public:
    explicit AudioKitSdk(QObject *parent = nullptr);
    ~AudioKitSdk() override;

    // Whole seconds of the last position plus one; 0 after a message ended.
    Observable<int> playSeconds{0};
    Observable<bool> isPlaying{false};
    Observable<qint64> position{0}; // microseconds
    // The row whose message is loaded; -1: none.
    Observable<int> playIndex{-1};

    // Created at first use.
    MediaPlayer &player();
    void changeIndex(int index);
    // Releases the player (the page went away).
    void onClose();

private:
    void onCompleted(bool value);

    std::unique_ptr<MediaPlayer> m_player;
};
