// Photo-backup records: one backup row per photo-library asset and signed-in
// user, driven through the status codes by the photo-backup worker.
#pragma once

#include "nas_sdk/database/query_watch.h"
#include "nas_sdk/database/table/backup_table.h"
#include "nas_sdk/download/task/send_progress_message.h"
#include "nas_sdk/download/task/task_error.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class SharedDatabase;

class BackupDao
{
public:
    explicit BackupDao(SharedDatabase &db) : m_db(db) {}

    // One transaction; a record whose (user, asset) pair is stored already is skipped.
    // userId, assetId, isLivePhoto, dst and size are required.
    QCoro::Task<> appendTask(QList<BackupCompanion> records);
    // The signed-in user's rows: up to 100 waiting, the first prepared, every sent one (newest first).
    QCoro::Task<QList<BackupData>> getTaskWaiting();
    QCoro::Task<std::optional<BackupData>> getTaskReady();
    QCoro::Task<QList<BackupData>> getSendSuccessTask();
    // The number of the signed-in user's rows whose status code is one of `codes`.
    QCoro::Task<qint64> getRunningCount(QList<qint64> codes);
    // The same count, again after every change of backup or user, announced when it changes.
    std::unique_ptr<QueryWatch<qint64>> watchRunning(QList<qint64> codes);

    // Writes by id; each returns the rows changed.
    QCoro::Task<int> modifyBackupStatus(qint64 id);            // running
    QCoro::Task<int> taskReady(qint64 id, qint64 offset);       // prepared, done = offset
    QCoro::Task<int> taskSent(qint64 id);                       // sent, if still below 8
    QCoro::Task<int> taskSendFailed(qint64 id);                 // sendFailed, if still below 8
    QCoro::Task<int> cancelTask(QSet<qint64> ids);              // cancel
    QCoro::Task<int> errorTask(qint64 id, TaskError error);     // pause with the error's name
    // Every waiting row of any user: pause with "diskNoSpaceError".
    QCoro::Task<> errorAllWaitingTask();
    // Every row of any user below 8 goes back to waiting.
    QCoro::Task<> runningStatusReset();

    // Queued and written by one drain at a time; completes when the drain has
    // emptied its queue, or fails with its error (the failed batch stays queued for
    // the next call).
    QCoro::Task<> completeTask(QList<qint64> ids);
    // Queued; only each row's latest report is written, at most one write per row
    // every 0.5 s except the final one.
    QCoro::Task<> updateTaskProgress(SendProgressMessage report);

private:
    QCoro::Task<> drainComplete(std::shared_ptr<QPromise<void>> drained);
    QCoro::Task<> drainProgress(std::shared_ptr<QPromise<void>> drained);
    QCoro::Task<int> setStatus(const char *statement, qint64 id, TaskletStatus status);

    SharedDatabase &m_db;
    QSet<qint64> m_pendingComplete;
    std::optional<QFuture<void>> m_completeDrain;
    // Latest report per row; the rows in the order they were first queued.
    QHash<qint64, SendProgressMessage> m_pendingProgress;
    QList<qint64> m_progressOrder;
    std::optional<QFuture<void>> m_progressDrain;
};
