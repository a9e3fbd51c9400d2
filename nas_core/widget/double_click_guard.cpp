/*
 * Remembers the widget and time of the last press and compares a double-click event with them to
 * decide whether to swallow it. Swallowing turns on a dropping state that lasts until the release
 * or a new plain press. Copies of an event passed up to parent widgets do not overwrite what was
 * recorded.
 */
#include "nas_core/widget/double_click_guard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

DoubleClickGuard::DoubleClickGuard(QObject *parent)
    : QObject(parent)
{
}

bool DoubleClickGuard::isFirstDelivery(QEvent::Type type, quint64 timestamp)
{
    if (type == m_lastType && timestamp == m_lastTimestamp)
        return false;
    m_lastType = type;
    m_lastTimestamp = timestamp;
    return true;
}

bool DoubleClickGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    const quint64 timestamp = static_cast<QMouseEvent *>(event)->timestamp();

    if (m_dropping) {
        if (type != QEvent::MouseButtonPress) {
            // The release is swallowed too, and ends the state.
            m_dropping = type != QEvent::MouseButtonRelease;
            return true;
        }
        m_dropping = false;
    }
    if (!isFirstDelivery(type, timestamp))
        return false;
    if (type == QEvent::MouseButtonPress) {
        m_pressed = widget;
        m_pressedAt = timestamp;
    } else if (type == QEvent::MouseButtonDblClick) {
        // Only the desktop's own double-click follows a press this closely;
        // a widget that was not under the first press did not take part in it.
        const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        // With an interval of 400 ms and a press at 1000, a double-click on another widget is
        // dropped at 1250 but passes at 1500. A first widget deleted meanwhile reads as null and
        // counts as another.
        if (timestamp - m_pressedAt <= interval && widget != m_pressed) {
            m_dropping = true;
            return true;
        }
    }
    return false;
}
