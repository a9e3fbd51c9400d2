/*
 * Carries out the buttons of the cloud task page as coroutines: each sends one request for the
 * drive's panType(), waits for the reply, then shows a toast or writes a log line. The bulk
 * actions send an empty id list with flags that name the group, the row actions a single id.
 * Changes to the shared taskList reach the table through the model.
 */
#include "nas_pc/pages/cloud/task/cloud_task_actions.h"

#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_sdk.h"
#include "nas_sdk/api/pan.h"
#include "nas_sdk/log/log.h"

#include <QPointer>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

QString cloudTaskError(const QString &msg)
{
    return nas_core::ErrorExtension::getErrorCode(msg);
}

// Guards the bulk actions: a null controller and an empty list both end them before a request is
// sent.
bool hasCloudTasks(const CloudSdk *sdk)
{
    if (sdk && !sdk->taskList.isEmpty())
        return true;
    Log::i(u"内容为空"_s);
    return false;
}

// Accepts null because callers pass a QPointer that may have been cleared while they waited for
// the reply.
void dropCloudRow(CloudSdk *sdk, qint64 taskId)
{
    if (sdk)
        sdk->taskList.removeIf([taskId](const SdkPanTaskList &row) { return row.taskId() == taskId; });
}

} // namespace

QCoro::Task<> pauseAllCloudTasks(CloudSdk *sdk)
{
    if (!hasCloudTasks(sdk))
        co_return;
    const auto reply = co_await NasCloud::stopTasks(sdk->panType(), QList<qint64>(), true);
    if (reply.status())
        showToast(t().cloud().allTasksPaused());
    else
        Log::i(u"任务已全部暂停异常:"_s + cloudTaskError(reply.msg()));
}

QCoro::Task<> startAllCloudTasks(CloudSdk *sdk, bool failedOnes)
{
    if (!hasCloudTasks(sdk))
        co_return;
    // The two flags are opposites: failedOnes false sends true, false and failedOnes true sends
    // false, true.
    const auto reply = co_await NasCloud::startTasks(sdk->panType(), QList<qint64>(), !failedOnes, failedOnes);
    if (reply.status())
        showToast(t().cloud().allTasksStart());
    else
        Log::i(u"任务已全部开始异常:"_s + cloudTaskError(reply.msg()));
}

QCoro::Task<> clearAllCloudTasks(CloudSdk *sdk)
{
    if (!hasCloudTasks(sdk))
        co_return;
    // The controller can be destroyed during the wait below, so it is used afterwards only through
    // this pointer.
    const QPointer<CloudSdk> self(sdk);
    const QString status = sdk->taskStatus;
    // The selected tab decides which group goes: "Stopped" sets only allStoppedTasks, while
    // "Active" sets both the running and the waiting flag.
    CloudRemoveAll all;
    all.allStoppedTasks = status == u"Stopped";
    all.allFailedTasks = status == u"Failed";
    all.allFinishedTasks = status == u"Finished";
    all.allRunningTasks = all.allWaitingTasks = status == u"Active";
    const auto reply = co_await NasCloud::removeTasks(sdk->panType(), QList<qint64>(), all);
    if (self)
        self->taskList.clear();
    if (reply.status())
        showToast(t().cloud().allTasksClear());
    else
        Log::i(u"任务已全部清空异常:"_s + cloudTaskError(reply.msg()));
}

QCoro::Task<> pauseCloudTask(CloudSdk *sdk, SdkPanTaskList task)
{
    const QPointer<CloudSdk> self(sdk);
    const auto reply = co_await NasCloud::stopTasks(sdk->panType(), QList<qint64>() << task.taskId(), false);
    if (!reply.status()) {
        Log::d(u"停止单个任务失败:"_s + cloudTaskError(reply.msg()));
        co_return;
    }
    // Reached only on success; after a failure the row stays.
    dropCloudRow(self, task.taskId());
    showToast(t().cloud().pausedSuccess());
}

QCoro::Task<> startCloudTask(CloudSdk *sdk, SdkPanTaskList task)
{
    const QPointer<CloudSdk> self(sdk);
    const auto reply = co_await NasCloud::startTasks(sdk->panType(), QList<qint64>() << task.taskId());
    if (!reply.status()) {
        Log::d(u"停止单个任务失败:"_s + cloudTaskError(reply.msg()));
        co_return;
    }
    dropCloudRow(self, task.taskId());
    showToast(t().cloud().taskStartedSuccess());
}

QCoro::Task<> removeCloudTask(CloudSdk *sdk, SdkPanTaskList task)
{
    const QPointer<CloudSdk> self(sdk);
    const CloudRemoveAll onlyThisOne;
    const auto reply = co_await NasCloud::removeTasks(sdk->panType(), QList<qint64>() << task.taskId(), onlyThisOne);
    dropCloudRow(self, task.taskId());
    if (reply.status())
        showToast(t().cloud().taskDeletedSuccess());
    else
        Log::i(u"删除任务失败:"_s + cloudTaskError(reply.msg()));
}

// "/a/b.mp4" gives "/a" and "/b.mp4" an empty string. Without a "/" the index is -1, and left()
// then returns the whole path.
QString cloudTaskFolder(const SdkPanTaskList &task)
{
    const QString path = task.dstPath();
    return path.left(path.lastIndexOf(u'/'));
}
