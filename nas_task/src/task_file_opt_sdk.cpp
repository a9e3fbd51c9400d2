/*
 * Polls the device's operation list with a chain of single-shot timers and publishes the result in
 * `operations`. Each tick runs schedule(), which checks the login, starts reloadTaskStatus() and
 * arms the next tick; without a login the chain ends. The reply chooses the interval for ticks
 * armed after it. cancelOperation() edits the same list directly, outside the polling.
 */
#include "nas_task/src/task_file_opt_sdk.h"

#include "nas_core/utils/filesize.h"
#include "nas_sdk/api/task.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"

#include <QPointer>

#include <utility>

TaskFileOptSdk::TaskFileOptSdk(QObject *parent)
    : QObject(parent)
{
}

TaskFileOptSdk::~TaskFileOptSdk() = default;

void TaskFileOptSdk::onInit()
{
    scheduleRefreshTask();
}

void TaskFileOptSdk::startTask()
{
    // Set before schedule(), which arms the next tick with this value.
    m_refreshInterval = busyInterval;
    schedule();
}

void TaskFileOptSdk::schedule()
{
    const UserRepository *users = NasSdk::userRepository();
    if (!users || !users->isLogin()) {
        // Polling ends here, until the next startTask().
        Log::i(QStringLiteral("没有登录"));
        return;
    }
    reloadTaskStatus();
    // Armed without awaiting the reply, so a changed interval takes effect one tick late: after a
    // reply with nothing running, a tick armed at 2 s still fires before the 20 s pace begins.
    scheduleRefreshTask();
}

void TaskFileOptSdk::scheduleRefreshTask()
{
    // The pending poll goes with its context; deleted later, as this may run inside it.
    if (m_refreshTimer)
        m_refreshTimer.release()->deleteLater();
    m_refreshTimer = std::make_unique<QObject>();
    QObject *timer = m_refreshTimer.get();
    Clock::current()->singleShot(m_refreshInterval, timer, [this, timer] {
        // A replaced timer object lives until the event loop deletes it, so its callback could
        // still fire; the comparison drops it.
        if (m_refreshTimer.get() == timer)
            schedule();
    });
}

QCoro::Task<> TaskFileOptSdk::reloadTaskStatus()
{
    if (m_polling) {
        m_pollAgain = true;
        co_return;
    }
    m_polling = true;
    // The controller may be deleted during the await, so no member is touched before this pointer
    // is checked.
    const QPointer<TaskFileOptSdk> self(this);
    QCoro::Task<SdkResponse<QList<SdkFormattingInfo>>> request = NasTask::getOperationTaskList();
    const SdkResponse<QList<SdkFormattingInfo>> reply = co_await request;
    if (!self)
        co_return;
    m_polling = false;
    // A failed reply leaves both the list and the interval as they were.
    if (!reply.status()) {
        if (std::exchange(m_pollAgain, false))
            reloadTaskStatus();
        co_return;
    }
    QList<SdkFormattingInfo> running = reply.data();
    running.removeIf([](const SdkFormattingInfo &operation) { return operation.getBool("bNeedCancel"); });
    m_refreshInterval = running.isEmpty() ? idleInterval : busyInterval;
    QStringList texts;
    for (const SdkFormattingInfo &operation : running)
        texts.append(operation.toString());
    Log::i(QStringLiteral("operationTaskList :[") + texts.join(QStringLiteral(", ")) + u']');
    operations.set(std::move(running));
    if (std::exchange(m_pollAgain, false))
        reloadTaskStatus();
}

QCoro::Task<SdkResponse<QString>> TaskFileOptSdk::cancelOperation(QString taskId)
{
    const QPointer<TaskFileOptSdk> self(this);
    QCoro::Task<SdkResponse<QString>> request = NasTask::cancelTask(taskId);
    SdkResponse<QString> reply = co_await request;
    if (self && reply.status()) {
        operations.update([&taskId](QList<SdkFormattingInfo> &list) {
            list.removeIf([&taskId](const SdkFormattingInfo &operation) { return operation.taskId() == taskId; });
        });
    }
    co_return reply;
}

QString TaskFileOptSdk::formatBytes(double rate)
{
    if (rate == 0)
        return QString();
    // Counts 1000 bytes per kilobyte and cuts off fractions of a byte: 1.5 becomes 1500.
    return filesize(qint64(rate * 1000)) + QStringLiteral("/s");
}
