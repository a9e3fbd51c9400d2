/*
 * Sends one change for one entry to the device and toasts the result, which toastOutcome words the
 * same way for every call. Whether a toggle sets or cancels is decided by the flag in the item
 * passed in, not by asking the device, so the caller must pass an up-to-date item.
 */
#include "nas_pc/pages/file/file_entry_actions.h"

#include "nas_core/router/locator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/api/misc.h"
#include "nas_sdk/api/share.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/disk_repository.h"
#include "nas_sdk/repository/user_repository.h"

namespace {

using nas_file_manager::i18n::t;

// A failed reply's message is turned into user text by getErrorCode; the success text is used only
// when the status is true.
void toastOutcome(const SdkResponse<QString> &reply, const QString &success)
{
    showToast(reply.status() ? success : nas_core::ErrorExtension::getErrorCode(reply.msg()));
}

} // namespace

QCoro::Task<> toggleFileShare(SdkFileItem item)
{
    const QString path = item.absolutePath();
    if (item.isShared()) {
        // This toast comes before the request, so the user sees a reaction while the device is
        // still working.
        showToast(t().common().unshare() + QStringLiteral("..."));
        toastOutcome(co_await NasShare::removeFromShare(path), t().common().successfullyCancelSharing());
    } else {
        showToast(t().file().scanningSharedFiles());
        toastOutcome(co_await NasShare::addToShare(path), t().file().sharedSuccess());
    }
}

QCoro::Task<> toggleFileDual(SdkFileItem item)
{
    const QString path = item.absolutePath();
    if (item.isDual())
        toastOutcome(co_await NasMisc::removeDualDir(path), t().mine().cancelDoubleBackupSuccess());
    else
        toastOutcome(co_await NasMisc::addDualDir(path), t().file().setupDoubleBackupSuccess());
}

QCoro::Task<> addFileShortcut(SdkFileItem item)
{
    toastOutcome(co_await NasMisc::addToShortcut(item.uname(), item.absolutePath()),
                 t().file().shortcutCreatedSuccess());
}

DeviceKind DeviceKind::current()
{
    // Both flags start as false and stay so when the matching repository is not there.
    DeviceKind kind;
    if (const UserRepository *users = NasSdk::userRepository())
        kind.isK7 = users->isK7Nas();
    if (const auto *disks = Locator::instance().find<DiskRepository>())
        kind.isRaid1 = disks->isRaidModel();
    return kind;
}
