#pragma once

// The motion video of live photos for one open viewer: one player, made at
// first use and released with the viewer.
#include "nas_core/observable/observable.h"
#include "nas_sdk/struct/playable_item.h"

#include <QObject>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <memory>

class Locator;
class MediaPlayer;

class LivpSdk : public QObject
{
    Q_OBJECT

public:
    explicit LivpSdk(QObject *parent = nullptr);
    ~LivpSdk() override;

    static LivpSdk &put(Locator &locator);

    // The motion video beside a live photo: "<path>.livp.mov" in its owner's
    // space, escaped segment by segment.
    static QUrl motionUrl(const PlayableItem &item);

    MediaPlayer &player();
    bool hasPlayer() const { return m_player != nullptr; }
    // Players of live photos alive in the process.
    static int livePlayers();

    // Plays the motion video muted; a failure leaves the still picture shown.
    QCoro::Task<> playMotion(QUrl url);
    QCoro::Task<> stopMotion();

    Observable<bool> isPlaying{false};
    Observable<bool> isBuffering{true};

private:
    std::unique_ptr<MediaPlayer> m_player;
};
