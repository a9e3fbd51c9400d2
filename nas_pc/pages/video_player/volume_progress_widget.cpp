/*
 * Draws an upright volume bar and turns presses and drags on it into volumes. A press sets the
 * engine at once; moves then change just the state's currentVolume, which repaints the bar, and
 * the release hands that value to the engine. The engine's volume therefore serves as the fixed
 * base of a drag.
 */
#include "nas_pc/pages/video_player/volume_progress_widget.h"

#include "nas_pc/pages/video_player/player_kit_state.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

VolumeProgressWidget::VolumeProgressWidget(PlayerKitState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setCursor(Qt::PointingHandCursor);
    connect(&state.currentVolume, &ObservableSignals::changed, this, qOverload<>(&QWidget::update));
}

void VolumeProgressWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF bar(width() / 2.0 - 2, 0, 4, height());
    painter.setBrush(QColor(0x55, 0x55, 0x55));
    painter.drawRoundedRect(bar, 2, 2);
    const double level = std::clamp(m_state.currentVolume() / 100.0, 0.0, 1.0);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(bar.left(), bar.bottom() - bar.height() * level, bar.width(), bar.height() * level), 2, 2);
}

void VolumeProgressWidget::enterEvent(QEnterEvent *)
{
    m_state.autoHideControlBar = true;
}

void VolumeProgressWidget::leaveEvent(QEvent *)
{
    m_state.autoHideControlBar = false;
}

void VolumeProgressWidget::mousePressEvent(QMouseEvent *event)
{
    // y grows downwards, so it is inverted: at height 120, a press at y = 30 gives 0.75, volume
    // 75.
    const double level = std::clamp(1.0 - event->position().y() / std::max(1, height()), 0.0, 1.0);
    m_state.player().setVolume(level * 100);
    m_dragDistance = 0;
    m_barHeight = height();
    m_lastY = event->position().toPoint().y();
    m_dragging = false;
}

void VolumeProgressWidget::mouseMoveEvent(QMouseEvent *event)
{
    m_dragging = true;
    const int y = event->position().toPoint().y();
    m_dragDistance += m_lastY - y; // upwards counts positive
    m_lastY = y;
    // The distance is the total since the press, added to the engine's volume: 12 pixels up on a
    // bar of 120, from 75, gives 0.1 + 0.75, so 85. Setting the engine during the drag would count
    // the distance twice.
    double level = std::round((m_dragDistance / std::max(1.0, m_barHeight) + m_state.player().volume() / 100) * 100) / 100;
    level = level >= 1 ? 1 : level <= 0 ? 0 : level;
    m_state.currentVolume.set(std::clamp(level * 100, 0.0, 100.0));
}

void VolumeProgressWidget::mouseReleaseEvent(QMouseEvent *)
{
    if (m_dragging)
        m_state.player().setVolume(m_state.currentVolume());
    m_dragging = false;
}
