#pragma once

// The extension tutorial's player, 351 × 207: the video on black, its cover
// picture over it while the engine buffers during playback, and a control bar (play/pause, position and length, volume, full screen, seek
// bar) that slides in while the pointer is over it. Its engine is found in
// the locator (an engine registered before is kept); when the player goes it
// pauses the engine and clears its no-advance flag. The locator may destroy
// the engine first (its route went); the player then stays as it is.
#include "nas_pc/pages/extent/tutorial_video_engine.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;
class QPropertyAnimation;
class MediaVideoView;
class VolumeHorizontalButton;

class VideoPlayer : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{351, 207};
    static constexpr int kBarHiddenOffset = 165;

    explicit VideoPlayer(QWidget *parent = nullptr);
    ~VideoPlayer() override;

    TutorialVideoEngine &engine() const { return *m_engine; }
    MediaVideoView *videoView() const { return m_view; }
    QWidget *controlBar() const { return m_bar; }
    QToolButton *playButton() const { return m_play; }
    QToolButton *fullScreenButton() const { return m_fullScreen; }
    VolumeHorizontalButton *volumeButton() const { return m_volume; }
    // The cover picture, fetched when it is first to be shown.
    QLabel *cover() const { return m_cover; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void placeBar(bool shown);
    void showCover();

    QPointer<TutorialVideoEngine> m_engine;
    MediaVideoView *m_view;
    QLabel *m_cover;
    bool m_coverRequested = false;
    QWidget *m_bar;
    QToolButton *m_play;
    QToolButton *m_fullScreen;
    QLabel *m_time;
    QLabel *m_message;
    QSlider *m_seek;
    VolumeHorizontalButton *m_volume;
    QPropertyAnimation *m_slide;
};
