/*
 * Turns mouse events into seeks, with the drag's state kept in two observables owned elsewhere.
 * They are held by reference, and a change in either repaints the bar.
 */
#include "nas_core/widget/seek_bar.h"

#include <QMouseEvent>

#include <cstdlib>

SeekBar::SeekBar(Observable<bool> &dragging, Observable<QPoint> &dragPoint, QWidget *parent)
    : QWidget(parent)
    , m_dragging(dragging)
    , m_dragPoint(dragPoint)
{
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(2, 0, 2, 0);
    for (ObservableSignals *value : std::initializer_list<ObservableSignals *>{&dragging, &dragPoint})
        connect(value, &ObservableSignals::changed, this, qOverload<>(&QWidget::update));
}

double SeekBar::pointerFraction(QPoint windowPoint) const
{
    const QRect bar = contentsRect();
    const double x = mapFrom(window(), windowPoint).x() - bar.left();
    // Measured inside the 2 px side margins: on a bar with 200 px of contents, a pointer 50 px in
    // gives 0.25 and one 10 px before the start gives -0.05.
    return bar.width() > 0 ? x / bar.width() : 0.0;
}

void SeekBar::mousePressEvent(QMouseEvent *event)
{
    // Stored even when seeking is barred, because mouseMoveEvent measures the drag threshold from
    // it.
    m_pressPoint = event->position().toPoint();
    if (!canSeek())
        return;
    m_dragPoint.set(mapTo(window(), m_pressPoint));
    seekToPointer(m_dragPoint.value());
}

void SeekBar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // Only horizontal movement counts, and only until the drag has begun; after that, moving back
    // near the press point still updates it.
    if (!m_dragging.value() && std::abs(point.x() - m_pressPoint.x()) < 3)
        return;
    m_dragging.set(true);
    if (canSeek())
        m_dragPoint.set(mapTo(window(), point));
}

void SeekBar::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_dragging.value())
        return;
    // Cleared before the seek, so seekToPointer already sees the drag as over.
    m_dragging.set(false);
    if (canSeek())
        seekToPointer(m_dragPoint.value());
}
