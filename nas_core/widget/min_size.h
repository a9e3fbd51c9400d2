#pragma once

#include <QScrollArea>

#include <optional>

// Keeps a page at a minimum size: when the window is smaller, the page keeps
// that size and scrolls, showing a scroll bar only in the direction that overflows.
class MinSize : public QScrollArea
{
    Q_OBJECT

public:
    MinSize(QWidget *child, int minWidth, std::optional<int> minHeight = {}, QWidget *parent = nullptr);
};
