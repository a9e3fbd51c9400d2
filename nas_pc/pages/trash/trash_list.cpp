/*
 * Shows the bin's entries as rows and turns mouse input into ticks, row menus and tips. A right
 * click and a long press both end in openRowMenu, whose entries start the actions on that row's
 * id. A counter, raised by a press, a release or a larger move, tells a waiting long press whether
 * it still holds. Ticks live in the view model, outside the list model.
 */
#include "nas_pc/pages/trash/trash_list.h"

#include "nas_core/observable/observable_list_model.h"
#include "nas_core/widget/above_tool_tip.h"
#include "nas_core/widget/context_menu_area.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_menu_entry.h"
#include "nas_pc/pages/trash/trash_actions.h"
#include "nas_pc/pages/trash/trash_row_delegate.h"
#include "nas_pc/pages/trash/trash_view_model.h"
#include "nas_sdk/util/clock.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>

namespace {

using nas_file_manager::i18n::t;

// Distance in pixels, across and down added together, that a press may wander and still count as
// long.
constexpr int kTrashLongPressSlop = 10;

} // namespace

TrashList::TrashList(TrashViewModel &model, QWidget *parent)
    : EntryListView(parent)
    , m_model(model)
    , m_tip(AboveToolTip::forParts(viewport()))
{
    setObjectName(QStringLiteral("trashList"));
    setModel(new ObservableListModel<SdkRecycleAllItem>(model.data, this));
    setItemDelegate(new TrashRowDelegate(model, this));
    setUniformItemSizes(true);
    // A changed tick does not pass through the list model, so the rows are repainted from here.
    connect(&model.selection, &ObservableSignals::changed, viewport(), qOverload<>(&QWidget::update));
}

void TrashList::openRowMenu(int row, QPoint position, MenuTrigger trigger)
{
    // A long press opens the menu later than it read its row, and the list may have become shorter
    // by then.
    if (row < 0 || row >= m_model.data.size())
        return;
    const qint64 id = m_model.data.at(row).recycle_id();
    if (trigger == MenuTrigger::secondaryTap)
        m_model.selectOnly(id);
    // The entries keep the model and the id, not the row, so they still mean the same entry if the
    // list changes while the menu is open.
    TrashViewModel *model = &m_model;
    ::showContextMenu(position, this, [model, id] {
        return QList<QWidget *>{
            newFileMenuEntry(t().common().delete_(), [model, id] { TrashActions::deleteRow(model, id); }),
            newFileMenuEntry(t().mine().restore(), [model, id] { TrashActions::restoreRow(model, id); })};
    }, kMenuPadding, fileTextsInChinese() ? 75 : 100);
}

void TrashList::mousePressEvent(QMouseEvent *event)
{
    EntryListView::mousePressEvent(event);
    // Counted for the other buttons too, so a right press also ends a waiting long press.
    const quint64 press = ++m_press;
    if (event->button() != Qt::LeftButton)
        return;
    m_pressAt = event->position().toPoint();
    const QModelIndex index = indexAt(m_pressAt);
    if (!index.isValid())
        return;
    const int row = index.row();
    const QPoint inWindow = viewport()->mapTo(window(), m_pressAt);
    Clock::current()->singleShot(std::chrono::milliseconds(ContextMenuArea::kLongPressMs), this,
                                 [this, press, row, inWindow] {
                                     // Press 5 waits with the number 5; a release makes the
                                     // counter 6, and the timer then does nothing.
                                     if (press == m_press)
                                         openRowMenu(row, inWindow, MenuTrigger::longPress);
                                 });
}

void TrashList::mouseMoveEvent(QMouseEvent *event)
{
    EntryListView::mouseMoveEvent(event);
    // Moving 6 across and 5 down makes 11 and ends the long press; 5 and 5 make 10 and do not.
    if ((event->position().toPoint() - m_pressAt).manhattanLength() > kTrashLongPressSlop)
        ++m_press;
}

void TrashList::mouseReleaseEvent(QMouseEvent *event)
{
    ++m_press;
    EntryListView::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    // The check box reacts 8 pixels beyond its edges, which makes it easier to hit; a click
    // elsewhere on the row changes no tick.
    if (TrashRowDelegate::checkRect(visualRect(index)).adjusted(-8, -8, 8, 8).contains(at)) {
        const qint64 id = m_model.data.at(index.row()).recycle_id();
        m_model.setSelected(id, !m_model.isSelected(id));
    }
}

void TrashList::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        openRowMenu(index.row(), viewport()->mapTo(window(), event->pos()), MenuTrigger::secondaryTap);
}

bool TrashList::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return EntryListView::viewportEvent(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    // The whole name or path opens above its text.
    QString tip;
    // Stays empty, like the tip, when the pointer is over neither text.
    QRect part;
    if (index.isValid()) {
        const QRect row = visualRect(index);
        const SdkRecycleAllItem &entry = m_model.data.at(index.row());
        if (TrashRowDelegate::nameRect(row).contains(help->pos())) {
            tip = entry.filename();
            part = TrashRowDelegate::nameRect(row);
        } else if (TrashRowDelegate::pathRect(row).contains(help->pos())) {
            tip = entry.org_path();
            part = TrashRowDelegate::pathRect(row);
        }
    }
    m_tip->showAbove(part, tip);
    // Handled here in every case, so the view's own tooltip does not appear as well.
    return true;
}
