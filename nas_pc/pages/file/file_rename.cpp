/*
 * Sends one rename request to the device and turns the answer into a toast. Listeners on
 * NasEventBus get the old absolute path with the new name, while an awaiting caller learns from
 * the bool whether the device accepted.
 */
#include "nas_pc/pages/file/file_rename.h"

#include "nas_core/notification/eventbus.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_sdk/api/fs.h"

using nas_file_manager::i18n::t;

QCoro::Task<bool> fileRename(QString absolutePath, QString newName)
{
    const auto reply = co_await NasFS::rename(absolutePath, newName);
    if (!reply.status()) {
        showToast(reply.msg() == u"MSG_NOTFOUND" ? t().mine().fileDoesNotExist()
                                                 : nas_core::ErrorExtension::getErrorCode(reply.msg()));
        co_return false;
    }
    showToast(t().file().renameSuccessfully());
    NasEventBus::fire(FileRenameEvent({absolutePath}, newName));
    co_return true;
}
