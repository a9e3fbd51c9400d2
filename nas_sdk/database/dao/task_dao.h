// Uploads and downloads in the task store: task creation and the job tree, the
// transfer workers' claims, status writes and merged progress, and the transfer
// list's pages, counters and manual control. One per worker (its own progress
// state); every statement runs on the database worker.
#pragma once

#include "nas_sdk/database/dao/job_detail.h"
#include "nas_sdk/database/query_watch.h"
#include "nas_sdk/download/task/local_identity.h"
#include "nas_sdk/download/task/send_progress_message.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/executor.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class SharedDatabase;

class TaskDao
{
public:
    // Pause of the progress writer after a failed flush before it tries again.
    static constexpr std::chrono::milliseconds retryPause{1000};

    explicit TaskDao(SharedDatabase &db);
    ~TaskDao();

    // --- Task creation and the job tree ---

    // The current user row's id; absent when nobody is signed in.
    QCoro::Task<std::optional<qint64>> getUserId();
    // One transaction: per request a task row of the signed-in user and its root job.
    // Fails, writing nothing, with TaskException(needLogin) when nobody is signed in,
    // and with std::invalid_argument when a root name is not a single item name (a
    // download's must also be a local name).
    QCoro::Task<> createTask(QList<TaskCreate> requests);
    QCoro::Task<std::optional<JobDetail>> getJobById(qint64 jobId);
    // One transaction: the folder's listed children (name, isFile and size required;
    // iStatus, done and errMsg when present), their ancestor links, the folder's size
    // (the children's total, folder marked complete) and every ancestor's size.
    // Does nothing for a job that does not exist.
    QCoro::Task<> appendTask(qint64 folderJobId, QList<JobCompanion> children);

    // --- Transfer workers: claims, watches and status writes ---

    // The signed-in user's first job (lowest id) of `action` that matches.
    QCoro::Task<std::optional<JobDetail>> getJob(JobAction action, std::optional<bool> isFile,
                                                 QList<TaskletStatus> statuses, QList<qint64> exclude = {});
    // Up to 100 upload file jobs of the signed-in user whose effective status is one of `statuses`.
    QCoro::Task<QList<JobDetail>> getJobs(QList<TaskletStatus> statuses);
    // The first match, again after every change of job, task or user; a repeated absent is not announced.
    std::unique_ptr<QueryWatch<std::optional<JobDetail>>> watchJob(QList<JobAction> actions,
                                                                   std::optional<bool> isFile = std::nullopt,
                                                                   QList<TaskletStatus> status = {});
    // One job row of any user, again after every change of job.
    std::unique_ptr<QueryWatch<std::optional<JobData>>> watchJobById(qint64 jobId);
    // The number of the signed-in user's jobs still active (effective status below 8),
    // announced when it changes.
    std::unique_ptr<QueryWatch<qint64>> watchRunningJob();
    // The signed-in user's upload tasks not yet ended, counted by their device
    // folder, announced when a count changes.
    std::unique_ptr<QueryWatch<QMap<QString, qint64>>> watchActiveUploads();

    QCoro::Task<int> runJob(qint64 jobId);
    QCoro::Task<int> sentJob(qint64 jobId);
    // Queued; written (prepared, done = offset) by the next prepared flush.
    QCoro::Task<> preparedJob(qint64 jobId, qint64 startOffset);
    QCoro::Task<int> completeJob(qint64 jobId);
    // Complete, with done = the job's own size.
    QCoro::Task<int> completeJobs(QList<qint64> jobIds);
    // Manual pause with the error kind's name.
    QCoro::Task<int> errorJob(qint64 jobId, QString error);
    // Manual pause with the error on every unfinished upload job of the signed-in user.
    QCoro::Task<int> errorAllJobs(QString error);
    // Every job of `action`, of any user, whose internal work is unfinished goes back to waiting.
    QCoro::Task<int> resetRunningJobs(JobAction action);
    // Merged per job and written at most about once a second, with speed and the
    // totals of every ancestor folder.
    QCoro::Task<> updateJobProgress(SendProgressMessage report);
    // Writes the job's done at once, outside the merged progress: a transfer puts
    // its partial file on record as its own before the first bytes land there.
    // A merged report of the job not yet written is raised to it.
    QCoro::Task<int> recordJobDone(qint64 jobId, qint64 done);

    // --- What identifies the local files and folders of the transfers ---

    // The file that the download job's writer made and last left, where the
    // file system reports it under another owner; absent once the job ended.
    QCoro::Task<std::optional<MadeFile>> madeFile(qint64 jobId);
    // Replaces it; nothing is kept for a job that is gone or ended.
    QCoro::Task<> recordMadeFile(qint64 jobId, MadeFile file);
    // Forgets it: the file the job made needs no record.
    QCoro::Task<> forgetMadeFile(qint64 jobId);
    // The folder that the upload task's user picked: the one kept with the task,
    // or else `found` (a task stored without one), which is kept from then on.
    QCoro::Task<std::optional<FolderIdentity>> pickedFolder(qint64 taskId, std::optional<FolderIdentity> found);

    // --- Transfer list ---

    // The signed-in user's tasks (root job, task, aggregated status), newest activity
    // first; paged only when both limit and offset are given. Empty lists filter nothing.
    QCoro::Task<QList<JobDetail>> getTaskList(QList<JobAction> actions, QList<TaskletStatus> statuses,
                                              std::optional<qint64> limit = std::nullopt,
                                              std::optional<qint64> offset = std::nullopt);
    QCoro::Task<qint64> getTaskListCount(QList<JobAction> actions, QList<TaskletStatus> statuses);
    // One page of a job's descendants at every depth, in listing order.
    QCoro::Task<QList<JobDetail>> getSubTasksByJobId(qint64 jobId, qint64 limit, qint64 offset,
                                                     QList<TaskletStatus> statuses = {});
    QCoro::Task<qint64> getSubTasksCountByJobId(qint64 jobId, QList<TaskletStatus> statuses = {});
    // One element per action that has tasks of the signed-in user.
    QCoro::Task<QList<TaskTotalStatus>> getTaskStatus();

    // On the job and its whole subtree: resume (clearing the error, optionally setting
    // the duplicate rule), pause (clearing the error), cancel. The rows changed.
    QCoro::Task<int> startJob(qint64 jobId, std::optional<DuplicateOperation> duplicate = std::nullopt);
    QCoro::Task<int> pauseJob(qint64 jobId);
    QCoro::Task<int> cancelJob(qint64 jobId);
    // On every job of the signed-in user's tasks of these actions: resume or pause those
    // not cancelled; cancel all.
    QCoro::Task<int> startAllJob(QList<JobAction> actions);
    QCoro::Task<int> pauseAllJob(QList<JobAction> actions);
    QCoro::Task<int> cancelAllJob(QList<JobAction> actions);
    // The jobs with all their descendants, then every task left without jobs.
    QCoro::Task<> deleteJob(QList<qint64> jobIds);

private:
    QCoro::Task<int> modifyJob(qint64 jobId, JobCompanion values);
    QCoro::Task<int> modifyAllJob(QList<JobAction> actions, TaskletStatus status);
    QCoro::Task<> flushProgress();
    QCoro::Task<> flushPrepared();

    SharedDatabase &m_db;
    // Reports merged since the last flush, in the order their jobs were first reported.
    std::vector<SendProgressMessage> m_pendingProgress;
    QHash<qint64, qsizetype> m_pendingIndex;
    Clock::TimePoint m_lastFlush;
    std::map<qint64, qint64> m_preparedOffsets;
    std::unique_ptr<Executor> m_progressExecutor;
    std::unique_ptr<Executor> m_preparedExecutor;
};
