/*
 * Two fixed-size cards that the dialog host shows, each under its own kTag, which also serves to
 * dismiss it. The removal card asks the NAS to delete the folder, then drops it from the shared
 * SyncSdk list and fires SyncRefreshEvent, to which the sync page answers with a poll. The share
 * card only reads the folder's read-only key, displays it and copies it to the clipboard.
 */
#include "nas_pc/pages/sync/sync_folder_dialogs.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/press_guard.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/sync/sync_events.h"
#include "nas_pc/pages/sync/sync_sdk.h"
#include "nas_pc/pages/sync/sync_widgets.h"
#include "nas_sdk/api/sync.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// Gives both dialogs the same look. The name in the selector limits the white background and the
// radius to the card itself, so its child labels and buttons keep their own styles.
QFrame *whiteCard(QFrame *card, QSize size)
{
    card->setObjectName(QStringLiteral("syncDialogCard"));
    card->setFixedSize(size);
    card->setStyleSheet(QStringLiteral("#syncDialogCard{background:white;border-radius:12px;}"));
    return card;
}

} // namespace

// Takes the item by value and keeps it, so the dialog does not depend on the table row it was
// opened from, which a poll may replace meanwhile.
DialogRemoveSyncWidget::DialogRemoveSyncWidget(SdkVerySyncListItem item, QWidget *parent)
    : QFrame(parent)
    , m_item(std::move(item))
{
    whiteCard(this, {400, 280});
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    QLabel *title = plainLabel(t().mine().removeSyncDir());
    title->setWordWrap(true);
    getBlackStyle(18, 700).applyTo(title);
    column->addWidget(title);
    QLabel *path = syncWrappingLabel(t().mine().syncFolder() + u' ' + m_item.path());
    get606266Style(14).applyTo(path);
    column->addWidget(path);
    QLabel *warning = syncWrappingLabel(t().mine().folderWillBeDeletedFromTheSynchronization());
    get606266Style(14).applyTo(warning);
    column->addWidget(warning);
    column->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch(1);
    // Made with an empty handler, because the press is wired on the next line, where the guard
    // receives the task that confirm() returns.
    m_confirm = syncBlueButton(t().mine().confirmRemoval(), {}, {130, 48});
    setGuardedPress(m_confirm, [this] { return confirm(); });
    m_confirm->setDefault(true);
    buttons->addWidget(m_confirm);
    buttons->addWidget(syncGreyButton(t().common().cancel(), [] { dismissDialog(kTag); }, {130, 48}));
    buttons->addStretch(1);
    column->addLayout(buttons);
}

// Without a host no widget is built, so none is left without an owner.
void DialogRemoveSyncWidget::show(const SdkVerySyncListItem &item)
{
    if (DialogHost *host = DialogHost::instance())
        host->show(new DialogRemoveSyncWidget(item), {.tag = kTag});
}

// Runs as a coroutine: the part after co_await resumes when the reply arrives, and by then the
// dialog may have been closed and destroyed. For that reason the second half uses only the local
// copy, static names and freshly looked-up objects, never a member. Keep it so when adding steps.
QCoro::Task<> DialogRemoveSyncWidget::confirm()
{
    // Copied into the coroutine's frame, since m_item goes with the dialog while the id is still
    // needed after the reply.
    const SdkVerySyncListItem item = m_item;
    auto removal = NasSync::deleteSyncFolders(item.id());
    const auto reply = co_await std::move(removal);
    if (reply.status()) {
        // The row is taken out of the local list before the event goes out, so the table does not
        // have to wait for the next poll. Without a registered SyncSdk this step is skipped and
        // the event still fires.
        if (auto *sdk = Locator::instance().find<SyncSdk>())
            sdk->removeFolder(item.id());
        NasEventBus::fire(SyncRefreshEvent());
        showToast(t().mine().deletedDirSuccess());
    } else {
        // On failure the list stays untouched and no refresh is fired; the user sees the text for
        // the error code.
        showToast(nas_core::ErrorExtension::getErrorCode(reply.err().code()));
    }
    // Looked up again after the wait and dismissed by tag, not through a pointer to this dialog.
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(kTag);
}

// Reads the item only while building: nothing of it is stored besides the key text held by the
// label and the copy button.
DialogSyncShareInfoWidget::DialogSyncShareInfoWidget(const SdkVerySyncListItem &item, QWidget *parent)
    : QFrame(parent)
{
    whiteCard(this, {755, 300});
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(10);
    column->addLayout(syncDialogTitleRow(t().mine().sharedInfo(), 20, kTag, 20));
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background:#EBEEF5;"));
    column->addWidget(divider);

    QLabel *authority = plainLabel(t().mine().limitAuthority());
    getBlackStyle(14, 500).applyTo(authority);
    column->addWidget(authority);
    auto *readRow = new QHBoxLayout;
    readRow->setSpacing(6);
    readRow->addWidget(new LoadAssetImage(QStringLiteral("sync/icon_sync_check_only_read"), 16, 16));
    QLabel *read = plainLabel(t().mine().read());
    getBlackStyle(14).applyTo(read);
    readRow->addWidget(read);
    readRow->addStretch(1);
    column->addLayout(readRow);
    QLabel *explanation = plainLabel(t().mine().otherDevicesReadOnly());
    explanation->setWordWrap(true);
    get999999Style(12).applyTo(explanation);
    column->addWidget(explanation);

    QLabel *keyTitle = plainLabel(t().mine().readOnlyKey());
    getBlackStyle(14, 500).applyTo(keyTitle);
    column->addWidget(keyTitle);
    auto *keyRow = new QHBoxLayout;
    keyRow->setSpacing(12);
    // The share key is always the read-only one: a device joining with it cannot change the folder.
    const QString key = item.readOnlySecret();
    QLabel *keyBox = plainLabel(key);
    keyBox->setObjectName(QStringLiteral("syncShareKey"));
    keyBox->setFixedHeight(48);
    // Lets the user mark part or all of the key with the mouse, besides using the copy button.
    keyBox->setTextInteractionFlags(Qt::TextSelectableByMouse);
    keyBox->setStyleSheet(QStringLiteral("#syncShareKey{background:#F5F5F6;border-radius:4px;padding:0 12px;}"));
    getBlackStyle(14).applyTo(keyBox);
    keyRow->addWidget(keyBox, 1);
    // The key is captured by value, because item is a reference that need not outlive the
    // constructor while the button can be pressed much later.
    m_copy = syncBlueButton(t().mine().copyKey(), [key] {
        QGuiApplication::clipboard()->setText(key);
        showToast(t().file().copySuccess());
    }, {130, 52});
    keyRow->addWidget(m_copy);
    column->addLayout(keyRow);
    column->addStretch(1);
}

void DialogSyncShareInfoWidget::show(const SdkVerySyncListItem &item)
{
    if (DialogHost *host = DialogHost::instance())
        host->show(new DialogSyncShareInfoWidget(item), {.tag = kTag});
}
