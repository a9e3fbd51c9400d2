#pragma once

#include <QApplication>
#include <QLabel>

// The tooltip open while the pointer rests on a widget, or null.
inline QLabel *shownToolTip()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowType() == Qt::ToolTip && widget->isVisible())
            return qobject_cast<QLabel *>(widget);
    }
    return nullptr;
}
