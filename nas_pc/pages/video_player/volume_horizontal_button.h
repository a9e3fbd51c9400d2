#pragma once

// The speaker icon with a slider beside it: the slider opens while the pointer
// is over the control; the icon mutes and restores, the wheel steps by 5. Both
// follow the engine's volume, so every change shows once the engine reports it.
#include "nas_pc/pages/video_player/video_icons.h"

#include <QWidget>

class MediaPlayer;
class QSlider;
class QToolButton;
class QVariantAnimation;

class VolumeHorizontalButton : public QWidget
{
    Q_OBJECT

public:
    // `player`: the engine whose volume it shows and sets.
    explicit VolumeHorizontalButton(MediaPlayer &player, QWidget *parent = nullptr);

    QToolButton *icon() const { return m_icon; }
    QSlider *slider() const { return m_slider; }
    bool isMuted() const { return m_muted; }
    // The volume the icon restores.
    double volumeBeforeMute() const { return m_volumeBeforeMute; }
    // The speaker the icon shows (or fades to).
    VideoIcon shownIcon() const { return m_shownIcon; }
    bool isIconFading() const;

    // The steps of the icon and the wheel.
    void pressIcon();
    void step(bool up);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void showVolume();
    void openSlider(bool open);
    void fadeIconTo(VideoIcon kind);

    MediaPlayer &m_player;
    QToolButton *m_icon;
    QWidget *m_sliderArea;
    QSlider *m_slider;
    bool m_muted = false;
    double m_volumeBeforeMute = 0;
    VideoIcon m_shownIcon = VideoIcon::volume;
    QVariantAnimation *m_iconFade;
};
