#pragma once

// The upload worker: watches the signed-in user's upload file jobs, checks the
// waiting ones against the device, streams the prepared ones one at a time
// over the upload connection and writes status, progress and error kinds back.
// The user interface never sends it a message: it changes job rows.
#include "nas_sdk/database/dao/job_detail.h"
#include "nas_sdk/database/query_watch.h"
#include "nas_sdk/database/table/user_table.h"
#include "nas_sdk/download/service/upload_manager.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/executor.h"
#include "nas_sdk/worker/worker_io.h"

#include <QObject>
#include <QSet>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

class TaskDao;

class UploadServiceIsolate : public WorkerIsolate
{
public:
    static constexpr auto serviceName = u"UploadServiceIsolate";
    static constexpr auto workerName = u"UploadService";
    // Files this large or larger may resume from what the device already holds.
    static constexpr qint64 resumeThreshold = 0x600000;
    // A file that the device did not confirm is sent again after a pause that
    // doubles from the first to the longest; after this many such attempts in a
    // row its job stops with a network error that the user can resume.
    static constexpr std::chrono::seconds firstRetryPause{1};
    static constexpr std::chrono::seconds longestRetryPause{60};
    static constexpr int maxUnconfirmedAttempts = 10;
    // The pause after the given attempt (from 1).
    static std::chrono::seconds retryPause(int attempt);

    explicit UploadServiceIsolate(const WorkerSendPort &workerSendPort);
    ~UploadServiceIsolate() override;

private:
    QCoro::Task<> ensureInitialized();
    void onVerdict(const UploadVerdict &verdict);
    QCoro::Task<bool> checkStep();
    // At the batch end: each file written in the batch and not confirmed is one
    // more attempt of its job, which waits out its pause or stops for good.
    QCoro::Task<> countUnconfirmed();
    // The waiting jobs whose pause has passed; a check runs again when the next one ends.
    QList<JobDetail> readyForCheck(const QList<JobDetail> &waiting);
    // A job that is confirmed, decided or stopped starts its attempts afresh.
    void forgetAttempts(qint64 jobId);
    // Every unfinished upload job waits for the user with the error.
    void stopAllJobs(TaskError error);
    // Prepares the job; ownData is how far its own partial data may reach, if it has any.
    QCoro::Task<> prepare(JobDetail job, std::optional<qint64> ownData);
    QCoro::Task<qint64> dstFileSizeCheck(QString dst);
    QCoro::Task<> uploadStep();
    QCoro::Task<UploadMessage> uploadMessageOf(JobDetail job, qint64 start);
    void onUploadError(qint64 jobId, std::exception_ptr error);
    QCoro::Task<> pauseStep();

    TaskDao &m_taskDao;
    QObject m_context; // receiver of the watches
    UploadManager m_manager;
    std::map<qint64, Cancelable<void>> m_running;
    // How far this worker has sent each job's file: the job's own partial data on
    // the device, even before its progress was stored.
    std::map<qint64, qint64> m_sentUpTo;
    // Where each prepared job starts, as its check decided: the stored `done`
    // may still receive an older attempt's progress.
    std::map<qint64, qint64> m_preparedStart;
    // Running uploads that the device confirmed before their upload step ended:
    // marking them sent then would undo their completion.
    QSet<qint64> m_confirmedWhileRunning;
    struct Retry
    {
        int attempts = 0;
        Clock::TimePoint at; // not checked again before this
    };
    // Files written in this batch that the device has not confirmed yet.
    QSet<qint64> m_unconfirmed;
    // Jobs whose last attempts ended unconfirmed.
    std::map<qint64, Retry> m_retries;
    // When the check runs again for the next job whose pause ends.
    std::optional<Clock::TimePoint> m_wakeAt;
    Executor m_checkTaskExecutor;
    Executor m_uploadExecutor;
    Executor m_pauseExecutor;
    std::unique_ptr<QueryWatch<std::optional<JobDetail>>> m_pauseWatch;
    std::unique_ptr<QueryWatch<std::optional<JobDetail>>> m_waitingWatch;
    std::unique_ptr<QueryWatch<std::optional<JobDetail>>> m_preparedWatch;
    std::unique_ptr<QueryWatch<std::optional<UserData>>> m_userWatch;
};
