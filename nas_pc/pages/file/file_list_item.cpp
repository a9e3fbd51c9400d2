/*
 * Binds the shared row actions to one folder's state: which menu a row gets, how a folder opens,
 * and how rows are selected, updated and reloaded. The state is held through a QPointer and tested
 * before use, so an action that finishes after the folder is gone does nothing.
 */
#include "nas_pc/pages/file/file_list_item.h"

#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_entry_actions.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_state.h"

FileListItem::FileListItem(FileState &state, QWidget *view)
    : EntryRowActions(view, {.menuWidth = 269, .reloadsAfterShortcut = false})
    , m_state(&state)
{
}

FileMenuContext FileListItem::menuContext() const
{
    const DeviceKind device = DeviceKind::current();
    return {m_state && m_state->isUsb, m_state && m_state->hasCorvelM3u8File, device.isK7, device.isRaid1};
}

std::vector<FileRowAction> FileListItem::menuActions(const SdkFileItem &item) const
{
    return fileRowMenuActions(item, menuContext());
}

void FileListItem::openFolder(const SdkFileItem &item)
{
    const QString path = item.absolutePath();
    const bool capture = path.startsWith(u"/m3u8") || path.startsWith(u"/摄像头收录") || path.startsWith(u"/Camera_Record");
    FolderRouteArgs args;
    if (m_state) {
        m_state->hasCorvelM3u8File = capture;
        // USB is inherited: below a folder on a drive every folder opened counts as USB, while the
        // entry's own flag covers stepping onto a drive from a folder that is not.
        args.isUsb = m_state->isUsb || item.isUSB();
    }
    args.hasCorvelM3u8File = capture;
    if (FileNavigator *navigator = FileNavigator::of(view()))
        navigator->push(path, args);
}

EntryRowList FileListItem::list() const
{
    // The callbacks capture this guarded pointer and not `this`, so they can still run after the
    // item itself is destroyed.
    const QPointer<FileState> state = m_state;
    FileRowList opening{
        [state] { return state ? state->dataList.items() : std::vector<SdkFileItem>{}; },
        [state](const SdkFileItem &item) {
            if (!state)
                return;
            // Cleared first, so that the entry ends up as the only selected row.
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
        std::nullopt,
        PreviewFrom::fileList,
    };
    return {
        std::move(opening),
        [state](const SdkFileItem &item) {
            if (state)
                state->setSelected(item, false);
        },
        [state]() -> QCoro::Task<> {
            if (state)
                co_await state->reloadAll();
        },
    };
}

bool FileListItem::selectsOnRightClick(const SdkFileItem &item) const
{
    return FileState::isSelectable(item);
}

QString FileListItem::deleteWarning() const
{
    // An empty string means no special warning; only folders on USB give one.
    return m_state && m_state->isUsb ? nas_file_manager::i18n::t().common().fileDeletion() : QString();
}
