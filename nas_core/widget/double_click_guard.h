#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

class QWidget;

// Rows, cards and buttons act on a single click, yet desktop users often
// double-click by habit. The second click then lands on whatever the first
// one opened: the mask of a dialog (which closes it), a button under the
// pointer, a row of the folder just opened. Installed on the application,
// the guard drops a double-click's second press, with its moves and release,
// when it would reach another widget than the first press did.
class DoubleClickGuard : public QObject
{
public:
    explicit DoubleClickGuard(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Each event reaches the filter once per widget it propagates to; only
    // its first receiver, the widget under the pointer, counts.
    bool isFirstDelivery(QEvent::Type type, quint64 timestamp);

    QPointer<QWidget> m_pressed;
    quint64 m_pressedAt = 0;
    QEvent::Type m_lastType = QEvent::None;
    quint64 m_lastTimestamp = 0;
    bool m_dropping = false;
};
