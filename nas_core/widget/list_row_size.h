#pragma once

#include <QSize>

// The size a delegate gives a row of a one-column list: `height` high and no
// width of its own. The list then makes each row exactly as wide as its
// viewport, whatever the window's size was when it laid the rows out and
// whether its scroll bar shows; a row as wide as the view would stay at that
// width and run under the scroll bar or past a narrower window.
inline QSize listRowSize(int height)
{
    return {0, height};
}
