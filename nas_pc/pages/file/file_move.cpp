#include "nas_pc/pages/file/file_move.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/device_operation.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_task/src/task_file_opt_sdk.h"

#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

QCoro::Task<> fileMove(QStringList paths, FileMoveOptions options)
{
    clearFileOptStop();
    if (!options.target)
        options.target = co_await DialogUtil::showFileTreeDialog(t().common().moveTo());
    if (!options.target)
        co_return;
    const QString target = *options.target;
    const TransferReply reply = co_await sendTransfer(QStringLiteral("mv"), paths, target, options.operation,
                                                      std::nullopt, options.scope);
    const QString &code = reply.code;
    const QString &taskId = reply.taskId;
    const qint64 duplicates = reply.duplicates;
    if (code.isEmpty()) {
        if (TaskFileOptSdk *controller = fileOptController())
            controller->startTask();
        const bool polled = co_await followDeviceOperation(
            taskId, {.kind = FileOptType::moving,
                     .dialogTitle = t().task().moving(),
                     .successText = t().file().successfulMove(),
                     .finishedDelay = std::chrono::seconds(1),
                     .show = [](TaskFileOptSdk &controller, const SdkFormattingInfo &record) {
                         controller.speed.set(record.getDouble("byteRateKilo"));
                         controller.remaining.set(int(record.getInt("finish_num")));
                         if (record.getString("action") == u"Moving")
                             controller.progress.set(int(record.getInt("progress")));
                     }});
        if (polled)
            NasEventBus::fire(FileMoveEvent(paths, target));
        co_return;
    }
    if (code == u"MSG_INVALID_PARAMETER") {
        showToast(t().file().cannotSelectSameDirectoryMove());
    } else if (code == u"MSG_NOTFOUND") {
        showToast(t().mine().resourceNotFound());
    } else if (code == u"MSG_NEED_CONFIRM") {
        const std::optional<FileOperation> choice =
            co_await DialogUtil::showDuplicationConfirmDialog(int(paths.size()), target, int(duplicates));
        if (!choice)
            co_return;
        options.operation = *choice;
        co_await fileMove(paths, options);
    } else {
        showOperationRefusal(code);
    }
}
