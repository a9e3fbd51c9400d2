#include "nas_pc/pages/file/file_list_item.h"

#include "nas_core/router/navigator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/context_menu_area.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_pc/pages/file/file_entry_actions.h"
#include "nas_pc/pages/file/file_menu_entry.h"
#include "nas_pc/pages/file/file_move.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_remove.h"
#include "nas_pc/pages/file/file_rename_dialog.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_unzip.h"
#include "nas_pc/pages/widgets/file_detail_widget.h"
#include "nas_sdk/database/local_storage.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

using nas_file_manager::i18n::t;

constexpr int kMenuWidth = 269;
constexpr int kMenuPadding = 8;

QCoro::Task<> moveThenUnselect(QPointer<FileState> state, SdkFileItem item)
{
    // Built before the await: GCC cannot keep a braced list across it.
    QStringList paths;
    paths.append(item.absolutePath());
    co_await fileMove(paths);
    if (state)
        state->setSelected(item, false);
}

// Runs a device call on one entry, then lists its folder again.
QCoro::Task<> thenReloadFolder(QCoro::Task<> call, QPointer<FileState> state)
{
    co_await std::move(call);
    if (state)
        co_await state->reloadAll();
}

} // namespace

FileListItem::FileListItem(FileState &state, QWidget *view)
    : m_state(&state)
    , m_view(view)
{
}

FileMenuContext FileListItem::menuContext() const
{
    const DeviceKind device = DeviceKind::current();
    return {m_state && m_state->isUsb, m_state && m_state->hasCorvelM3u8File, device.isK7, device.isRaid1};
}

void FileListItem::click(const SdkFileItem &item)
{
    const QString extension = item.getString("file_ext_name");
    if (extension == u"zip" || extension == u"rar") {
        fileUnzip(item.absolutePath(), true);
        return;
    }
    open(item);
}

void FileListItem::open(const SdkFileItem &item)
{
    if (!item.isFile())
        openFolder(item);
    else
        openFileByKind(item, rowList());
}

void FileListItem::openFolder(const SdkFileItem &item)
{
    if (item.is_doveri()) {
        if (Navigator *navigator = Navigator::root())
            navigator->push(QStringLiteral("/home/wxRobot"));
        return;
    }
    const QString path = item.absolutePath();
    const bool capture = path.startsWith(u"/m3u8") || path.startsWith(u"/摄像头收录") || path.startsWith(u"/Camera_Record");
    FolderRouteArgs args;
    if (m_state) {
        m_state->hasCorvelM3u8File = capture;
        args.isUsb = m_state->isUsb || item.isUSB();
    }
    args.hasCorvelM3u8File = capture;
    if (FileNavigator *navigator = FileNavigator::of(m_view))
        navigator->push(path, args);
}

FileRowList FileListItem::rowList() const
{
    const QPointer<FileState> state = m_state;
    return {
        [state] { return state ? state->dataList.items() : std::vector<SdkFileItem>{}; },
        [state](const SdkFileItem &item) {
            if (!state)
                return;
            state->unselectAll();
            state->setSelected(item, true);
        },
        [state] {
            if (state)
                state->unselectAll();
        },
        [state](const QString &path, qint64 status) {
            if (state)
                setRowStatus(state->dataList, path, status);
        },
    };
}

void FileListItem::showContextMenu(const SdkFileItem &item, QPoint position, bool secondaryTap)
{
    if (!m_view)
        return;
    const auto actions = fileRowMenuActions(item, menuContext());
    ::showContextMenu(position, m_view, [this, item, actions] {
        QList<QWidget *> entries;
        for (const FileRowAction action : actions) {
            entries.append(newFileMenuEntry(actionLabel(action, item), [this, action, item] { run(action, item); },
                                            action == FileRowAction::dualBackup ? newDualHelpIcon() : nullptr));
        }
        return entries;
    }, kMenuPadding, kMenuWidth);
    if (!secondaryTap || !m_state || !FileState::isSelectable(item))
        return;
    m_state->unselectAll();
    m_state->setSelected(item, true);
}

QString FileListItem::actionLabel(FileRowAction action, const SdkFileItem &item)
{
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

void openDownloadFolder()
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(LocalStorage::downloadDirectory())))
        showToast(t().file().checkLocalFileExists());
}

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

void FileListItem::run(FileRowAction action, const SdkFileItem &item)
{
    if (runListedEntryAction(action, item))
        return;
    const QString path = item.absolutePath();
    const QPointer<FileState> state = m_state;
    const auto unselect = [state, item] {
        if (state)
            state->setSelected(item, false);
    };
    switch (action) {
    case FileRowAction::open:
        open(item);
        return;
    case FileRowAction::delete_:
        fileRemove(QStringList{path}, {.needConfirm = true,
                            .dialogContent = state && state->isUsb ? t().common().fileDeletion() : QString()});
        unselect();
        return;
    case FileRowAction::move:
        moveThenUnselect(state, item);
        return;
    case FileRowAction::rename:
        FileRename::show(item);
        unselect();
        return;
    case FileRowAction::share:
        thenReloadFolder(toggleFileShare(item), state);
        return;
    case FileRowAction::dualBackup:
        thenReloadFolder(toggleFileDual(item), state);
        return;
    case FileRowAction::shortcut:
        addFileShortcut(item);
        return;
    default:
        return;
    }
}
