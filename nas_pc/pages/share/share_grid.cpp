/*
 * Sets up a wrapping icon grid and turns mouse events on its cells into calls with a row number.
 * The callbacks may be left empty, and events outside the cells call neither.
 */
#include "nas_pc/pages/share/share_grid.h"

#include "nas_pc/pages/share/share_cell_delegate.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

ShareGrid::ShareGrid(QAbstractItemModel *model, Actions actions, QWidget *parent)
    : EntryListView(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("shareGrid"));
    setModel(model);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setSpacing(0);
    setUniformItemSizes(true);
    // The same 140 by 198 that the delegate's sizeHint gives, so the cells fill their places
    // exactly.
    setGridSize({ShareCellDelegate::kCellWidth + ShareCellDelegate::kSpacing,
                 ShareCellDelegate::kCellHeight + ShareCellDelegate::kSpacing});
    setContentsMargins(20, 0, 20, 0);
}

void ShareGrid::mouseReleaseEvent(QMouseEvent *event)
{
    EntryListView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && m_actions.tap)
        m_actions.tap(index.row());
}

void ShareGrid::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || !m_actions.menu)
        return;
    // The event's position is relative to the viewport, while the callback expects window
    // coordinates.
    m_actions.menu(index.row(), viewport()->mapTo(window(), event->pos()));
}
