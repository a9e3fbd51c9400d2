#pragma once

// The upright volume bar of the player's volume pop-up: fills from the bottom
// with PlayerKitState::currentVolume; a tap sets the engine's volume there, a
// drag moves the shown value and sets the engine's volume when it ends.
#include <QWidget>

class PlayerKitState;

class VolumeProgressWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VolumeProgressWidget(PlayerKitState &state, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {24, 120}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    PlayerKitState &m_state;
    double m_dragDistance = 0;
    double m_barHeight = 0;
    int m_lastY = 0;
    bool m_dragging = false;
};
