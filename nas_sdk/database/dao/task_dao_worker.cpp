// TaskDao: what the transfer workers use — claims, watches, status writes and
// the merged progress writer.
#include "nas_sdk/database/dao/task_dao.h"

#include "nas_sdk/database/dao/task_dao_rows.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/log/log.h"

#include <algorithm>

using namespace TaskDaoRows;
using namespace std::chrono;

namespace {

// Jobs of the signed-in user's tasks, filtered; ?1 actions, ?2 is_file or null,
// ?3 excluded ids, ?4 limit, and in the second form ?5 statuses. The status
// filter is a form of its own: an "?5 IS NULL OR" around it would keep SQLite
// from the index on (task_id, r_status), and every watch re-run would read
// every job of the task.
#define NAS_FILTER_JOBS(statusFilter)                                                        \
    "SELECT " NAS_JOB_DETAIL_COLUMNS " FROM task INNER JOIN job ON task.id = job.task_id " \
    "INNER JOIN user ON user.id = task.user_id "                                           \
    "WHERE user.current = 1 AND task.action IN (SELECT value FROM json_each(?1)) "         \
    "AND (?2 IS NULL OR job.is_file = ?2) " statusFilter                                   \
    "AND job.id NOT IN (SELECT value FROM json_each(?3)) ORDER BY job.id LIMIT ?4"
// This form has no ?5, so filteredJobs binds a fifth value only with the other one.
constexpr const char *filterJobs = NAS_FILTER_JOBS("");
constexpr const char *filterJobsByStatus =
    NAS_FILTER_JOBS("AND job.r_status IN (SELECT value FROM json_each(?5)) ");
// From the current user's tasks to their unfinished jobs, through the same index.
constexpr const char *countActiveJobs =
    "SELECT count(*) FROM job WHERE job.r_status < 8 AND job.task_id IN "
    "(SELECT task.id FROM task INNER JOIN user ON user.id = task.user_id WHERE user.current = 1)";
// The current user's upload tasks (action 0) that still have an unfinished job, by folder.
constexpr const char *countActiveUploadsByFolder =
    "SELECT task.dst, count(DISTINCT task.id) FROM task INNER JOIN user ON user.id = task.user_id "
    "INNER JOIN job ON job.task_id = task.id WHERE user.current = 1 AND task.action = 0 AND job.r_status < 8 "
    "GROUP BY task.dst";
constexpr const char *selectJob = "SELECT " NAS_JOB_COLUMNS("job") " FROM job WHERE job.id = ?";
constexpr const char *setInternalStatus = "UPDATE job SET i_status = ? WHERE id = ?";
// Only a job still being written becomes sent: a sign-out, pause or cancel that
// came while its last bytes went out keeps its own status.
constexpr const char *markWrittenJobSent = "UPDATE job SET i_status = 2 WHERE id = ? AND i_status IN (1, 5)";
// Setting done to size ends the job at its full size, whatever the last progress report said.
constexpr const char *completeListed =
    "UPDATE job SET i_status = 15, done = size WHERE id IN (SELECT value FROM json_each(?))";
constexpr const char *pauseWithError = "UPDATE job SET m_status = 8, err_msg = ? WHERE id = ?";
// The bound on i_status leaves completed jobs alone, since completeListed stores 15 there. Only
// m_status and the message change, so the internal status is still there afterwards.
constexpr const char *pauseAllUploadsWithError =
    "UPDATE job SET m_status = 8, err_msg = ? WHERE i_status < 8 AND task_id IN "
    "(SELECT task.id FROM task INNER JOIN user ON user.id = task.user_id "
    "WHERE task.action = 0 AND user.current = 1)";
// Rows already waiting are left alone: rewriting them would announce a change
// to every watch, whose workers would reset again.
constexpr const char *resetUnfinished =
    "UPDATE job SET i_status = 0 WHERE i_status BETWEEN 1 AND 7 AND task_id IN (SELECT id FROM task WHERE action = ?)";
// Leaves update_ts and speed as they are, unlike writeProgress.
constexpr const char *writeDone = "UPDATE job SET done = ? WHERE id = ?";
constexpr const char *writeProgress = "UPDATE job SET done = ?, update_ts = ?, speed = ? WHERE id = ?";
constexpr const char *descendantFilesDone =
    "SELECT sum(c.done) FROM job LEFT OUTER JOIN job_reference ON job_reference.parent = job.id "
    "LEFT OUTER JOIN job AS c ON job_reference.child = c.id WHERE job.id = ? AND c.is_file = 1";
constexpr const char *writePrepared = "UPDATE job SET i_status = 1, done = ? WHERE id = ?";

// Built by position in getJob, getJobs and watchJob, so a change in the order of the fields must
// be carried into all three.
struct JobFilter
{
    // An empty list matches no job, as the action filter is part of both statements.
    QList<JobAction> actions;
    // Absent means files and folders alike: it is bound as null, which switches the condition off.
    std::optional<bool> isFile;
    // Here an empty list means any status, the opposite of what it means for actions.
    QList<TaskletStatus> statuses;
    QList<qint64> exclude;
    qint64 limit = 1;
};

QList<JobDetail> filteredJobs(SqliteDatabase &db, const JobFilter &filter)
{
    // The choice of statement and the binding of ?5 must follow the same test, or a parameter
    // would be left over or missing.
    const bool byStatus = !filter.statuses.isEmpty();
    SqliteQuery q = db.query(byStatus ? filterJobsByStatus : filterJobs);
    q.bind(1, jsonList(indexes(filter.actions)))
        .bind(2, filter.isFile)
        .bind(3, jsonList(filter.exclude))
        .bind(4, filter.limit);
    if (byStatus)
        q.bind(5, jsonList(codes(filter.statuses)));
    // LIMIT counts rows before they are read, so the list is shorter than the limit when a row is
    // dropped as unreadable.
    return readJobDetails(q);
}

std::optional<JobDetail> firstJob(SqliteDatabase &db, const JobFilter &filter)
{
    QList<JobDetail> jobs = filteredJobs(db, filter);
    if (jobs.isEmpty())
        return std::nullopt;
    return jobs.first();
}

// The sum of done over the job's descendant files; absent when it has none.
std::optional<qint64> jobDone(SqliteDatabase &db, qint64 jobId)
{
    // sum() without GROUP BY gives one row even when nothing matches, and its value is then null.
    // The absent result therefore comes from the null column, and a job without descendant files
    // differs from one whose files have sent 0 bytes.
    SqliteQuery q = db.query(descendantFilesDone);
    q.bind(1, jobId);
    return q.next() ? q.row().optionalInt64(0) : std::nullopt;
}

// Bytes per second in whole numbers: 3,000,000 bytes in 1,500,000 microseconds give 2,000,000. The
// caller must pass an elapsed time above zero; flushProgress does so by its lower bound of one
// second. Multiplying first keeps the precision that dividing first would lose.
qint64 speed(qint64 bytes, qint64 elapsedMicros)
{
    return bytes * 1'000'000 / elapsedMicros;
}

} // namespace

QCoro::Task<std::optional<JobDetail>> TaskDao::getJob(JobAction action, std::optional<bool> isFile,
                                                      QList<TaskletStatus> statuses, QList<qint64> exclude)
{
    const JobFilter filter{{action}, isFile, statuses, exclude, 1};
    // The filter is captured by copy because this function is no coroutine: its locals are gone
    // once it has returned the task.
    return m_db.connection().transaction(
        [filter](SqliteDatabase &db) { return firstJob(db, filter); });
}

QCoro::Task<QList<JobDetail>> TaskDao::getJobs(QList<TaskletStatus> statuses)
{
    // Always upload files, at most the 100 with the lowest ids; an empty list of statuses takes
    // them in any status.
    const JobFilter filter{{JobAction::upload}, true, statuses, {}, 100};
    return m_db.connection().transaction(
        [filter](SqliteDatabase &db) { return filteredJobs(db, filter); });
}

std::unique_ptr<QueryWatch<std::optional<JobDetail>>> TaskDao::watchJob(QList<JobAction> actions,
                                                                        std::optional<bool> isFile,
                                                                        QList<TaskletStatus> status)
{
    const JobFilter filter{actions, isFile, status, {}, 1};
    // All three tables are named because the query joins them: a sign-in or a new task can change
    // the first job without a write to the job table.
    return m_db.connection().watch<std::optional<JobDetail>>(
        {"job", "task", "user"}, [filter](SqliteDatabase &db) { return firstJob(db, filter); },
        [](const std::optional<JobDetail> &last, const std::optional<JobDetail> &next) {
            // Only two absent results in a row count as the same. A job that is found again counts
            // as new even if its row is unchanged, so a worker waiting here hears of it after each
            // write, while an idle queue stays quiet.
            return !last && !next;
        });
}

std::unique_ptr<QueryWatch<std::optional<JobData>>> TaskDao::watchJobById(qint64 jobId)
{
    // The statement reads nothing but the job table, so writes to task and user need not run it
    // again.
    return m_db.connection().watch<std::optional<JobData>>(
        {"job"}, [jobId](SqliteDatabase &db) -> std::optional<JobData> {
            SqliteQuery q = db.query(selectJob);
            q.bind(1, jobId);
            if (!q.next())
                return std::nullopt;
            return JobData::read(q.row());
        });
}

std::unique_ptr<QueryWatch<qint64>> TaskDao::watchRunningJob()
{
    // Progress writes touch the job table often while the count stays the same; comparing the
    // numbers keeps those from being taken for changes.
    return m_db.connection().watch<qint64>(
        {"job", "task", "user"},
        [](SqliteDatabase &db) {
            SqliteQuery q = db.query(countActiveJobs);
            return q.next() ? q.row().int64(0) : qint64(0);
        },
        std::equal_to<qint64>());
}

std::unique_ptr<QueryWatch<QMap<QString, qint64>>> TaskDao::watchActiveUploads()
{
    return m_db.connection().watch<QMap<QString, qint64>>(
        {"job", "task", "user"},
        [](SqliteDatabase &db) {
            // A folder whose uploads have all finished is missing from the map rather than present
            // with 0. The number counts tasks, not jobs: one task with five unfinished files adds
            // 1.
            QMap<QString, qint64> folders;
            SqliteQuery q = db.query(countActiveUploadsByFolder);
            while (q.next())
                folders.insert(q.row().text(0), q.row().int64(1));
            return folders;
        },
        std::equal_to<QMap<QString, qint64>>());
}

QCoro::Task<int> TaskDao::runJob(qint64 jobId)
{
    return m_db.connection().transaction([jobId](SqliteDatabase &db) {
        // Sets the status whatever it was before, whereas sentJob checks the present one first.
        return db.execute(setInternalStatus, JobStatusConverter::toSql(TaskletStatus::running), jobId);
    });
}

QCoro::Task<int> TaskDao::sentJob(qint64 jobId)
{
    // Changes no row when the job has left states 1 and 5 in the meantime, so a result of 0 means
    // that the job was not marked as sent.
    return m_db.connection().transaction(
        [jobId](SqliteDatabase &db) { return db.execute(markWrittenJobSent, jobId); });
}

QCoro::Task<int> TaskDao::completeJob(qint64 jobId)
{
    return completeJobs(QList<qint64>{jobId});
}

QCoro::Task<int> TaskDao::completeJobs(QList<qint64> jobIds)
{
    // An empty list becomes "[]" and completes nothing.
    const QString ids = jsonList(jobIds);
    return m_db.connection().transaction(
        [ids](SqliteDatabase &db) { return db.execute(completeListed, ids); });
}

QCoro::Task<int> TaskDao::errorJob(qint64 jobId, QString error)
{
    return m_db.connection().transaction(
        [jobId, error](SqliteDatabase &db) { return db.execute(pauseWithError, error, jobId); });
}

QCoro::Task<int> TaskDao::errorAllJobs(QString error)
{
    return m_db.connection().transaction(
        [error](SqliteDatabase &db) { return db.execute(pauseAllUploadsWithError, error); });
}

QCoro::Task<int> TaskDao::resetRunningJobs(JobAction action)
{
    // Not limited to the current user: the statement resets started jobs of this action in the
    // tasks of every account.
    const qint64 index = storedIndex(action);
    return m_db.connection().transaction(
        [index](SqliteDatabase &db) { return db.execute(resetUnfinished, index); });
}

QCoro::Task<int> TaskDao::recordJobDone(qint64 jobId, qint64 done)
{
    // A report merged before the record and not yet written must not lower it.
    if (auto found = m_pendingIndex.constFind(jobId); found != m_pendingIndex.cend()) {
        // The index holds positions in m_pendingProgress. With 400 pending and 700 recorded, the
        // next flush writes 700; the report's bytes are left alone, so the speed still reflects
        // what was reported as sent.
        SendProgressMessage &pending = m_pendingProgress[size_t(*found)];
        pending.done = std::max(pending.done, done);
    }
    return m_db.connection().transaction(
        [jobId, done](SqliteDatabase &db) { return db.execute(writeDone, done, jobId); });
}

QCoro::Task<> TaskDao::preparedJob(qint64 jobId, qint64 startOffset)
{
    // Stored before run(), so that the flush finds it. A second offset for the same job replaces
    // the first, and offsets of several jobs share one transaction.
    m_preparedOffsets[jobId] = startOffset;
    if (!m_preparedExecutor)
        m_preparedExecutor = std::make_unique<Executor>([this] { return flushPrepared(); });
    return m_preparedExecutor->run();
}

QCoro::Task<> TaskDao::flushPrepared()
{
    // The map is emptied before the transaction starts, so an offset that arrives during the write
    // goes into the fresh map and waits for the next flush.
    const std::map<qint64, qint64> offsets = std::exchange(m_preparedOffsets, {});
    return m_db.connection().transaction([offsets](SqliteDatabase &db) {
        for (const auto &[jobId, offset] : offsets)
            db.execute(writePrepared, offset, jobId);
    });
}

QCoro::Task<> TaskDao::updateJobProgress(SendProgressMessage report)
{
    if (auto found = m_pendingIndex.constFind(report.id); found != m_pendingIndex.cend()) {
        SendProgressMessage &merged = m_pendingProgress[size_t(*found)];
        // bytes is an increment and adds up, while done is a total and the latest one stands.
        // Reports of 100 bytes at 500 done and 50 bytes at 550 done merge into 150 bytes at 550.
        report.bytes += merged.bytes;
        merged = report;
    } else {
        // The size before push_back is the position the report is about to get, so these two lines
        // must keep their order.
        m_pendingIndex.insert(report.id, qsizetype(m_pendingProgress.size()));
        m_pendingProgress.push_back(report);
    }
    if (!m_progressExecutor)
        m_progressExecutor = std::make_unique<Executor>([this] { return flushProgress(); });
    return m_progressExecutor->run();
}

QCoro::Task<> TaskDao::flushProgress()
{
    const std::shared_ptr<Clock> clock = Clock::current();
    // At least one second, so that speed() never divides by zero and two flushes close together do
    // not show an inflated rate.
    const qint64 elapsed =
        std::max<qint64>(duration_cast<microseconds>(clock->now() - m_lastFlush).count(), 1'000'000);
    m_lastFlush = clock->now();
    const Clock::TimePoint started = clock->now();
    const qint64 flushedAt = secondsSinceEpoch(m_lastFlush);
    // Taken together with the index and before the first co_await: the positions in the index
    // refer to this vector, and reports that arrive during the write must start a new batch.
    const std::vector<SendProgressMessage> reports = std::exchange(m_pendingProgress, {});
    m_pendingIndex.clear();

    auto write = [reports, elapsed, flushedAt](SqliteDatabase &db) {
        // Folder deltas in the order the folders were first reached.
        std::vector<std::pair<qint64, qint64>> folderDeltas;
        QHash<qint64, size_t> folderIndex;
        for (const SendProgressMessage &report : reports) {
            // A report can outlive its job; without a readable row it is skipped and adds nothing
            // to its folders either.
            if (!jobById(db, report.id))
                continue;
            // The references name every ancestor, not just the direct parent. With 300 bytes for a
            // file in B, itself inside A, and 200 for a file directly in A, the deltas are 500 for
            // A and 300 for B.
            for (const JobReferenceData &ancestor : parentReferences(db, report.id)) {
                auto found = folderIndex.constFind(ancestor.parent);
                if (found == folderIndex.cend()) {
                    folderIndex.insert(ancestor.parent, folderDeltas.size());
                    folderDeltas.emplace_back(ancestor.parent, report.bytes);
                } else {
                    folderDeltas[*found].second += report.bytes;
                }
            }
            db.execute(writeProgress, report.done, flushedAt, speed(report.bytes, elapsed), report.id);
        }
        // Folders come after all files because jobDone sums the done values that the loop above
        // has just written in this transaction.
        for (const auto &[folderId, delta] : folderDeltas)
            db.execute(writeProgress, jobDone(db, folderId).value_or(0), flushedAt, speed(delta, elapsed),
                       folderId);
    };
    // Kept for later because co_await is not allowed inside a catch block, and the pause below
    // needs one.
    std::exception_ptr failure;
    try {
        // Named, not a temporary: GCC 12 destroys a lambda temporary inside co_await twice.
        co_await m_db.connection().transaction(std::move(write));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A full disk fails every flush: pause before the executor runs it again
        // instead of retrying on every event-loop turn.
        co_await Clock::sleep(retryPause);
        std::rethrow_exception(failure);
    }

    // Fills the flush up to one second: after a write of 300 ms it sleeps 700 ms. Reports that
    // arrive meanwhile merge, which keeps the rate of transactions low.
    const auto took = duration_cast<milliseconds>(clock->now() - started);
    Log::i(QStringLiteral("测试") + QString::number(took.count()));
    if (took < milliseconds(1000))
        co_await Clock::sleep(milliseconds(1000) - took);
}
