/*
 * Runs the two ways of getting a sync folder as coroutines that wait on dialogs and engine calls
 * in turn. The sending one lets the user pick a folder, asks the engine for fresh secrets and
 * registers the folder as "from"; the receiving one checks a pasted key first, then lets the user
 * pick a folder and registers it as "to". The paste-key dialog only validates its field and hands
 * the text to the receiving one. A successful registration fires SyncRefreshEvent, while a refusal
 * ends in a toast or a dialog. Dialogs are looked up again after each wait rather than held by
 * pointer.
 */
#include "nas_pc/pages/sync/sync_create.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/press_guard.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/sync/sync_events.h"
#include "nas_pc/pages/sync/sync_sdk.h"
#include "nas_pc/pages/sync/sync_widgets.h"
#include "nas_sdk/api/sync.h"
#include "nas_sdk/log/log_scrub.h"
#include "nas_sdk/repository/disk_repository.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/nas_error.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

const QString kDiskWriteDisable = u"MSG_DISK_WRITE_DISABLE"_s;

// Without an SDK or a user repository the answer is false, so callers carry on and leave a refusal
// to the engine.
bool syncEngineStopped()
{
    const SyncSdk *sdk = Locator::instance().find<SyncSdk>();
    const UserRepository *users = sdk ? sdk->userRepository() : nullptr;
    return users && users->syncStatus() == u"stop";
}

void showInsufficientSpace()
{
    DialogUtil::showCommonNormalDialog(t().smart().warning(), t().file().insufficientSpace());
}

// The raw message is parsed into a NasError first, and the code found there selects the text to
// show.
QString replyText(const QString &msg)
{
    return nas_core::ErrorExtension::getErrorCode(NasError::from(msg).code());
}

// A missing SDK or disk repository counts as 0 disks, which fileSyncSend treats like a single
// disk.
int validDiskCount()
{
    const SyncSdk *sdk = Locator::instance().find<SyncSdk>();
    return sdk && sdk->diskRepository() ? int(sdk->diskRepository()->validDiskList().size()) : 0;
}

// dismiss() names no dialog here, so it is called only while the loading overlay is up; otherwise
// it could hit some other dialog.
void closeLoadingOverlay()
{
    DialogHost *host = DialogHost::instance();
    if (host && host->isLoading())
        host->dismiss();
}

void closePasteKeyDialog()
{
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(DialogPasteKeyWidget::kTag);
}

} // namespace

// Cancelling the chooser ends this silently. Checks that can stop the work come before the loading
// dialog opens, so their early returns have nothing to close; every failure after it must dismiss
// that dialog.
QCoro::Task<> fileSyncSend()
{
    auto chooser = DialogUtil::showFileTreeDialog(t().mine().createNewSync());
    const std::optional<QString> path = co_await std::move(chooser);
    if (!path)
        co_return;
    // The device root cannot be a sync folder: "/Photos" goes on, "/" stops here before any secret
    // is requested.
    if (*path == u"/") {
        showToast(t().mine().selectFoldersToSync());
        co_return;
    }
    if (syncEngineStopped()) {
        showInsufficientSpace();
        co_return;
    }
    DialogUtil::showCustomLoadingDialog(t().mine().createdSyncDir() + u"..."_s);
    // A device with several disks registers the folder under two identities, one
    // answer of the engine each; the engine relies on that pair.
    const int identities = validDiskCount() >= 2 ? 2 : 1;
    QList<SyncFolderItem> items;
    std::optional<QString> failure;
    for (int i = 0; i < identities; ++i) {
        auto secretCall = NasSync::createSecret();
        const auto secret = co_await std::move(secretCall);
        if (!secret.status()) {
            // The first refusal is the one shown; the other call is still made.
            if (!failure)
                failure = secret.msg();
            continue;
        }
        items.append(SyncFolderItem::create(secret.data().id(), *path, secret.data().readOnlySecret(),
                                            secret.data().readWriteSecret()));
    }
    // One refusal drops the whole attempt. If the first call succeeds and the second fails, items
    // holds one entry, but it is not registered, since the engine relies on the pair.
    if (failure) {
        DialogUtil::dismissCustomLoadingDialog();
        if (*failure == kDiskWriteDisable)
            DialogUtil::showCommonNormalDialog(t().common().warning(), t().common().diskIsFullReplaceDisk());
        else
            showToast(replyText(*failure));
        co_return;
    }
    // Both identities carry the same path and go out in one call, so there is a single answer to
    // handle.
    auto registration = NasSync::createSyncFoldersList(items, u"from"_s);
    const auto registered = co_await std::move(registration);
    if (registered.status()) {
        // The sync page's handler closes the loading dialog once the folder is listed.
        NasEventBus::fire(SyncRefreshEvent());
        co_return;
    }
    // No refresh event is fired on this path, so nothing else would close the loading dialog.
    DialogUtil::dismissCustomLoadingDialog();
    showToast(replyText(registered.msg()));
}

// The key is taken by value because the coroutine outlives the caller's expression: a reference to
// the temporary text from the field would dangle after the first wait.
QCoro::Task<> fileSyncReceive(QString key)
{
    if (key.isEmpty())
        co_return;
    // The key opens the folder to whoever holds it: it never reaches a log line.
    registerShortLivedLogSecret(key);
    auto checkCall = NasSync::checkSecret(key);
    const auto check = co_await std::move(checkCall);
    if (!check.status()) {
        if (check.msg() == kDiskWriteDisable)
            DialogUtil::showDialog(t().common().warning(), t().common().diskIsFullReplaceDisk(), [] {});
        else
            showToast(t().mine().incorrectKey());
        co_return;
    }
    // A successful reply can still carry data that does not validate, and it is treated as a wrong
    // key. The paste-key dialog stays open in both cases, so the user can correct the text.
    if (!check.data().validate()) {
        showToast(t().mine().incorrectKey());
        co_return;
    }
    // The dialog goes only once the key is accepted. From here on the coroutine uses its own
    // locals and nothing from the widget.
    closePasteKeyDialog();
    auto chooser = DialogUtil::showFileTreeDialog(t().mine().createNewSync());
    const std::optional<QString> path = co_await std::move(chooser);
    if (!path)
        co_return;
    if (DialogHost *host = DialogHost::instance())
        host->showLoading(t().mine().createdSyncDir() + u"..."_s);
    const SdkQuicklySyncCheckSecretData folder = check.data();
    auto registration = NasSync::createSyncFoldersList(
        {SyncFolderItem::create(folder.id(), *path, folder.readOnlySecret(), folder.readWriteSecret())}, u"to"_s);
    const auto registered = co_await std::move(registration);
    if (registered.status()) {
        NasEventBus::fire(SyncRefreshEvent());
        showToast(t().mine().createdSuccessfully());
    } else if (registered.msg() == u"MSG_OUTER_SERVICE_ERR") {
        showToast(t().mine().passwordAlreadyExistsInTheList());
    } else {
        showToast(replyText(registered.msg()));
    }
    // Success and refusal both pass through here, so the overlay is closed whatever the
    // registration answered.
    closeLoadingOverlay();
    closePasteKeyDialog();
}

DialogPasteKeyWidget::DialogPasteKeyWidget(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("syncPasteKey"));
    setFixedSize(478, 362);
    setStyleSheet(QStringLiteral("#syncPasteKey{background:white;border-radius:12px;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    column->addLayout(syncDialogTitleRow(t().mine().pasteKey(), 20, kTag, 20));
    m_field = new QPlainTextEdit;
    m_field->setObjectName(QStringLiteral("syncPasteKeyField"));
    m_field->setFixedHeight(172);
    m_field->setPlaceholderText(t().mine().pasteItHere());
    m_field->setStyleSheet(QStringLiteral("#syncPasteKeyField{background:#F5F5F6;border:1px solid #E4E7ED;"
                                          "border-radius:4px;padding:6px;}"));
    getBlackStyle(14).applyTo(m_field);
    column->addWidget(m_field);
    column->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch(1);
    m_create = syncBlueButton(t().mine().create(), {}, {130, 48});
    // The task is returned to the guard, not dropped, so that it can tell when joining has ended
    // and accept presses again.
    setGuardedPress(m_create, [this] { return create(); });
    buttons->addWidget(m_create);
    buttons->addWidget(syncGreyButton(t().common().cancel(), [] { closePasteKeyDialog(); }, {130, 48}));
    buttons->addStretch(1);
    column->addLayout(buttons);
    m_field->setFocus();
}

void DialogPasteKeyWidget::show()
{
    if (DialogHost *host = DialogHost::instance())
        host->show(new DialogPasteKeyWidget, {.tag = kTag, .keepSingle = true});
}

// The empty field is reported here because fileSyncReceive returns without a message for an empty
// key. Only a truly empty text is caught; one made of spaces goes on to the engine's check.
QCoro::Task<> DialogPasteKeyWidget::create()
{
    if (m_field->toPlainText().isEmpty()) {
        showToast(t().mine().inputKey());
        co_return;
    }
    if (syncEngineStopped()) {
        showInsufficientSpace();
        co_return;
    }
    auto joining = checkSecretKey();
    co_await std::move(joining);
}

// This is not a coroutine itself: it reads the field at the moment of the call and passes on the
// task of fileSyncReceive.
QCoro::Task<> DialogPasteKeyWidget::checkSecretKey()
{
    return fileSyncReceive(m_field->toPlainText());
}
