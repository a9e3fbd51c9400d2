/*
 * Offers the actions for the ticked rows and carries them out. openMenu() builds the entries from
 * the menu rules, and a choice closes the menu and goes to run(), which reads the selection again
 * and starts the dialog or request. The slower actions run as detached coroutines that clear the
 * selection afterwards and, where the folders' flags change, reload the list. The folder state is
 * shared with the view and may vanish at any time, so it is held by QPointer and tested after each
 * wait.
 */
#include "nas_pc/pages/file/file_more_button.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/popup_owner.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/data_utils.h"
#include "nas_core/widget/common_file_action_widget.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_rename_dialog.h"
#include "nas_pc/pages/widgets/file_detail_widget.h"
#include "nas_pc/pages/file/file_entry_actions.h"
#include "nas_pc/pages/file/file_function_bars.h"
#include "nas_pc/pages/file/file_list_model.h"
#include "nas_pc/pages/file/file_menu_rules.h"
#include "nas_pc/pages/file/file_remove.h"
#include "nas_pc/pages/file/file_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSet>

namespace {

using nas_file_manager::i18n::t;

// Takes a guarded pointer because the coroutines below call it after a co_await, when the folder
// may have been closed.
void clearSelection(QPointer<FileState> state)
{
    if (!state)
        return;
    state->selection.set({});
    state->resetExclude();
}

} // namespace

void dressMoreButton(QPushButton *button, const MoreButtonLook &look)
{
    button->setFixedSize(look.width, look.height);
    button->setCursor(Qt::PointingHandCursor);
    // The object name must be set before this call, since the style rules select by it; the single
    // arg() fills both places.
    button->setStyleSheet(QStringLiteral("#%1{border:1px solid #4887F8;border-radius:4px;background:white;}"
                                         "#%1:hover{background:#ECF3FF;}").arg(button->objectName()));
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(look.iconGap);
    auto *icon = new LoadAssetImage(QStringLiteral("photo/icon_photo_more_view"), 17, 17);
    auto *label = new QLabel;
    get4887f8Style(14).applyTo(label);
    auto *arrow = new LoadAssetImage(QStringLiteral("mine/icon_download_app_arrow"), look.arrow.width(),
                                     look.arrow.height(), ImageFormat::png, look.arrowTint);
    arrow->setObjectName(QStringLiteral("moreArrow"));
    // The parts cover the button, so they let the mouse through to it for the click and the hover
    // colour.
    for (QWidget *part : {static_cast<QWidget *>(icon), static_cast<QWidget *>(label), static_cast<QWidget *>(arrow)}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(part);
    }
    // The label text is set only here, through the binding, so that it can follow a language
    // change.
    bindTexts(button, [button, label] {
        label->setText(t().common().more());
        button->setAccessibleName(t().common().more());
    });
}

FileMoreButton::FileMoreButton(FileState &state, QWidget *parent)
    : QPushButton(parent)
    , m_state(&state)
{
    // Named before dressMoreButton(), which builds its style selector from the name.
    setObjectName(QStringLiteral("fileMoreButton"));
    dressMoreButton(this);
    connect(this, &QPushButton::clicked, this, &FileMoreButton::openMenu);
}

// Looks the first selected path up among the loaded rows, and gives null when nothing is selected
// or that row is not loaded. The pointer leads into the folder's list, so copy the entry before
// anything can change it.
const SdkFileItem *FileMoreButton::firstSelectedRow() const
{
    const FileState *folder = m_state;
    if (!folder || folder->selection.value().isEmpty())
        return nullptr;
    const QString first = folder->selection.value().first();
    for (const SdkFileItem &item : folder->dataList.items()) {
        if (item.absolutePath() == first)
            return &item;
    }
    return nullptr;
}

void FileMoreButton::openMenu()
{
    const FileState *folder = m_state;
    DialogHost *host = DialogHost::of(this);
    if (!folder || !host)
        return;
    // Counts the selected paths, loaded or not, so `first` may be null while the count is 1; the
    // menu rules allow for that.
    const int count = int(folder->selection.value().size());
    const SdkFileItem *first = firstSelectedRow();
    const DeviceKind device = DeviceKind::current();
    const bool english = nas::i18n::LocaleRuntime::instance().currentLocale() == nas::i18n::AppLocale::en;
    std::vector<FileAction> actions;
    for (const FileActionType type : fileMoreMenuActions(first, count, device.isK7, device.isRaid1))
        actions.push_back(UserActions::getFileAction(type));
    // The menu's callback may fire after the button is gone, so it holds a guarded pointer instead
    // of `this`.
    const QPointer<FileMoreButton> self(this);
    auto *menu = new CommonFileActionWidget(std::move(actions), [self](const FileAction &action) {
        DialogHost *dialogs = self ? DialogHost::of(self) : nullptr;
        if (!dialogs)
            return;
        // What the entry opens at once (a chooser, a confirmation, the
        // details) acts on the same rows: it goes with them too.
        const PopupOwnerScope owners(ownersOf(dialogs->content(kTag)));
        // The owners had to be read before this, while the menu is still the content under the
        // tag. Their scope lasts until the callback ends and so covers run().
        dialogs->dismiss(kTag);
        // Tested again, because dismissing the menu comes between the first test and this use.
        if (self)
            self->run(action.type);
    }, fileMoreMenuWidth(first, count, english));
    host->showAttached(this, menu, {.tag = kTag, .placement = AttachPlacement::belowCentre});
    // It acts on the selection its bar shows: it goes with the bar, and with
    // any ticked row deleted meanwhile.
    closeWithOwner(menu, {.view = this, .rows = selectedRows()});
}

PopupRows FileMoreButton::selectedRows()
{
    const FileState *folder = m_state;
    // Made on first use and kept, as the model follows the list by itself. The state is used
    // untested here: openMenu() has checked it before calling.
    if (!m_rows)
        m_rows = new FileListModel(folder->dataList, this);
    const QStringList &selected = folder->selection.value();
    // A set, so that each loaded row needs one lookup instead of a search through the whole
    // selection.
    const QSet<QString> paths(selected.begin(), selected.end());
    PopupRows rows{.keyRole = FileListModel::kPathRole};
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        // Selected paths without a loaded row get no index, so only loaded rows can tie the menu's
        // life to theirs.
        if (paths.contains(m_rows->item(row).absolutePath()))
            rows.indexes.append(m_rows->index(row));
    }
    return rows;
}

void FileMoreButton::run(FileActionType type)
{
    // Checked afresh, as the folder or the selection may have changed while the menu was open.
    const QPointer<FileState> folder = m_state;
    if (!folder || folder->selection.value().isEmpty())
        return;
    const QStringList paths = folder->selection.value();
    const SdkFileItem *row = firstSelectedRow();
    // A copy, because the pointer would dangle once the list changes, which a reload during an
    // awaited action can bring about.
    const std::optional<SdkFileItem> target = row ? std::optional<SdkFileItem>(*row) : std::nullopt;
    switch (type) {
    case FileActionType::copy:
        // Everything is passed as a parameter and nothing captured: parameters are copied into the
        // coroutine's frame, whereas the lambda object dies at the end of this statement, while
        // the coroutine may still be suspended.
        [](QStringList paths, FileCopyOptions options, QPointer<FileState> folder) -> QCoro::Task<> {
            co_await fileCopy(paths, options);
            clearSelection(folder);
        }(paths, {.scope = selectionScope(*folder)}, folder);
        return;
    case FileActionType::deletePhoto:
        [](QStringList paths, FileRemoveOptions options, QPointer<FileState> folder) -> QCoro::Task<> {
            co_await fileRemove(paths, options);
            // Runs whenever the awaited call returns, without looking at a result. The same holds
            // for copy.
            clearSelection(folder);
        }(paths, {.needConfirm = true, .dialogContent = folder->isUsb ? t().common().fileDeletion() : QString(),
                  .scope = selectionScope(*folder)}, folder);
        return;
    case FileActionType::rename:
        if (!target)
            return;
        FileRename::show(*target);
        // The dialog got the entry itself and does not need the selection any more.
        clearSelection(folder);
        return;
    case FileActionType::detailPhoto:
        // Details change nothing, so the rows stay ticked.
        if (target)
            FileDetailWidget::show(*target);
        return;
    case FileActionType::unShare:
        if (!target) {
            // The toast comes first; without the row nothing else follows.
            showToast(t().common().unshare() + QStringLiteral("..."));
            return;
        }
        // With a loaded row, ending a share takes the same path as starting one; toggleFileShare()
        // serves both, as toggleFileDual() does for dual backup.
        [[fallthrough]];
    case FileActionType::share:
    case FileActionType::shortcut:
    case FileActionType::dual:
    case FileActionType::unDual:
        if (!target)
            return;
        [](FileActionType type, SdkFileItem item, QPointer<FileState> folder) -> QCoro::Task<> {
            if (type == FileActionType::shortcut)
                co_await addFileShortcut(item);
            else if (type == FileActionType::share || type == FileActionType::unShare)
                co_await toggleFileShare(item);
            else
                co_await toggleFileDual(item);
            // Sharing and dual backup change flags that the menu reads from the loaded rows, so
            // the list is fetched again; a shortcut needs no reload.
            const bool reload = type != FileActionType::shortcut;
            clearSelection(folder);
            // The folder may have closed during the request, so it is tested once more.
            if (reload && folder)
                co_await folder->reloadAll();
        }(type, *target, folder);
        return;
    default:
        return;
    }
}
