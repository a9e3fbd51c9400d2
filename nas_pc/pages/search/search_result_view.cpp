#include "nas_pc/pages/search/search_result_view.h"

#include "nas_pc/pages/file/file_items_view.h"
#include "nas_pc/pages/file/file_list_model.h"
#include "nas_pc/pages/file/file_thumbnails.h"
#include "nas_pc/pages/search/search_item_delegate.h"
#include "nas_pc/pages/search/search_sdk.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

SearchResultView::SearchResultView(SearchSdk &search, QWidget *parent)
    : QListView(parent)
    , m_search(search)
    , m_model(new FileListModel(search.results, this))
    , m_thumbnails(new FileThumbnails([this] { viewport()->update(); }, this))
    , m_delegate(new SearchItemDelegate(
          {[this](const SdkFileItem &item) { return m_selected.contains(item.absolutePath()); },
           [this] { return m_search.keyword; }},
          *m_thumbnails, this))
    , m_rowActions(search, this)
{
    setObjectName(QStringLiteral("searchResults"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUpEntryList(this);
    search.selection.bind(this, [this](const QStringList &paths) {
        m_selected = QSet<QString>(paths.begin(), paths.end());
        viewport()->update();
    });
}

QRect SearchResultView::checkRectOf(int row) const
{
    return SearchItemDelegate::checkRect(visualRect(m_model->index(row)));
}

void SearchResultView::toggle(const SdkFileItem &item)
{
    if (SearchSdk::isSelectable(item))
        m_search.setSelected(item.absolutePath(), !m_search.isSelected(item.absolutePath()));
}

void SearchResultView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressed = event->button() == Qt::LeftButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
    if (index.isValid())
        setCurrentIndex(index);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void SearchResultView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool sameRow = index.isValid() && index == m_pressed;
    m_pressed = QPersistentModelIndex();
    if (!sameRow || event->button() != Qt::LeftButton)
        return;
    const SdkFileItem item = m_model->item(index);
    if (checkRectOf(index.row()).adjusted(-6, -6, 6, 6).contains(event->position().toPoint())) {
        toggle(item);
        return;
    }
    m_rowActions.click(item);
}

void SearchResultView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // One click opens already; a second one must not open twice.
    event->accept();
}

void SearchResultView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    const QPoint inWindow = viewport()->mapTo(window(), event->pos());
    m_rowActions.showContextMenu(m_model->item(index), inWindow, event->reason() == QContextMenuEvent::Mouse);
}

void SearchResultView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        if (m_search.selection.value().isEmpty())
            m_search.toggleSelectAll();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        m_rowActions.open(m_model->item(currentIndex()));
        return;
    }
    if (event->key() == Qt::Key_Menu && currentIndex().isValid()) {
        const QPoint inWindow = viewport()->mapTo(window(), visualRect(currentIndex()).center());
        m_rowActions.showContextMenu(m_model->item(currentIndex()), inWindow, false);
        return;
    }
    if (event->key() == Qt::Key_Space && currentIndex().isValid()) {
        toggle(m_model->item(currentIndex()));
        return;
    }
    QListView::keyPressEvent(event);
}

void SearchResultView::paintEvent(QPaintEvent *event)
{
    m_thumbnails->paintPass(event->rect().contains(viewport()->rect()), [&] { QListView::paintEvent(event); });
}
