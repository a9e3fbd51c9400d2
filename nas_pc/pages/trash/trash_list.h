#pragma once

// The rows of the recycle bin: the check box ticks, a right click makes the
// row the only ticked one and opens its menu, a long press opens the menu
// and leaves the ticks alone. The menu acts on its row only.
#include "nas_pc/pages/file/entry_list_view.h"

class AboveToolTip;
class TrashViewModel;

class TrashList : public EntryListView
{
    Q_OBJECT

public:
    static constexpr int kMenuPadding = 8;

    explicit TrashList(TrashViewModel &model, QWidget *parent = nullptr);

    enum class MenuTrigger { secondaryTap, longPress };
    // Opens the menu of `row` at `position` (window coordinates).
    void openRowMenu(int row, QPoint position, MenuTrigger trigger);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    TrashViewModel &m_model;
    AboveToolTip *m_tip;
    quint64 m_press = 0;
    QPoint m_pressAt;
};
