/*
 * Keeps the rows, the page number and the total of a paged list in step with the task database. A
 * store change or a picked page ends in reload(), and the executor then runs runLoad() around the
 * subclass's load(). Each load reads with the page that is current when its query is made and
 * publishes through observables. Disposal can come while a load is suspended, so each load checks
 * after every wait that its object still exists.
 */
#include "nas_pc/pages/task/task_list_state.h"

#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_task/src/task_sdk.h"

#include <QPointer>

#include <exception>

TaskPagedState::TaskPagedState()
    : m_executor([this] { return runLoad(); })
{
}

TaskPagedState::~TaskPagedState() = default;

void TaskPagedState::start()
{
    if (m_watch || m_disposed)
        return;
    m_watch = watch();
    connect(m_watch.get(), &QueryWatchBase::changed, this, &TaskPagedState::reload);
}

void TaskPagedState::pick(int chosen)
{
    page.set(chosen);
    reload();
}

void TaskPagedState::reload()
{
    if (!m_disposed)
        m_executor.run();
}

void TaskPagedState::dispose()
{
    m_watch.reset();
    m_disposed = true;
    // With no load running nothing else would delete the state; otherwise runLoad() does it at its
    // end.
    if (!m_executor.isRunning())
        deleteLater();
}

// A disposed state lives until the load in progress ends, failed or not;
// deleted later, as the executor still finishes the run after this returns.
QCoro::Task<> TaskPagedState::runLoad()
{
    const QPointer<TaskPagedState> self(this);
    std::exception_ptr error;
    if (!m_disposed) {
        try {
            QCoro::Task<> loading = load();
            co_await loading;
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (self && m_disposed)
        deleteLater();
    // Rethrown only after the check above, so a failed load still lets a disposed state go, and
    // the executor still gets the error.
    if (error)
        std::rethrow_exception(error);
}

TaskListState::TaskListState(TaskSdk &sdk, QList<JobAction> actions, QList<TaskletStatus> statuses)
    : m_sdk(&sdk)
    , m_actions(std::move(actions))
    , m_statuses(std::move(statuses))
{
}

std::unique_ptr<QueryWatchBase> TaskListState::watch()
{
    return database().taskDao().watchJob(m_actions);
}

QCoro::Task<> TaskListState::load()
{
    // Named tasks: GCC 12 destroys temporaries of a co_await operand twice.
    const QPointer<TaskListState> self(this);
    TaskDao &dao = database().taskDao();
    // The offset counts rows before the page: page 3 at 30 rows a page skips (3 - 1) * 30 = 60.
    QCoro::Task<QList<JobDetail>> page = dao.getTaskList(m_actions, m_statuses, pageSize(), offset());
    QList<JobDetail> rows = co_await page;
    if (!self)
        co_return;
    jobs.set(std::move(rows));
    QCoro::Task<qint64> count = dao.getTaskListCount(m_actions, m_statuses);
    const qint64 counted = co_await count;
    if (!self)
        co_return;
    total.set(counted);
    QCoro::Task<QList<TaskTotalStatus>> status = dao.getTaskStatus();
    const QList<TaskTotalStatus> groups = co_await status;
    if (!self)
        co_return;
    // Cleared after the rows are set, so a list with jobs goes from the spinner straight to its
    // rows.
    loading.set(false);
    // The pause keeps the executor busy for one more second, so changes in that time lead to a
    // single further load.
    QCoro::Task<> pause = Clock::sleep(kLoadPause);
    co_await pause;
    if (!self)
        co_return;
    if (m_sdk)
        m_sdk->setCounters(groups);
}

SubTaskListState::SubTaskListState(qint64 jobId, QList<TaskletStatus> statuses)
    : m_jobId(jobId)
    , m_statuses(std::move(statuses))
{
}

std::unique_ptr<QueryWatchBase> SubTaskListState::watch()
{
    return database().taskDao().watchJobById(m_jobId);
}

QCoro::Task<> SubTaskListState::load()
{
    const QPointer<SubTaskListState> self(this);
    TaskDao &dao = database().taskDao();
    QCoro::Task<QList<JobDetail>> page = dao.getSubTasksByJobId(m_jobId, pageSize(), offset(), m_statuses);
    QList<JobDetail> rows = co_await page;
    if (!self)
        co_return;
    QCoro::Task<qint64> counting = dao.getSubTasksCountByJobId(m_jobId, m_statuses);
    const qint64 count = co_await counting;
    if (!self)
        co_return;
    QCoro::Task<> pause = Clock::sleep(kLoadPause);
    co_await pause;
    // The pointer alone is not enough: a disposed state stays alive until this load ends, and its
    // rows are no longer wanted.
    if (!self || isDisposed())
        co_return;
    total.set(count);
    jobs.set(std::move(rows));
}
