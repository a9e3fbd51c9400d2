/*
 * Brackets each repaint that covers the whole viewport with beginPass and endPass, so that the
 * pictures used by the rows drawn in between count as visible. A partial repaint opens no pass;
 * FileThumbnails asks for repaints through the callback it is given.
 */
#include "nas_pc/pages/file/entry_list_view.h"

#include "nas_pc/pages/file/file_thumbnails.h"

#include <QPaintEvent>

EntryListView::EntryListView(QWidget *parent)
    : QListView(parent)
    , m_thumbnails(new FileThumbnails([this] { viewport()->update(); }, this))
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void EntryListView::paintEvent(QPaintEvent *event)
{
    // Only a pass over the whole viewport tells which pictures scrolled away.
    const bool whole = event->rect().contains(viewport()->rect());
    if (whole)
        m_thumbnails->beginPass();
    QListView::paintEvent(event);
    if (whole)
        m_thumbnails->endPass();
}
