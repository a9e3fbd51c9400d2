#pragma once

// The states of the transfer page's two paged lists: the jobs of one tab and
// the jobs below one folder job. Each follows the task store and reloads its
// page single-flight, at most about once a second however often the store
// changes (the wait is part of a load). No widgets: the lists bind to them.
#include "nas_core/observable/observable.h"
#include "nas_sdk/database/dao/job_detail.h"
#include "nas_sdk/util/executor.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

class QueryWatchBase;
class TaskSdk;

class TaskPagedState : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kLoadPause{1};
    static constexpr int kPageSize = 30;

    Observable<qint64> total{0};
    Observable<int> page{1};
    Observable<int> pageSize{kPageSize};
    Observable<QList<JobDetail>> jobs;

    // Starts following the store; its first answer loads the first page.
    void start();
    // Shows another page.
    void pick(int chosen);
    // Loads the current page (one more load after a running one).
    void reload();
    // Stops following the store; the state goes once its load in progress has ended.
    void dispose();

    bool isLoadRunning() const { return m_executor.isRunning(); }

    // Deletes a state by disposing of it.
    struct Disposer
    {
        void operator()(TaskPagedState *state) const { state->dispose(); }
    };

protected:
    TaskPagedState();
    ~TaskPagedState() override;

    virtual QCoro::Task<> load() = 0;
    virtual std::unique_ptr<QueryWatchBase> watch() = 0;
    bool isDisposed() const { return m_disposed; }
    qint64 offset() const { return qint64(page() - 1) * pageSize(); }

private:
    QCoro::Task<> runLoad();

    Executor m_executor;
    std::unique_ptr<QueryWatchBase> m_watch;
    bool m_disposed = false;
};

// The jobs of one tab: one row per task, with the tab counters of TaskSdk.
class TaskListState final : public TaskPagedState
{
    Q_OBJECT

public:
    TaskListState(TaskSdk &sdk, QList<JobAction> actions, QList<TaskletStatus> statuses);

    const QList<JobAction> &actions() const { return m_actions; }
    const QList<TaskletStatus> &statuses() const { return m_statuses; }

    // True until the first load has read its page.
    Observable<bool> loading{true};

protected:
    QCoro::Task<> load() override;
    std::unique_ptr<QueryWatchBase> watch() override;

private:
    QPointer<TaskSdk> m_sdk; // the counters' owner may go while a load waits
    QList<JobAction> m_actions;
    QList<TaskletStatus> m_statuses;
};

// Every job below one folder job, at any depth, filtered by status.
class SubTaskListState final : public TaskPagedState
{
    Q_OBJECT

public:
    SubTaskListState(qint64 jobId, QList<TaskletStatus> statuses);

    qint64 jobId() const { return m_jobId; }

protected:
    QCoro::Task<> load() override;
    std::unique_ptr<QueryWatchBase> watch() override;

private:
    qint64 m_jobId;
    QList<TaskletStatus> m_statuses;
};

template<class State>
using TaskStateHandle = std::unique_ptr<State, TaskPagedState::Disposer>;
