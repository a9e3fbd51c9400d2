#include "nas_pc/pages/file/file_remove.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/notification/eventbus.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/device_operation.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_sdk/api/fs.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"
#include "nas_task/src/task_file_opt_sdk.h"

#include <QPointer>
#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

namespace {

// The device and session a request goes to; empty when signed out.
QString deviceSession()
{
    const UserRepository *users = NasSdk::userRepository();
    return users ? users->sn() + u'/' + users->sid() : QString();
}

// A delete sent to the background goes on on the device after the pages
// reloaded: they hear of it again when it has ended, so that they show what
// is left. Quiet, whatever page shows then, and only while the operations
// controller lives, the same device and session last and the limit allows.
QCoro::Task<> announceWhenEnded(QString taskId, QStringList paths)
{
    const QPointer<TaskFileOptSdk> controller = fileOptController();
    const QString session = deviceSession();
    const Clock::TimePoint deadline = Clock::current()->now() + kBackgroundDeleteFollowLimit;
    const auto letGo = [controller, session, deadline] {
        return !controller || deviceSession() != session || Clock::current()->now() >= deadline;
    };
    // The progress dialog's loop has just asked.
    co_await Clock::sleep(kTempTaskPollInterval);
    if (letGo())
        co_return;
    TempTaskPoll poll{.taskId = std::move(taskId),
                      .onRecord = {},
                      .stopRequested = letGo,
                      .finishedDelay = {},
                      .timeLimit = std::nullopt,
                      .quiet = true};
    if (co_await pollTempTask(std::move(poll)) == TempTaskOutcome::finished)
        NasEventBus::fire(FileRemoveEvent(paths));
}

} // namespace

QCoro::Task<> fileRemove(QStringList paths, FileRemoveOptions options)
{
    clearFileOptStop();
    if (options.needConfirm) {
        const QString content =
            options.dialogContent.isEmpty() ? t().common().carefullyDelete() : options.dialogContent;
        const std::optional<bool> ok =
            co_await DialogUtil::showCommonNormalDialog(t().common().areYouSureDelete(int(paths.size())), content);
        if (ok != true)
            co_return;
    }
    if (TaskFileOptSdk *controller = fileOptController())
        controller->startTask();
    const SelectAllScope &scope = options.scope;
    QString taskId;
    QString code;
    if (scope.isAllSelect) {
        const auto reply = co_await NasFS::handleDirWithExclude(QStringLiteral("del"), scope.dir.value_or(QString()),
                                                                scope.excludeList);
        taskId = reply.data().taskId();
        code = reply.status() ? QString() : reply.msg();
    } else {
        const auto reply = co_await NasFS::remove(paths);
        taskId = reply.data().taskId();
        code = reply.status() ? QString() : reply.msg();
    }
    if (!code.isEmpty()) {
        showOperationRefusal(code);
        co_return;
    }
    // Named first: GCC destroys an aggregate built inside a co_await operand twice.
    const FollowedOperation removal{.kind = FileOptType::deleted,
                                    .dialogTitle = t().mine().deleteFile(),
                                    .successText = t().lately().successfullyDeleted(),
                                    .finishedDelay = std::chrono::seconds(1),
                                    .show = [](TaskFileOptSdk &controller, const SdkFormattingInfo &record) {
                                        controller.remaining.set(
                                            int(record.getInt("total_num") - record.getInt("finish_num")));
                                        controller.progress.set(int(record.getInt("progress")));
                                    }};
    const std::optional<TempTaskOutcome> outcome = co_await followDeviceOperation(taskId, removal);
    if (outcome)
        NasEventBus::fire(FileRemoveEvent(paths));
    if (outcome == TempTaskOutcome::stopped)
        announceWhenEnded(taskId, paths);
}
