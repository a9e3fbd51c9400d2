/*
 * Describes the transfer list's tabs and supplies their counters and the running mark from the job
 * database. The watch opened by onInit() updates `running` by itself, whereas the three counters
 * change only when someone sets them, for example through refreshCounters(). tasksTotal() returns
 * the counters in the order of m_pages, so the two orders must change together.
 */
#include "nas_task/src/task_sdk.h"

#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_task/src/i18n/strings.h"

#include <QPointer>

QString TaskTab::title() const
{
    // A key without a translation gives no value, and the title is then empty.
    const std::optional<nas::i18n::TranslationValue> value = nas_task::i18n::t()[titleKey];
    return value ? value->text() : QString();
}

TaskSdk::TaskSdk(QObject *parent)
    : QObject(parent)
    , m_pages{{
          {QStringLiteral("task/upload"), QStringLiteral("task.uploadList"),
           // Failed sends wait for the next attempt: listed with the other unfinished uploads.
           {TaskletStatus::waiting, TaskletStatus::prepared, TaskletStatus::sent, TaskletStatus::sendFailed,
            TaskletStatus::running, TaskletStatus::pause},
           {JobAction::upload}},
          {QStringLiteral("task/download"), QStringLiteral("task.downloadList"),
           {TaskletStatus::waiting, TaskletStatus::running, TaskletStatus::pause},
           {JobAction::download}},
          {QStringLiteral("task/complete"), QStringLiteral("task.finishedList"),
           {TaskletStatus::cancel, TaskletStatus::complete},
           {JobAction::upload, JobAction::download}},
          {QStringLiteral("task/file_opt"), QStringLiteral("task.fileOpt"), {}, {}},
      }}
{
}

TaskSdk::~TaskSdk() = default;

void TaskSdk::onInit()
{
    m_unfinished = database().taskDao().watchRunningJob();
    m_unfinished->onValue(this, [this](qint64 count) { running.set(count > 0); });
}

QList<qint64> TaskSdk::tasksTotal() const
{
    return {uploadCount(), downloadCount(), finishedCount(), 0};
}

void TaskSdk::setCounters(const QList<TaskTotalStatus> &groups)
{
    qint64 uploads = 0;
    qint64 downloads = 0;
    qint64 finished = 0;
    for (const TaskTotalStatus &group : groups) {
        // The upload and download figures only decide which counter gets the group's running jobs.
        // A group with upload 1, download 0, running 3 and complete 2 adds 3 to uploads and 2 to
        // finished.
        if (group.upload > 0)
            uploads += group.running;
        if (group.download > 0)
            downloads += group.running;
        finished += group.complete;
    }
    uploadCount.set(uploads);
    downloadCount.set(downloads);
    finishedCount.set(finished);
}

QCoro::Task<> TaskSdk::refreshCounters()
{
    // The read may outlast the controller, in which case its result is dropped.
    const QPointer<TaskSdk> self(this);
    QCoro::Task<QList<TaskTotalStatus>> reading = database().taskDao().getTaskStatus();
    const QList<TaskTotalStatus> groups = co_await reading;
    if (self)
        setCounters(groups);
}
