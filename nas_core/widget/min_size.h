#pragma once

#include <QScrollArea>

#include <optional>

// Keeps a page at a minimum size: the page gets the room the window offers,
// but never less than the minimum (nor less than its own layout needs); when
// the window is smaller, the page keeps that size and scrolls, showing a
// scroll bar only in the direction that overflows. A page whose texts wrap is
// not made taller than the room for them: it lays them out in the room it gets.
class MinSize : public QScrollArea
{
    Q_OBJECT

public:
    MinSize(QWidget *child, int minWidth, std::optional<int> minHeight = {}, QWidget *parent = nullptr);

    // Room that the window keeps below the pages inside `area` for a view of
    // its own (the mini music player's strip). The window gives that room to
    // the pages, so it counts towards their minimum height: a page is
    // squeezed by it rather than made to scroll.
    static void keepRoomBelow(QWidget *area, int height);

protected:
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitChild();
    int roomKeptBelow() const;

    int m_minHeight;
};
