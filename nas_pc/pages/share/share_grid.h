#pragma once

// A grid of share cells: a tap opens the cell, a right click opens its menu
// at the pointer. The device pictures of the visible cells are loaded as
// they are painted.
#include "nas_pc/pages/file/entry_list_view.h"

#include <functional>

class ShareGrid : public EntryListView
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(int row)> tap;
        std::function<void(int row, QPoint windowPosition)> menu;
    };

    ShareGrid(QAbstractItemModel *model, Actions actions, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Actions m_actions;
};
