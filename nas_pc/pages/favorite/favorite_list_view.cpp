/*
 * Turns mouse, keyboard and menu input on the favourites into actions. A left release or the Enter
 * key ends in click(), which asks the device before opening a folder, unpacks a zip or rar, and
 * hands any other file to openFileByKind. The rows come from a model over the list that
 * FavoriteSdk holds, so a change there needs no call here. Callbacks that can run later hold a
 * QPointer to FavoriteSdk and do nothing once it is gone.
 */
#include "nas_pc/pages/favorite/favorite_list_view.h"

#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/context_menu_area.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/favorite/favorite_item_delegate.h"
#include "nas_pc/pages/favorite/favorite_sdk.h"
#include "nas_pc/pages/file/file_list_item.h"
#include "nas_pc/pages/file/file_items_view.h"
#include "nas_pc/pages/file/file_list_model.h"
#include "nas_pc/pages/file/file_menu_entry.h"
#include "nas_pc/pages/file/file_row_open.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_thumbnails.h"
#include "nas_pc/pages/file/file_unzip.h"
#include "nas_sdk/api/fs.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>

namespace {

using nas_file_manager::i18n::t;

constexpr int kFavoriteMenuPadding = 8;

// A favourite may outlive its folder: the device is asked for the folder
// first, and a folder gone gets the device's word instead of another page.
QCoro::Task<> openFavoriteFolder(SdkFileItem item)
{
    // The item was taken by value, so it is still whole when the coroutine resumes, even if its
    // row or the view has gone by then.
    const auto reply = co_await NasFS::fileGet(item.absolutePath(), std::nullopt, 0, 1);
    if (!reply.status()) {
        showToast(FileState::failureText(reply.msg()));
        co_return;
    }
    openFolderPage(item.filePath());
}

} // namespace

// The delegate keeps a reference to the thumbnails, so they must exist before it is made in the
// body.
FavoriteListView::FavoriteListView(FavoriteSdk &favorites, QWidget *parent)
    : QListView(parent)
    , m_favorites(favorites)
    , m_model(new FileListModel(favorites.favorites, this))
    , m_thumbnails(new FileThumbnails([this] { viewport()->update(); }, this))
{
    setObjectName(QStringLiteral("favoriteList"));
    setModel(m_model);
    setItemDelegate(new FavoriteItemDelegate(*m_thumbnails, this));
    setUpEntryList(this);
}

int FavoriteListView::menuWidth()
{
    return fileTextsInChinese() ? 100 : 180;
}

void FavoriteListView::click(const SdkFileItem &item)
{
    if (!item.isFile()) {
        // The task is dropped on purpose of the flow: a QCoro task starts at once and runs on
        // without its handle.
        openFavoriteFolder(item);
        return;
    }
    const QString extension = item.getString("file_ext_name");
    if (extension == u"zip" || extension == u"rar") {
        fileUnzip(item.absolutePath(), true);
        return;
    }
    const QPointer<FavoriteSdk> favorites(&m_favorites);
    openFileByKind(item, {
        [favorites] { return favorites ? favorites->favorites.items() : std::vector<SdkFileItem>{}; },
        [](const SdkFileItem &) {},
        [] {},
        [favorites](const QString &path, qint64 status) {
            if (favorites)
                setRowStatus(favorites->favorites, path, status);
        },
        std::nullopt,
        PreviewFrom::shared,
    });
}

void FavoriteListView::showContextMenu(const QModelIndex &row, QPoint position)
{
    const SdkFileItem item = m_model->item(row);
    const QPointer<FavoriteSdk> favorites(&m_favorites);
    ::showContextMenu(position, this, [favorites, item] {
        QList<QWidget *> entries;
        entries.append(newFileMenuEntry(t().main().removeShortcuts(), [favorites, item] {
            if (favorites)
                favorites->removeFavorite(item);
        }));
        // Status 1 is also what FavoriteSdk::rowOf sets on a document with a local copy.
        if (item.downloadStatus() == 1)
            entries.append(newFileMenuEntry(t().file().showInFolder(), openDownloadFolder));
        return entries;
    }, kFavoriteMenuPadding, menuWidth(), {.indexes = {row}, .keyRole = FileListModel::kPathRole});
}

void FavoriteListView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler is not called, so a release does not emit the view's own clicked or
    // activated signals.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid())
        click(m_model->item(index));
}

void FavoriteListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // One click opens already; a second one must not open twice.
    event->accept();
}

void FavoriteListView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // The event position is relative to the viewport, while the menu wants window coordinates.
    if (index.isValid())
        showContextMenu(index, viewport()->mapTo(window(), event->pos()));
}

void FavoriteListView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        click(m_model->item(currentIndex()));
        return;
    }
    QListView::keyPressEvent(event);
}

void FavoriteListView::paintEvent(QPaintEvent *event)
{
    // The flag tells whether this pass covers the whole viewport; a partial repaint may leave
    // visible rows unpainted.
    m_thumbnails->paintPass(event->rect().contains(viewport()->rect()), [&] { QListView::paintEvent(event); });
}
