#pragma once

// The speaker icon with a slider beside it: the slider opens while the pointer
// is over the control; the icon mutes and restores, the wheel steps by 5. Both
// follow the engine's volume, so every change shows once the engine reports it.
#include <QWidget>

class MediaPlayer;
class PlayerKitState;
class QSlider;
class QToolButton;

class VolumeHorizontalButton : public QWidget
{
    Q_OBJECT

public:
    explicit VolumeHorizontalButton(PlayerKitState &state, QWidget *parent = nullptr);

    QToolButton *icon() const { return m_icon; }
    QSlider *slider() const { return m_slider; }
    bool isMuted() const { return m_muted; }
    // The volume the icon restores.
    double volumeBeforeMute() const { return m_volumeBeforeMute; }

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

    MediaPlayer &m_player;
    QToolButton *m_icon;
    QWidget *m_sliderArea;
    QSlider *m_slider;
    bool m_muted = false;
    double m_volumeBeforeMute = 0;
};
