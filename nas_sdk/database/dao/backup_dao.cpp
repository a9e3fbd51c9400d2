/*
 * Keeps the queue of file backups in the backup table and moves each row through its statuses.
 * Rows enter through appendTask as waiting (0) unless told otherwise, become ready (1) with a
 * start offset, then running, sent (2) and complete; codes from 8 up are left alone by the guarded
 * updates. Database work runs in transactions of the shared connection. Completions and progress
 * reports are first gathered in members and written by one drain each, which concurrent callers
 * share. Those members have no lock, so the calls must stay on one thread.
 */
#include "nas_sdk/database/dao/backup_dao.h"

#include "nas_sdk/database/dao/task_dao_rows.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/future_wait.h"

#include <stdexcept>

using namespace std::chrono;

namespace {

// Absent optional values are bound as null and coalesce puts the default in their place. An asset
// the user already has in the table is skipped, and its row keeps its status and progress.
constexpr const char *insertBackup =
    "INSERT INTO backup (user_id, asset_id, is_live_photo, dst, update_ts, status, size, done, speed, err_msg, "
    "progress, percent) VALUES (?, ?, ?, ?, ?, ?, ?, coalesce(?, 0), coalesce(?, 0), coalesce(?, ''), "
    "coalesce(?, 0.0), coalesce(?, '0.00')) ON CONFLICT (user_id, asset_id) DO NOTHING";
// Ends in "= " so that each statement appends its status code. It is a macro because only literals
// can be joined this way. The join limits the queue to the current user.
#define NAS_CURRENT_USER_BACKUPS \
    "SELECT " NAS_BACKUP_COLUMNS("backup") " FROM backup INNER JOIN user ON user.id = backup.user_id " \
    "WHERE user.current = 1 AND backup.status = "
constexpr const char *selectWaiting = NAS_CURRENT_USER_BACKUPS "0 ORDER BY backup.id LIMIT 100";
constexpr const char *selectReady = NAS_CURRENT_USER_BACKUPS "1 ORDER BY backup.id LIMIT 1";
constexpr const char *selectSent = NAS_CURRENT_USER_BACKUPS "2 ORDER BY backup.update_ts DESC";
// The codes arrive as one JSON text, so a single statement serves lists of any length; "[]" counts
// 0.
constexpr const char *countWithStatus =
    "SELECT count(*) FROM backup INNER JOIN user ON user.id = backup.user_id "
    "WHERE user.current = 1 AND backup.status IN (SELECT value FROM json_each(?))";
constexpr const char *setStatusById = "UPDATE backup SET status = ? WHERE id = ?";
// The guard keeps a late report from reviving a row: one that failed with 8 stays at 8 when
// taskSent arrives afterwards.
constexpr const char *setStatusIfUnfinished = "UPDATE backup SET status = ? WHERE id = ? AND status < 8";
constexpr const char *setPrepared = "UPDATE backup SET status = 1, done = ? WHERE id = ?";
constexpr const char *setStatusOfListed =
    "UPDATE backup SET status = ? WHERE id IN (SELECT value FROM json_each(?))";
constexpr const char *setError = "UPDATE backup SET status = 8, err_msg = ? WHERE id = ?";
// Without a join to user, this and the reset below reach the rows of all users, not just the
// current one.
constexpr const char *pauseWaiting = "UPDATE backup SET status = 8, err_msg = 'diskNoSpaceError' WHERE status = 0";
constexpr const char *resetUnfinishedBackups = "UPDATE backup SET status = 0 WHERE status < 8";
constexpr const char *selectById = "SELECT " NAS_BACKUP_COLUMNS("backup") " FROM backup WHERE backup.id = ?";
constexpr const char *writeBackupProgress =
    "UPDATE backup SET update_ts = ?, size = ?, done = ?, speed = ?, progress = ?, percent = ? WHERE id = ?";

qint64 microsSinceEpoch()
{
    return duration_cast<microseconds>(Clock::current()->now().time_since_epoch()).count();
}

QList<BackupData> readAll(SqliteQuery &q)
{
    QList<BackupData> rows;
    while (q.next())
        rows << BackupData::read(q.row());
    return rows;
}

// Gathers all missing names before throwing, so one error lists them together. It tests presence,
// not value: an isLivePhoto of false passes.
void checkRequired(const BackupCompanion &record)
{
    QStringList missing;
    if (!record.userId)
        missing << QStringLiteral("userId");
    if (!record.assetId)
        missing << QStringLiteral("assetId");
    if (!record.isLivePhoto)
        missing << QStringLiteral("isLivePhoto");
    if (!record.dst)
        missing << QStringLiteral("dst");
    if (!record.size)
        missing << QStringLiteral("size");
    if (!missing.isEmpty())
        throw std::invalid_argument("BackupCompanion lacks required fields: " + missing.join(u", ").toStdString());
}

// Writes one progress report unless the row was written less than 0.5 s ago and
// the report is not the final one.
void writeReport(SqliteDatabase &db, const SendProgressMessage &report, qint64 now)
{
    SqliteQuery q = db.query(selectById);
    q.bind(1, report.id);
    // The row may be gone by the time its report is written; the report is then dropped.
    if (!q.next())
        return;
    const BackupData row = BackupData::read(q.row());
    const qint64 elapsed = now - row.updateTs;
    // Times are in microseconds. A clock set back makes elapsed negative, which also skips the
    // write unless the report is final.
    if (elapsed <= 500'000 && report.done != report.size)
        return;
    // A transfer that restarts lower would give a negative delta; it counts as 0.
    const qint64 delta = std::max<qint64>(report.done - row.done, 0);
    const double progress = report.size < 1 ? 0.0 : double(report.done) / double(report.size);
    // Bytes per second since the last write: 1,000,000 bytes in 2,000,000 µs give 500,000. A final
    // report can come with elapsed at 0, hence the test before dividing.
    const qint64 speed = (delta < 1 || elapsed < 1) ? 0 : delta * 1'000'000 / elapsed;
    db.execute(writeBackupProgress, now, report.size, report.done, speed, progress,
               QString::number(progress * 100, 'f', 2), report.id);
}

} // namespace

QCoro::Task<> BackupDao::appendTask(QList<BackupCompanion> records)
{
    const qint64 now = microsSinceEpoch();
    return m_db.connection().transaction([records, now](SqliteDatabase &db) {
        // Checked in a loop of its own, so one incomplete record stops the call before the first
        // insert, and the second loop may dereference the required fields.
        for (const BackupCompanion &record : records)
            checkRequired(record);
        for (const BackupCompanion &record : records) {
            db.execute(insertBackup, *record.userId, *record.assetId, *record.isLivePhoto, *record.dst,
                       record.updateTs.value_or(now),
                       JobStatusConverter::toSql(record.status.value_or(TaskletStatus::waiting)), *record.size,
                       record.done, record.speed, record.errMsg, record.progress, record.percent);
        }
    });
}

// Reading claims nothing: the same rows, up to 100 with the lowest ids, come back until their
// status changes. The same holds for getTaskReady.
QCoro::Task<QList<BackupData>> BackupDao::getTaskWaiting()
{
    return m_db.connection().transaction([](SqliteDatabase &db) {
        SqliteQuery q = db.query(selectWaiting);
        return readAll(q);
    });
}

QCoro::Task<std::optional<BackupData>> BackupDao::getTaskReady()
{
    return m_db.connection().transaction([](SqliteDatabase &db) -> std::optional<BackupData> {
        SqliteQuery q = db.query(selectReady);
        if (!q.next())
            return std::nullopt;
        return BackupData::read(q.row());
    });
}

QCoro::Task<QList<BackupData>> BackupDao::getSendSuccessTask()
{
    return m_db.connection().transaction([](SqliteDatabase &db) {
        SqliteQuery q = db.query(selectSent);
        return readAll(q);
    });
}

QCoro::Task<qint64> BackupDao::getRunningCount(QList<qint64> codes)
{
    const QString list = TaskDaoRows::jsonList(codes);
    return m_db.connection().transaction([list](SqliteDatabase &db) {
        SqliteQuery q = db.query(countWithStatus);
        q.bind(1, list);
        return q.next() ? q.row().int64(0) : qint64(0);
    });
}

std::unique_ptr<QueryWatch<qint64>> BackupDao::watchRunning(QList<qint64> codes)
{
    const QString list = TaskDaoRows::jsonList(codes);
    // The user table is watched too, because a change of current user alters the count without
    // touching backup.
    return m_db.connection().watch<qint64>(
        {"backup", "user"},
        [list](SqliteDatabase &db) {
            SqliteQuery q = db.query(countWithStatus);
            q.bind(1, list);
            return q.next() ? q.row().int64(0) : qint64(0);
        },
        std::equal_to<qint64>());
}

// The statement must take the status first and the id second. Only its pointer is captured, so it
// has to outlive the transaction, as the constants above do.
QCoro::Task<int> BackupDao::setStatus(const char *statement, qint64 id, TaskletStatus status)
{
    const qint64 code = JobStatusConverter::toSql(status);
    return m_db.connection().transaction(
        [statement, id, code](SqliteDatabase &db) { return db.execute(statement, code, id); });
}

QCoro::Task<int> BackupDao::modifyBackupStatus(qint64 id)
{
    // Uses the unguarded statement, so it also sets a row at 8 or above back to running.
    return setStatus(setStatusById, id, TaskletStatus::running);
}

QCoro::Task<int> BackupDao::taskReady(qint64 id, qint64 offset)
{
    // The offset is stored as done, the base from which writeReport works out the next speed.
    return m_db.connection().transaction(
        [id, offset](SqliteDatabase &db) { return db.execute(setPrepared, offset, id); });
}

QCoro::Task<int> BackupDao::taskSent(qint64 id)
{
    return setStatus(setStatusIfUnfinished, id, TaskletStatus::sent);
}

QCoro::Task<int> BackupDao::taskSendFailed(qint64 id)
{
    return setStatus(setStatusIfUnfinished, id, TaskletStatus::sendFailed);
}

QCoro::Task<int> BackupDao::cancelTask(QSet<qint64> ids)
{
    const QString list = TaskDaoRows::jsonList(ids.values());
    const qint64 code = JobStatusConverter::toSql(TaskletStatus::cancel);
    return m_db.connection().transaction(
        [list, code](SqliteDatabase &db) { return db.execute(setStatusOfListed, code, list); });
}

QCoro::Task<int> BackupDao::errorTask(qint64 id, TaskError error)
{
    const QString name = error.toString();
    return m_db.connection().transaction(
        [id, name](SqliteDatabase &db) { return db.execute(setError, name, id); });
}

QCoro::Task<> BackupDao::errorAllWaitingTask()
{
    return m_db.connection().transaction([](SqliteDatabase &db) { db.execute(pauseWaiting); });
}

QCoro::Task<> BackupDao::runningStatusReset()
{
    return m_db.connection().transaction([](SqliteDatabase &db) { db.execute(resetUnfinishedBackups); });
}

// Adds the ids to the pending set and waits for the drain that writes them. A call made during a
// running drain starts no second one; its ids go into the next batch.
QCoro::Task<> BackupDao::completeTask(QList<qint64> ids)
{
    for (qint64 id : ids)
        m_pendingComplete.insert(id);
    if (!m_completeDrain || m_completeDrain->isFinished()) {
        auto drained = std::make_shared<QPromise<void>>();
        drained->start();
        // Stored before the drain starts, so that calls arriving during its first write find it
        // and join.
        m_completeDrain = drained->future();
        drainComplete(drained);
    }
    // A copy, since a later call may replace the member while this one waits.
    const QFuture<void> drain = *m_completeDrain;
    co_await untilFinished(drain);
}

QCoro::Task<> BackupDao::drainComplete(std::shared_ptr<QPromise<void>> drained)
{
    const qint64 complete = JobStatusConverter::toSql(TaskletStatus::complete);
    while (!m_pendingComplete.isEmpty()) {
        // Emptied before the await: ids that arrive during the write land in the fresh set and are
        // not lost.
        const QList<qint64> batch = std::exchange(m_pendingComplete, {}).values();
        const QString list = TaskDaoRows::jsonList(batch);
        auto write = [list, complete](SqliteDatabase &db) { db.execute(setStatusOfListed, complete, list); };
        try {
            co_await m_db.connection().transaction(std::move(write));
        } catch (...) {
            // Kept for the next call, which starts a new drain.
            for (qint64 id : batch)
                m_pendingComplete.insert(id);
            drained->setException(std::current_exception());
            // Leaves the loop, which would otherwise retry the same batch without end. finish()
            // below still runs, so the waiting calls wake up.
            break;
        }
    }
    drained->finish();
}

QCoro::Task<> BackupDao::updateTaskProgress(SendProgressMessage report)
{
    // Only the newest report per id is kept, at the place of the first. Reports for 7, 9 and 7
    // during a write leave the order 7, 9, with the later report for 7.
    if (!m_pendingProgress.contains(report.id))
        m_progressOrder << report.id;
    m_pendingProgress.insert(report.id, report);
    if (!m_progressDrain || m_progressDrain->isFinished()) {
        auto drained = std::make_shared<QPromise<void>>();
        drained->start();
        m_progressDrain = drained->future();
        drainProgress(drained);
    }
    const QFuture<void> drain = *m_progressDrain;
    co_await untilFinished(drain);
}

// Writes one report per transaction. After a failure the other queued ids wait as well, until the
// next updateTaskProgress starts a new drain.
QCoro::Task<> BackupDao::drainProgress(std::shared_ptr<QPromise<void>> drained)
{
    while (!m_progressOrder.isEmpty()) {
        const qint64 id = m_progressOrder.takeFirst();
        const SendProgressMessage report = m_pendingProgress.take(id);
        // The time is taken inside the transaction, so speed is measured between writes and not
        // between reports.
        auto write = [report](SqliteDatabase &db) { writeReport(db, report, microsSinceEpoch()); };
        try {
            co_await m_db.connection().transaction(std::move(write));
        } catch (...) {
            // Kept for the next call unless a newer report came meanwhile.
            if (!m_pendingProgress.contains(id)) {
                // Back at the front, so it is tried first next time. A newer report already has
                // its own place in the order, and adding the id again would list it twice.
                m_pendingProgress.insert(id, report);
                m_progressOrder.prepend(id);
            }
            drained->setException(std::current_exception());
            break;
        }
    }
    drained->finish();
}
