/*
 * Carries out what a click, a key or a menu entry asks of one listed device entry. A click goes to
 * extraction for archives and to open for the rest; open then splits files, the robot's folder and
 * ordinary folders. The context menu is built from the actions the concrete list allows, and each
 * entry leads back into run, which first tries the actions that need nothing from the list. The
 * others reach the list through the hooks that list() returns, to unselect the entry or to load
 * again.
 */
#include "nas_pc/pages/file/entry_row_actions.h"

#include "nas_core/router/navigator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/context_menu_area.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_pc/pages/file/file_entry_actions.h"
#include "nas_pc/pages/file/file_list_model.h"
#include "nas_pc/pages/file/file_menu_entry.h"
#include "nas_pc/pages/file/file_move.h"
#include "nas_pc/pages/file/file_remove.h"
#include "nas_pc/pages/file/file_rename_dialog.h"
#include "nas_pc/pages/file/file_unzip.h"
#include "nas_pc/pages/widgets/file_detail_widget.h"
#include "nas_sdk/database/local_storage.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

using nas_file_manager::i18n::t;

constexpr int kEntryMenuPadding = 8;

// The entry and the hook are held by value, because the caller's references may be gone when the
// move ends.
QCoro::Task<> moveThenUnselect(SdkFileItem item, std::function<void(const SdkFileItem &)> unselect)
{
    // Built before the await: GCC cannot keep a braced list or aggregate across it.
    QStringList paths;
    paths.append(item.absolutePath());
    const FileMoveOptions chosenLater;
    co_await fileMove(paths, chosenLater);
    unselect(item);
}

// Runs a device call on one entry, then loads the list again.
QCoro::Task<> runThenReload(QCoro::Task<> call, std::function<QCoro::Task<>()> reload)
{
    // A QCoro task starts as soon as it is created, so `call` is already running here; awaiting it
    // only makes the reload wait until the device call is over.
    co_await std::move(call);
    co_await reload();
}

// The menu entries that do the same wherever the entry is listed (show in
// folder, copy, download, decompression, details); false for the others.
bool runListedEntryAction(FileRowAction action, const SdkFileItem &item)
{
    switch (action) {
    case FileRowAction::showInFolder:
        openDownloadFolder();
        return true;
    case FileRowAction::copy:
        fileCopy(QStringList{item.absolutePath()});
        return true;
    case FileRowAction::download:
        download(rowDownloadItem(item));
        return true;
    case FileRowAction::decompression:
        fileUnzip(item.absolutePath());
        return true;
    case FileRowAction::details:
        FileDetailWidget::show(item);
        return true;
    default:
        return false;
    }
}

} // namespace

void openDownloadFolder()
{
    // openUrl gives false when the system cannot open the folder.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(LocalStorage::downloadDirectory())))
        showToast(t().file().checkLocalFileExists());
}

EntryRowActions::EntryRowActions(QWidget *view, EntryRowLook look)
    : m_view(view)
    , m_look(look)
{
}

void EntryRowActions::click(const SdkFileItem &item)
{
    // Only click looks at the extension. Enter and the menu's open entry call open directly, so an
    // archive opened that way is treated by its kind like other files.
    const QString extension = item.getString("file_ext_name");
    if (extension == u"zip" || extension == u"rar") {
        fileUnzip(item.absolutePath(), true);
        return;
    }
    open(item);
}

void EntryRowActions::open(const SdkFileItem &item)
{
    if (item.isFile()) {
        openFileByKind(item, list().opening);
        return;
    }
    // Reached only for entries that are not files. Without a root navigator the robot's folder
    // does nothing, rather than falling through to openFolder.
    if (item.is_doveri()) {
        if (Navigator *navigator = Navigator::root())
            navigator->push(QStringLiteral("/home/wxRobot"));
        return;
    }
    openFolder(item);
}

void EntryRowActions::showContextMenu(const QModelIndex &row, QPoint position, bool secondaryTap)
{
    const SdkFileItem *entry = FileListModel::entryAt(row);
    // m_view turns null when the view is destroyed, and a row may have no entry behind it; in both
    // cases there is no menu.
    if (!m_view || !entry)
        return;
    // The menu's callbacks run later, when the model may have changed its rows, so they hold this
    // copy and not the pointer into the model.
    const SdkFileItem item = *entry;
    const auto actions = menuActions(item);
    ::showContextMenu(position, m_view, [this, item, actions] {
        QList<QWidget *> entries;
        for (const FileRowAction action : actions) {
            entries.append(newFileMenuEntry(actionLabel(action, item), [this, action, item] { run(action, item); },
                                            action == FileRowAction::dualBackup ? newDualHelpIcon() : nullptr));
        }
        return entries;
    }, kEntryMenuPadding, m_look.menuWidth, {.indexes = {row}, .keyRole = FileListModel::kPathRole});
    // Only a right click on a row changes the selection; a menu opened by key passes false and
    // leaves the ticks alone.
    if (secondaryTap && selectsOnRightClick(item))
        list().opening.selectOnly(item);
}

QString EntryRowActions::actionLabel(FileRowAction action, const SdkFileItem &item)
{
    // The switch has no default, so a compiler can warn when a new action lacks a label. Share and
    // dual backup are toggles, and their label names the change: a shared entry offers to unshare.
    switch (action) {
    case FileRowAction::open: return t().file().open();
    case FileRowAction::showInFolder: return t().file().showInFolder();
    case FileRowAction::delete_: return t().common().delete_();
    case FileRowAction::move: return t().common().move();
    case FileRowAction::copy: return t().common().copy();
    case FileRowAction::rename: return t().common().rename();
    case FileRowAction::share: return item.isShared() ? t().common().unshare() : t().main().share();
    case FileRowAction::dualBackup: return item.isDual() ? t().file().cancelingDoubleBackup() : t().file().dualBackup();
    case FileRowAction::download: return t().mine().download();
    case FileRowAction::decompression: return t().mine().decompression();
    case FileRowAction::shortcut: return t().file().shortcut();
    case FileRowAction::details: return t().common().details();
    }
    return {};
}

void EntryRowActions::run(FileRowAction action, const SdkFileItem &item)
{
    // True means the action is done; the switch below handles only those that need the list or
    // this object.
    if (runListedEntryAction(action, item))
        return;
    switch (action) {
    case FileRowAction::open:
        open(item);
        return;
    case FileRowAction::delete_:
        fileRemove(QStringList{item.absolutePath()}, {.needConfirm = true, .dialogContent = deleteWarning()});
        list().unselect(item);
        return;
    case FileRowAction::move:
        // The hook is passed on instead of being called here, so the entry stays selected until
        // the move has ended.
        moveThenUnselect(item, list().unselect);
        return;
    case FileRowAction::rename:
        FileRename::show(item);
        list().unselect(item);
        return;
    case FileRowAction::share:
        runThenReload(toggleFileShare(item), list().reload);
        return;
    case FileRowAction::dualBackup:
        runThenReload(toggleFileDual(item), list().reload);
        return;
    case FileRowAction::shortcut:
        // The shortcut is added either way; only a list that shows shortcuts itself has to load
        // again afterwards.
        if (m_look.reloadsAfterShortcut)
            runThenReload(addFileShortcut(item), list().reload);
        else
            addFileShortcut(item);
        return;
    default:
        return;
    }
}
