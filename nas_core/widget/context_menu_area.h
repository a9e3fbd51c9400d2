#pragma once

#include "nas_core/dialog/popup_owner.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

using ContextMenuBuilder = std::function<QList<QWidget *>()>;

// Wraps an item: a right click opens a menu of `builder`'s entries at the
// pointer, then calls `onSecondaryTap`; a long press opens it where the
// press started, without calling it.
class ContextMenuArea : public QWidget
{
    Q_OBJECT

public:
    ContextMenuArea(QWidget *child, ContextMenuBuilder builder, int verticalPadding, int width,
                    std::function<void()> onSecondaryTap = {}, QWidget *parent = nullptr);

    static constexpr int kLongPressMs = 500;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handlePress(QWidget *source, QMouseEvent *event);

    ContextMenuBuilder m_builder;
    int m_verticalPadding;
    int m_width;
    std::function<void()> m_onSecondaryTap;
    QPoint m_pressPosition;
    quint64 m_pressGeneration = 0;
    // A press that a child ignored reaches the area again: handle it once.
    quint64 m_lastPressTimestamp = 0;
};

// Opens a menu of `builder`'s entries at `position` (window coordinates) over
// the window that holds `context`; a click outside closes it, and so do the
// hiding or end of `context`, into which the entries call back, and the
// removal of `row`, the row it is about.
void showContextMenu(QPoint position, QWidget *context, const ContextMenuBuilder &builder, int verticalPadding,
                     int width, PopupRows row = {});
// Closes the menu that holds `entry`, then runs `action`: what it opens at
// once belongs to the menu's view and row.
void chooseContextMenuEntry(QWidget *entry, const std::function<void()> &action);

// Where the menu goes: at `position`, moved left and up as far as needed to
// stay inside the window, at most as high as the window.
QRect contextMenuGeometry(QPoint position, QSize window, int width, int contentHeight);
