/*
 * Turns mouse and key input on a list of device entries into ticking, opening or a menu for one
 * row. A press records the row under the pointer and makes it current; the release acts only if it
 * lands on that same row, ticking near the check box and clicking elsewhere. Keys work on the
 * current row, so a press also decides what Enter, Space and the menu key apply to. Ticks live in
 * the bound selection: the view keeps a set of its paths and repaints when it changes.
 */
#include "nas_pc/pages/file/checked_entry_view.h"

#include "nas_core/dialog/popup_owner.h"
#include "nas_pc/pages/file/entry_row_actions.h"
#include "nas_pc/pages/file/file_list_model.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// What a click or a key on a row opens at once (a confirmation, a chooser)
// belongs to the row and its view.
PopupOwnerScope rowOwnsPopups(QWidget *view, const QModelIndex &row)
{
    return PopupOwnerScope({{.view = view, .rows = {.indexes = {row}, .keyRole = FileListModel::kPathRole}}});
}

} // namespace

void setUpEntryList(QListView *view)
{
    // The view measures one row and reuses its size, so the delegate must give equal size hints
    // for the whole list.
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setMouseTracking(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalScrollBar()->setSingleStep(24);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

CheckedEntryView::CheckedEntryView(const ObservableList<SdkFileItem> &rows, Observable<QStringList> &selection,
                                   QWidget *parent)
    : EntryListView(parent)
    , m_model(new FileListModel(rows, this))
{
    setModel(m_model);
    setUpEntryList(this);
    selection.bind(this, [this](const QStringList &paths) {
        m_selected = QSet<QString>(paths.begin(), paths.end());
        viewport()->update();
    });
}

void CheckedEntryView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A persistent index follows its row: if a row is inserted above row 3 during the press, this
    // becomes row 4, and a release over row 3 opens nothing.
    m_pressed = event->button() == Qt::LeftButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
    if (index.isValid())
        setCurrentIndex(index);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void CheckedEntryView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Two invalid indexes compare equal, so a press and release on empty space needs the validity
    // test.
    const bool sameRow = index.isValid() && index == m_pressed;
    m_pressed = QPersistentModelIndex();
    if (!sameRow || event->button() != Qt::LeftButton)
        return;
    const SdkFileItem item = m_model->item(index);
    // The margin makes a small box easier to hit: one of 16 by 16 pixels takes clicks over 28 by
    // 28.
    if (showsCheck(item) && checkRectOf(index.row()).adjusted(-6, -6, 6, 6).contains(event->position().toPoint())) {
        toggle(item);
        return;
    }
    const PopupOwnerScope owners = rowOwnsPopups(this, index);
    entryActions().click(item);
}

// Qt sends the second press here instead of to mousePressEvent, so m_pressed stays cleared from
// the first release and the second release matches no row.
void CheckedEntryView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // One click opens already; a second one must not open twice.
    event->accept();
}

void CheckedEntryView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    const QPoint inWindow = viewport()->mapTo(window(), event->pos());
    entryActions().showContextMenu(index, inWindow, event->reason() == QContextMenuEvent::Mouse);
}

void CheckedEntryView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        const PopupOwnerScope owners = rowOwnsPopups(this, currentIndex());
        entryActions().open(m_model->item(currentIndex()));
        return;
    }
    if (event->key() == Qt::Key_Menu && currentIndex().isValid()) {
        const QPoint inWindow = viewport()->mapTo(window(), visualRect(currentIndex()).center());
        entryActions().showContextMenu(currentIndex(), inWindow, false);
        return;
    }
    if (event->key() == Qt::Key_Space && currentIndex().isValid()) {
        toggle(m_model->item(currentIndex()));
        return;
    }
    EntryListView::keyPressEvent(event);
}
