#include "nas_pc/pages/video_player/video_progress_bar.h"

#include "nas_pc/pages/video_player/player_kit_state.h"

#include <QMouseEvent>
#include <QPainter>

using namespace std::chrono;

JVideoProgressBar::JVideoProgressBar(PlayerKitState &state, ProgressColors colors, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_colors(std::move(colors))
{
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(2, 0, 2, 0);
    setFixedHeight(25);
    for (ObservableSignals *value : std::initializer_list<ObservableSignals *>{
             &state.currentPosition, &state.totalDuration, &state.isDragging, &state.dragPosition, &state.isPlayReady})
        connect(value, &ObservableSignals::changed, this, qOverload<>(&QWidget::update));
}

milliseconds JVideoProgressBar::pointerPosition(QPoint windowPoint) const
{
    const QRect bar = contentsRect();
    const double x = mapFrom(window(), windowPoint).x() - bar.left();
    const double fraction = bar.width() > 0 ? x / bar.width() : 0.0;
    const milliseconds position(qint64(double(m_state.totalDuration().count()) * fraction));
    return duration_cast<seconds>(position).count() < 0 ? milliseconds(0) : position;
}

void JVideoProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.translate(contentsRect().topLeft());
    if (!m_state.isPlayReady()) {
        paintSeekBar(painter, contentsRect().size(), 0, 0, {m_colors.background, Qt::transparent, Qt::transparent});
        return;
    }
    const milliseconds shown = m_state.isDragging() ? pointerPosition(m_state.dragPosition()) : m_state.currentPosition();
    paintSeekBar(painter, contentsRect().size(), duration_cast<microseconds>(shown).count(),
                 duration_cast<microseconds>(m_state.totalDuration()).count(), m_colors);
}

void JVideoProgressBar::mousePressEvent(QMouseEvent *event)
{
    m_pressPoint = event->position().toPoint();
    if (!m_state.isPlayReady())
        return;
    m_state.dragPosition.set(mapTo(window(), m_pressPoint));
    m_state.seekTo(pointerPosition(m_state.dragPosition()));
}

void JVideoProgressBar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (!m_state.isDragging() && std::abs(point.x() - m_pressPoint.x()) < 3)
        return;
    m_state.isDragging.set(true);
    if (m_state.isPlayReady())
        m_state.dragPosition.set(mapTo(window(), point));
}

void JVideoProgressBar::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_state.isDragging())
        return;
    m_state.isDragging.set(false);
    if (m_state.isPlayReady())
        m_state.seekTo(pointerPosition(m_state.dragPosition()));
}
