/*
 * Settles the target folder first, by a dialog when the caller named none, then sends all ids in
 * one restore request. A dialog closed without a choice ends it silently. A refusal is toasted and
 * fires no event, so listeners hear only of restores the device accepted.
 */
#include "nas_pc/pages/file/file_restore.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_sdk/api/recycle.h"

#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

QCoro::Task<> fileRestore(QList<qint64> recycleIds, std::optional<QString> target)
{
    if (!target)
        target = co_await DialogUtil::showFileTreeDialog(t().mine().restoreFiles());
    if (!target)
        co_return;
    const auto reply = co_await NasRecycle::restore(*target, recycleIds);
    if (!reply.status()) {
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
        co_return;
    }
    showToast(t().mine().recoverySuccess());
    NasEventBus::fire(FileMoveEvent({}, *target));
}
