/*
 * Adds up turns past an end of the list until they fire or are let go. take() sorts an event by
 * phase, direction and edge, pull() lengthens the pull, and letGo() is the one reset, used by a
 * turn back, a change of edge, the gesture's end, the pause and the firing itself.
 */
#include "nas_core/refresh/pull_gesture.h"

#include "nas_sdk/util/clock.h"

#include <QWheelEvent>

#include <algorithm>

namespace {

// Positive towards the top of the list.
qreal turnDistance(const QWheelEvent &event)
{
    if (!event.pixelDelta().isNull())
        return event.pixelDelta().y();
    // A notch is 120 units, so a delta of 240 gives 80 and fires at once.
    return event.angleDelta().y() / 120.0 * PullGesture::kNotchDistance;
}

} // namespace

bool PullGesture::take(const QWheelEvent &event, bool atTop, bool atBottom)
{
    // The glide after the fingers left is no pull.
    if (event.phase() == Qt::ScrollMomentum)
        return false;
    if (event.phase() == Qt::ScrollEnd) {
        letGo();
        return false;
    }
    const qreal distance = turnDistance(event);
    if (distance > 0 && atTop) {
        pull(Edge::top, distance);
        return true;
    }
    if (distance < 0 && atBottom) {
        pull(Edge::bottom, -distance);
        return true;
    }
    if (distance != 0)
        letGo();
    return false;
}

void PullGesture::letGo()
{
    ++m_generation;
    if (m_distance == 0)
        return;
    m_distance = 0;
    emit progressChanged(m_edge, 0);
}

void PullGesture::pull(Edge edge, qreal distance)
{
    if (edge != m_edge)
        letGo();
    m_edge = edge;
    m_distance += distance;
    emit progressChanged(edge, std::min(m_distance / kFireDistance, 1.0));
    if (m_distance >= kFireDistance) {
        letGo();
        emit fired(edge);
        return;
    }
    // A later pull or letGo() raises the count, so only the timer of the latest pull still
    // matches.
    const int generation = ++m_generation;
    Clock::current()->singleShot(kLetGoPause, this, [this, generation] {
        if (generation == m_generation)
            letGo();
    });
}
