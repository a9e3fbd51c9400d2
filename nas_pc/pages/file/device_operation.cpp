/*
 * Sends copies and moves to the device and follows the resulting task behind the progress dialog.
 * transferOnDevice settles the target, sends the request through sendTransfer and, once accepted,
 * hands the task id to followDeviceOperation, which polls until an outcome. The registered
 * TaskFileOptSdk carries the shared state: the kind of operation, the figures shown and the stop
 * flag that the poll reads. That flag has to be cleared before an operation starts, or the poll
 * would see an old request to stop.
 */
#include "nas_pc/pages/file/device_operation.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/router/locator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_sdk/api/fs.h"
#include "nas_task/src/task_file_opt_sdk.h"

#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

TaskFileOptSdk *fileOptController()
{
    return Locator::instance().find<TaskFileOptSdk>();
}

void clearFileOptStop()
{
    if (TaskFileOptSdk *controller = fileOptController())
        controller->stop = false;
}

// The parameters are taken by value because the coroutine still reads them after it has suspended.
QCoro::Task<std::optional<TempTaskOutcome>> followDeviceOperation(QString taskId, FollowedOperation operation)
{
    if (TaskFileOptSdk *controller = fileOptController())
        controller->optType = operation.kind;
    DialogUtil::showFileOptDialog(operation.dialogTitle, taskId);
    if (taskId.isEmpty())
        co_return std::nullopt;
    // A named poll, not a braced temporary in the co_await: GCC destroys such
    // temporaries twice when the awaited coroutine ends.
    TempTaskPoll poll{
        .taskId = taskId,
        .onRecord =
            [show = operation.show](const SdkFormattingInfo &record) {
                // The controller is looked up again for each record, since it may have been
                // unregistered while the poll was waiting.
                if (TaskFileOptSdk *controller = fileOptController())
                    show(*controller, record);
            },
        .stopRequested = [] { return fileOptController() && fileOptController()->stop; },
        .finishedDelay = operation.finishedDelay,
        .timeLimit = std::nullopt,
    };
    const TempTaskOutcome outcome = co_await pollTempTask(std::move(poll));
    switch (outcome) {
    case TempTaskOutcome::finished:
        showToast(operation.successText);
        DialogUtil::dismissFileOptDialog();
        // The figures go back to zero so that the next operation does not begin with those of this
        // one.
        if (TaskFileOptSdk *controller = fileOptController()) {
            controller->speed.set(0);
            controller->remaining.set(0);
            controller->progress.set(0);
        }
        NasEventBus::fire(FileOperationEvent());
        break;
    case TempTaskOutcome::failed:
    case TempTaskOutcome::timedOut:
        DialogUtil::dismissFileOptDialog();
        break;
    case TempTaskOutcome::cancelled:
        if (DialogHost *host = DialogHost::instance())
            host->dismiss();
        break;
    case TempTaskOutcome::stopped:
        break;
    }
    co_return outcome;
}

void showOperationRefusal(const QString &code)
{
    DialogUtil::dismissFileOptDialog();
    showToast(nas_core::ErrorExtension::getErrorCode(code));
}

void showDiskFullNotice()
{
    DialogUtil::dismissFileOptDialog();
    DialogUtil::showCommonNormalDialog(t().common().warning(), t().common().diskIsFullReplaceDisk());
}

QCoro::Task<TransferReply> sendTransfer(QString action, QStringList paths, QString target,
                                        std::optional<FileOperation> operation, std::optional<QString> uname,
                                        SelectAllScope scope)
{
    // The lambda is generic so that one conversion serves the replies of all three calls; an
    // accepted reply gets an empty code, which is what transferOnDevice tests.
    const auto answer = [](const auto &reply) {
        return TransferReply{reply.data().taskId(), reply.data().duplicationNum(),
                             reply.status() ? QString() : reply.msg()};
    };
    // Under select-all the folder and its exclusions describe the entries, so `paths` and `uname`
    // are not sent. `scope` is this call's own copy: a resend starts again from the caller's
    // exclusions.
    if (scope.isAllSelect) {
        if (scope.dir)
            excludeFolderPath(*scope.dir, target, scope.excludeList);
        co_return answer(co_await NasFS::handleDirWithExclude(action, scope.dir.value_or(QString()), scope.excludeList,
                                                              target, operation));
    }
    if (action == u"mv")
        co_return answer(co_await NasFS::move(target, paths, operation));
    co_return answer(co_await NasFS::copy(target, paths, operation, uname));
}

QCoro::Task<> transferOnDevice(QStringList paths, std::optional<QString> target,
                               std::optional<FileOperation> operation, SelectAllScope scope, DeviceTransfer transfer)
{
    clearFileOptStop();
    if (!target)
        target = co_await DialogUtil::showFileTreeDialog(transfer.chooserTitle);
    if (!target)
        co_return;
    // Each round sends the request once. If the first is answered with MSG_NEED_CONFIRM and 3
    // duplicates, the user is asked about those 3, and the second round carries the choice as
    // `operation`. The loop ends on acceptance, on another refusal or when the user makes no
    // choice.
    for (;;) {
        const TransferReply reply =
            co_await sendTransfer(transfer.action, paths, *target, operation, transfer.uname, scope);
        if (reply.code.isEmpty()) {
            if (TaskFileOptSdk *controller = fileOptController())
                controller->startTask();
            if (co_await followDeviceOperation(reply.taskId, transfer.followed))
                transfer.announce(*target);
            co_return;
        }
        if (reply.code != u"MSG_NEED_CONFIRM") {
            // A hook that returns true has dealt with the refusal entirely: neither the common
            // toast nor its closing of the dialog runs.
            if (!transfer.explainRefusal(reply.code))
                showOperationRefusal(reply.code);
            co_return;
        }
        const std::optional<FileOperation> choice =
            co_await DialogUtil::showDuplicationConfirmDialog(int(paths.size()), *target, int(reply.duplicates));
        if (!choice)
            co_return;
        operation = *choice;
        // A stop raised while the question was open must not end the task of the resent request.
        clearFileOptStop();
    }
}
