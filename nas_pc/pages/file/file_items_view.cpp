/*
 * Shows one folder as a table or a grid and turns clicks and keys into changes of the folder's
 * selection. The state holds the selection, the delegate paints it through callbacks into this
 * view, and the view reports where each check box lies. In grid mode each resize also works out a
 * new tile size, which the delegate and the list's grid must share.
 */
#include "nas_pc/pages/file/file_items_view.h"

#include "nas_pc/pages/file/file_list_model.h"
#include "nas_pc/pages/file/file_function_bars.h"
#include "nas_pc/pages/file/file_state.h"

#include <QKeyEvent>

FileItemsView::FileItemsView(FileState &state, FileViewMode mode, QWidget *parent)
    : CheckedEntryView(state.dataList, state.selection, parent)
    , m_state(state)
    , m_mode(mode)
    , m_delegate(new FileItemDelegate(
          mode,
          {[this](const SdkFileItem &item) { return isTicked(item); }, [this] { return anyTicked(); }},
          thumbnails(), this))
    , m_rowActions(state, this)
{
    setObjectName(mode == FileViewMode::table ? QStringLiteral("fileTable") : QStringLiteral("fileGrid"));
    setItemDelegate(m_delegate);
    // Drops from the desktop go to the page, which uploads them.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    if (mode == FileViewMode::grid) {
        setViewMode(QListView::IconMode);
        setMovement(QListView::Static);
        setResizeMode(QListView::Adjust);
        setWrapping(true);
        // The gap between tiles is already part of the grid cell.
        setSpacing(0);
    }
}

QRect FileItemsView::checkRectOf(int row) const
{
    const QRect item = visualRect(fileModel()->index(row));
    // The same spacing is trimmed here as when the tile is painted; otherwise clicks would miss
    // the drawn box.
    if (m_mode == FileViewMode::grid)
        return m_delegate->checkRect(item.adjusted(0, 0, -FileItemDelegate::kTileSpacing, -FileItemDelegate::kTileSpacing));
    return m_delegate->checkRect(item);
}

bool FileItemsView::showsCheck(const SdkFileItem &item) const
{
    return m_mode == FileViewMode::table || m_delegate->showsCheck(item, true);
}

void FileItemsView::toggle(const SdkFileItem &item)
{
    if (FileState::isSelectable(item))
        m_state.setSelected(item, !m_state.isSelected(item));
}

void FileItemsView::selectAll()
{
    m_state.selectAll();
}

void FileItemsView::keyPressEvent(QKeyEvent *event)
{
    // With nothing selected the key goes on to the base class.
    if (event->key() == Qt::Key_Delete && !m_state.selection.value().isEmpty()) {
        deleteSelection();
        return;
    }
    CheckedEntryView::keyPressEvent(event);
}

// Delete on the keyboard does what the bar's Delete does: the selected paths, confirmed.
void FileItemsView::deleteSelection()
{
    FileBarActions::remove(m_state);
}

void FileItemsView::resizeEvent(QResizeEvent *event)
{
    CheckedEntryView::resizeEvent(event);
    if (m_mode == FileViewMode::grid)
        placeTiles();
}

// Tiles at most 130 wide, 10 apart, as many as fit: they share the width.
void FileItemsView::placeTiles()
{
    const int width = viewport()->width() - FileItemDelegate::kTileSpacing;
    const int step = FileItemDelegate::kTileMaxWidth + FileItemDelegate::kTileSpacing;
    // The column count is rounded up and the tiles shrink to fit. A viewport 1000 wide leaves 990,
    // giving (990 + 139) / 140 = 8 columns, tiles of 990 / 8 - 10 = 113 and cells of 123 x 151.
    // The lower bound of 1 prevents a division by zero in a very narrow view.
    const int columns = std::max(1, (width + step - 1) / step);
    const int tile = std::min(FileItemDelegate::kTileMaxWidth, width / columns - FileItemDelegate::kTileSpacing);
    const QSize cell(tile + FileItemDelegate::kTileSpacing, int(tile / 0.8) + FileItemDelegate::kTileSpacing);
    m_delegate->setTileSize(cell);
    // Setting the grid size lays the list out again, so an unchanged size is skipped.
    if (gridSize() != cell)
        setGridSize(cell);
}
