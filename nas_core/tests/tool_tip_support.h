#pragma once

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QWidget>

// The pointer rests on the middle of `widget`, which asks for its tool tip.
inline void restPointerOn(QWidget *widget)
{
    const QPoint inside(widget->width() / 2, widget->height() / 2);
    QHelpEvent rest(QEvent::ToolTip, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &rest);
}

// The tool tip on the screen, Qt's own or one of ours; null when none shows.
inline QLabel *shownToolTip()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowType() == Qt::ToolTip && widget->isVisible())
            return qobject_cast<QLabel *>(widget);
    }
    return nullptr;
}
