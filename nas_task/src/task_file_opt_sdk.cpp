#include "nas_task/src/task_file_opt_sdk.h"

#include "nas_core/utils/filesize.h"
#include "nas_sdk/api/task.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"

#include <QPointer>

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
        if (m_refreshTimer.get() == timer)
            schedule();
    });
}

QCoro::Task<> TaskFileOptSdk::reloadTaskStatus()
{
    const QPointer<TaskFileOptSdk> self(this);
    QCoro::Task<SdkResponse<QList<SdkFormattingInfo>>> request = NasTask::getOperationTaskList();
    const SdkResponse<QList<SdkFormattingInfo>> reply = co_await request;
    if (!self || !reply.status())
        co_return;
    QList<SdkFormattingInfo> running = reply.data();
    running.removeIf([](const SdkFormattingInfo &operation) { return operation.getBool("bNeedCancel"); });
    m_refreshInterval = running.isEmpty() ? idleInterval : busyInterval;
    QStringList texts;
    for (const SdkFormattingInfo &operation : running)
        texts.append(operation.toString());
    Log::i(QStringLiteral("operationTaskList :[") + texts.join(QStringLiteral(", ")) + u']');
    operations.set(std::move(running));
}

QString TaskFileOptSdk::formatBytes(double rate)
{
    if (rate == 0)
        return QString();
    return filesize(qint64(rate * 1000)) + QStringLiteral("/s");
}
