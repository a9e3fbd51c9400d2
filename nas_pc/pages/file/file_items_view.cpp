#include "nas_pc/pages/file/file_items_view.h"

#include "nas_pc/pages/file/file_list_model.h"
#include "nas_pc/pages/file/file_function_bars.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_thumbnails.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>

void setUpEntryList(QListView *view)
{
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setMouseTracking(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalScrollBar()->setSingleStep(24);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

FileItemsView::FileItemsView(FileState &state, FileViewMode mode, QWidget *parent)
    : QListView(parent)
    , m_state(state)
    , m_mode(mode)
    , m_model(new FileListModel(state.dataList, this))
    , m_thumbnails(new FileThumbnails([this] { viewport()->update(); }, this))
    , m_delegate(new FileItemDelegate(
          mode,
          {[this](const SdkFileItem &item) { return m_selected.contains(item.absolutePath()); },
           [this] { return !m_selected.isEmpty(); }},
          *m_thumbnails, this))
    , m_rowActions(state, this)
{
    setObjectName(mode == FileViewMode::table ? QStringLiteral("fileTable") : QStringLiteral("fileGrid"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUpEntryList(this);
    // Drops from the desktop go to the page, which uploads them.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    if (mode == FileViewMode::grid) {
        setViewMode(QListView::IconMode);
        setMovement(QListView::Static);
        setResizeMode(QListView::Adjust);
        setWrapping(true);
        setSpacing(0);
    }
    m_state.selection.bind(this, [this](const QStringList &) { followSelection(); });
}

void FileItemsView::followSelection()
{
    const QStringList &paths = m_state.selection.value();
    m_selected = QSet<QString>(paths.begin(), paths.end());
    viewport()->update();
}

QRect FileItemsView::checkRectOf(int row) const
{
    const QRect item = visualRect(m_model->index(row));
    if (m_mode == FileViewMode::grid)
        return m_delegate->checkRect(item.adjusted(0, 0, -FileItemDelegate::kTileSpacing, -FileItemDelegate::kTileSpacing));
    return m_delegate->checkRect(item);
}

void FileItemsView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressed = event->button() == Qt::LeftButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
    if (index.isValid())
        setCurrentIndex(index);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void FileItemsView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool sameRow = index.isValid() && index == m_pressed;
    m_pressed = QPersistentModelIndex();
    if (!sameRow || event->button() != Qt::LeftButton)
        return;
    const SdkFileItem item = m_model->item(index);
    const bool showsCheck = m_mode == FileViewMode::table || m_delegate->showsCheck(item, true);
    if (showsCheck && checkRectOf(index.row()).adjusted(-6, -6, 6, 6).contains(event->position().toPoint())) {
        if (FileState::isSelectable(item))
            m_state.setSelected(item, !m_state.isSelected(item));
        return;
    }
    m_rowActions.click(item);
}

void FileItemsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // One click opens already; a second one must not open twice.
    event->accept();
}

void FileItemsView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    const QPoint inWindow = viewport()->mapTo(window(), event->pos());
    m_rowActions.showContextMenu(m_model->item(index), inWindow, event->reason() == QContextMenuEvent::Mouse);
}

void FileItemsView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        m_state.selectAll();
        return;
    }
    if (event->key() == Qt::Key_Delete && !m_state.selection.value().isEmpty()) {
        deleteSelection();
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
        const SdkFileItem item = m_model->item(currentIndex());
        if (FileState::isSelectable(item))
            m_state.setSelected(item, !m_state.isSelected(item));
        return;
    }
    QListView::keyPressEvent(event);
}

// Delete on the keyboard does what the bar's Delete does: the selected paths, confirmed.
void FileItemsView::deleteSelection()
{
    FileBarActions::remove(m_state);
}

void FileItemsView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    if (m_mode == FileViewMode::grid)
        placeTiles();
}

// Tiles at most 130 wide, 10 apart, as many as fit: they share the width.
void FileItemsView::placeTiles()
{
    const int width = viewport()->width() - FileItemDelegate::kTileSpacing;
    const int step = FileItemDelegate::kTileMaxWidth + FileItemDelegate::kTileSpacing;
    const int columns = std::max(1, (width + step - 1) / step);
    const int tile = std::min(FileItemDelegate::kTileMaxWidth, width / columns - FileItemDelegate::kTileSpacing);
    const QSize cell(tile + FileItemDelegate::kTileSpacing, int(tile / 0.8) + FileItemDelegate::kTileSpacing);
    m_delegate->setTileSize(cell);
    if (gridSize() != cell)
        setGridSize(cell);
}

void FileItemsView::paintEvent(QPaintEvent *event)
{
    m_thumbnails->paintPass(event->rect().contains(viewport()->rect()), [&] { QListView::paintEvent(event); });
}
