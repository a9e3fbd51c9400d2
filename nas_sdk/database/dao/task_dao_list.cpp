// TaskDao: the transfer list's pages and counters, and manual control.
#include "nas_sdk/database/dao/task_dao.h"

#include "nas_sdk/database/dao/task_dao_rows.h"
#include "nas_sdk/database/shared_database.h"

using namespace TaskDaoRows;

namespace {

// The signed-in user's tasks of some actions with their aggregated status (the
// smallest effective status of their jobs), read from the index on
// (task_id, r_status) without visiting the jobs; tasks without jobs have none.
// ?1 user id, ?3 actions or null.
#define NAS_TASKS_WITH_STATUS                                                                             \
    "SELECT task.id AS task_id, (SELECT min(r_status) FROM job WHERE job.task_id = task.id) AS status "  \
    "FROM task WHERE task.user_id = ?1 AND (?3 IS NULL OR task.action IN (SELECT value FROM json_each(?3)))"
// ?2 statuses or null.
#define NAS_STATUS_FILTER "(?2 IS NULL OR agg.status IN (SELECT value FROM json_each(?2)))"

// The page is chosen on narrow rows (task, root job, status); only its rows are read whole.
// The root job is the task's job with the lowest id.
constexpr const char *taskListPage =
    "WITH agg AS MATERIALIZED (SELECT task_id, status, (SELECT min(id) FROM job WHERE job.task_id = t.task_id) "
    "AS root_id FROM (" NAS_TASKS_WITH_STATUS ") AS t), "
    "page AS MATERIALIZED (SELECT agg.task_id, agg.root_id, agg.status FROM agg "
    "INNER JOIN job ON job.id = agg.root_id WHERE " NAS_STATUS_FILTER
    " ORDER BY job.update_ts DESC, agg.task_id DESC LIMIT ?4 OFFSET ?5) "
    "SELECT " NAS_JOB_DETAIL_COLUMNS ", page.status FROM page INNER JOIN task ON task.id = page.task_id "
    "INNER JOIN job ON job.id = page.root_id ORDER BY job.update_ts DESC, task.id DESC";
// The test for null keeps the count equal to the list: without a status filter a task without jobs
// would be counted here, whereas the page drops it when joining the root job.
constexpr const char *taskListCount = "SELECT count(*) FROM (" NAS_TASKS_WITH_STATUS ") AS agg "
                                      "WHERE agg.status IS NOT NULL AND " NAS_STATUS_FILTER;

// ?1 job id, ?2 statuses or null.
#define NAS_SUB_TASKS_FROM                                                                              \
    " FROM job INNER JOIN task ON task.id = job.task_id "                                               \
    "INNER JOIN job_reference ON job_reference.parent = job.id "                                       \
    "INNER JOIN job AS c ON c.id = job_reference.child "                                                \
    "WHERE job.id = ?1 AND (?2 IS NULL OR c.r_status IN (SELECT value FROM json_each(?2)))"

// Each with its status as a task's: the smallest effective status of the job
// and its descendants, so that a folder is complete once everything in it is,
// and an empty one once listed.
constexpr const char *subTasksPage =
    "SELECT " NAS_TASK_COLUMNS("task") ", " NAS_JOB_COLUMNS("c") ", (SELECT min(d.r_status) FROM job AS d "
    "WHERE d.id = c.id OR d.id IN (SELECT child FROM job_reference AS r WHERE r.parent = c.id))"
    NAS_SUB_TASKS_FROM " ORDER BY job_reference.rowid LIMIT ?3 OFFSET ?4";
// Shares joins and filter with the page statement, so for equal arguments it counts exactly the
// rows that all pages together return.
constexpr const char *subTasksCount = "SELECT count(c.id)" NAS_SUB_TASKS_FROM;

// Tasks without jobs have no status and are left out.
constexpr const char *taskStatus =
    "WITH agg AS MATERIALIZED (SELECT task.action AS action, "
    "(SELECT min(r_status) FROM job WHERE job.task_id = task.id) AS status "
    "FROM task INNER JOIN user ON user.id = task.user_id WHERE user.current = 1) "
    "SELECT sum(action = 0), sum(action = 1), sum(status <= 8), sum(status > 8) FROM agg "
    "WHERE status IS NOT NULL GROUP BY action = 1, action = 0";

// ?1 m_status, ?2 err_msg or null (kept), ?3 duplication or null (kept), ?4 job id.
constexpr const char *modifySubtree =
    "UPDATE job SET m_status = ?1, err_msg = coalesce(?2, err_msg), duplication = coalesce(?3, duplication) "
    "WHERE id = ?4 OR id IN (SELECT child FROM job_reference WHERE parent = ?4)";

// ?2 must be a JSON array. Unlike the list filters it has no null case, so an empty array matches
// no task. The user comes from the current flag, so nothing matches when nobody is signed in.
#define NAS_CURRENT_USER_TASKS_OF_ACTIONS                                                  \
    "task_id IN (SELECT task.id FROM task INNER JOIN user ON user.id = task.user_id "     \
    "WHERE task.action IN (SELECT value FROM json_each(?2)) AND user.current = 1)"

// Manual codes above 8 are left alone, so resuming or pausing everything does not bring cancelled
// jobs back.
constexpr const char *modifyAllNotCancelled =
    "UPDATE job SET m_status = ?1 WHERE m_status <= 8 AND " NAS_CURRENT_USER_TASKS_OF_ACTIONS;
// Has no condition on m_status, so jobs cancelled earlier are written again and are part of the
// returned count.
constexpr const char *modifyAll = "UPDATE job SET m_status = ?1 WHERE " NAS_CURRENT_USER_TASKS_OF_ACTIONS;

// job_reference links a job to its descendants at every depth, so one lookup by parent finds the
// whole subtree without recursion.
constexpr const char *deleteJobsAndDescendants =
    "DELETE FROM job WHERE id IN (SELECT value FROM json_each(?1)) "
    "OR id IN (SELECT child FROM job_reference WHERE parent IN (SELECT value FROM json_each(?1)))";
// Looks at the tasks of all users, not just those whose jobs were deleted. It relies on
// job.task_id never being null: a single null in the subquery would make NOT IN match nothing.
constexpr const char *deleteTasksWithoutJobs = "DELETE FROM task WHERE id NOT IN (SELECT task_id FROM job)";

// Reads the single number of a count statement; 0 stands in if no row comes.
qint64 count(SqliteQuery &q)
{
    return q.next() ? q.row().int64(0) : 0;
}

} // namespace

QCoro::Task<QList<JobDetail>> TaskDao::getTaskList(QList<JobAction> actions, QList<TaskletStatus> statuses,
                                                   std::optional<qint64> limit, std::optional<qint64> offset)
{
    // An empty list becomes an absent value, is bound as null and so switches its filter off in
    // the statement.
    const std::optional<QString> statusFilter = filterList(codes(statuses));
    const std::optional<QString> actionFilter = filterList(indexes(actions));
    // A limit without an offset, or the reverse, is ignored and the whole list is returned.
    const bool paged = limit && offset;
    // SQLite takes a negative LIMIT as no limit, so one statement serves both cases. Limit 20 with
    // offset 40 gives rows 41 to 60.
    const qint64 pageLimit = paged ? *limit : -1;
    const qint64 pageOffset = paged ? *offset : 0;
    return m_db.connection().transaction(
        [statusFilter, actionFilter, pageLimit, pageOffset](SqliteDatabase &db) -> QList<JobDetail> {
            // Looked up in the same transaction as the list, so the rows belong to the user found
            // here even if another one signs in meanwhile.
            const std::optional<qint64> userId = currentUserId(db);
            if (!userId)
                return {};
            SqliteQuery q = db.query(taskListPage);
            // The statement numbers the statuses ?2 and the actions ?3, the reverse of this
            // method's argument order.
            q.bind(1, *userId).bind(2, statusFilter).bind(3, actionFilter).bind(4, pageLimit).bind(5, pageOffset);
            return readJobDetailsWithStatus(q);
        });
}

QCoro::Task<qint64> TaskDao::getTaskListCount(QList<JobAction> actions, QList<TaskletStatus> statuses)
{
    // The filters are built as in getTaskList, so that a total fits the pages requested with the
    // same arguments.
    const std::optional<QString> statusFilter = filterList(codes(statuses));
    const std::optional<QString> actionFilter = filterList(indexes(actions));
    return m_db.connection().transaction([statusFilter, actionFilter](SqliteDatabase &db) -> qint64 {
        const std::optional<qint64> userId = currentUserId(db);
        if (!userId)
            return 0;
        SqliteQuery q = db.query(taskListCount);
        // Parameters 1 to 3 mean the same as in the page statement, since both are built on the
        // same macros; a count has no limit or offset to bind.
        q.bind(1, *userId).bind(2, statusFilter).bind(3, actionFilter);
        return count(q);
    });
}

QCoro::Task<QList<JobDetail>> TaskDao::getSubTasksByJobId(qint64 jobId, qint64 limit, qint64 offset,
                                                          QList<TaskletStatus> statuses)
{
    const std::optional<QString> statusFilter = filterList(codes(statuses));
    return m_db.connection().transaction([jobId, limit, offset, statusFilter](SqliteDatabase &db) {
        SqliteQuery q = db.query(subTasksPage);
        // Limit and offset are both required here: limit 50 with offset 100 gives the third page
        // of 50. The links' rowid order keeps the pages in the order in which appendTask wrote
        // them.
        q.bind(1, jobId).bind(2, statusFilter).bind(3, limit).bind(4, offset);
        // The status that follows the task and job columns is the aggregated one, so a listed
        // folder whose files are still running shows their smallest status instead of its own.
        return readJobDetailsWithStatus(q);
    });
}

QCoro::Task<qint64> TaskDao::getSubTasksCountByJobId(qint64 jobId, QList<TaskletStatus> statuses)
{
    // The default empty list turns the filter off, so all descendants are counted.
    const std::optional<QString> statusFilter = filterList(codes(statuses));
    return m_db.connection().transaction([jobId, statusFilter](SqliteDatabase &db) {
        SqliteQuery q = db.query(subTasksCount);
        q.bind(1, jobId).bind(2, statusFilter);
        return count(q);
    });
}

// The statement groups by action, so each element has only one of upload and download above 0.
// Three uploads with the statuses 0, 5 and 15 give 3, 0, 2, 1. When nobody is signed in there are
// no groups and the list is empty.
QCoro::Task<QList<TaskTotalStatus>> TaskDao::getTaskStatus()
{
    return m_db.connection().transaction([](SqliteDatabase &db) {
        QList<TaskTotalStatus> groups;
        SqliteQuery q = db.query(taskStatus);
        while (q.next()) {
            const SqliteRow row = q.row();
            groups << TaskTotalStatus{row.int64(0), row.int64(1), row.int64(2), row.int64(3)};
        }
        return groups;
    });
}

QCoro::Task<int> TaskDao::startJob(qint64 jobId, std::optional<DuplicateOperation> duplicate)
{
    JobCompanion values;
    values.mStatus = TaskletStatus::waiting;
    // An empty string is not null, so coalesce takes it and the error is cleared; an absent value
    // would keep the old text.
    values.errMsg = QString();
    // When no rule is given this stays absent, is bound as null and leaves every job in the
    // subtree its present rule.
    values.duplication = duplicate;
    return modifyJob(jobId, values);
}

QCoro::Task<int> TaskDao::pauseJob(qint64 jobId)
{
    JobCompanion values;
    values.mStatus = TaskletStatus::pause;
    // Clears an earlier error, so a pause by hand cannot be mistaken for one that a failed
    // transfer caused. The duplicate rule is not set and therefore kept.
    values.errMsg = QString();
    return modifyJob(jobId, values);
}

QCoro::Task<int> TaskDao::cancelJob(qint64 jobId)
{
    // Neither the error nor the duplicate rule is set, so both stay in the rows as they were.
    JobCompanion values;
    values.mStatus = TaskletStatus::cancel;
    return modifyJob(jobId, values);
}

// Only the fields the manual writes use: m_status, and err_msg and duplication when present.
QCoro::Task<int> TaskDao::modifyJob(qint64 jobId, JobCompanion values)
{
    // The three callers all set a status; waiting is the fallback for one that does not.
    const qint64 mStatus = JobStatusConverter::toSql(values.mStatus.value_or(TaskletStatus::waiting));
    const std::optional<QString> errMsg = values.errMsg;
    std::optional<qint64> duplication;
    if (values.duplication)
        duplication = storedIndex(*values.duplication);
    // The subtree statement does not test the present manual status. So startJob also resumes
    // cancelled jobs below the given one, which startAllJob leaves alone.
    return m_db.connection().transaction([jobId, mStatus, errMsg, duplication](SqliteDatabase &db) {
        // The result counts every row matched, including those that held the same values before,
        // as SQLite does for an UPDATE.
        return db.execute(modifySubtree, mStatus, errMsg, duplication, jobId);
    });
}

QCoro::Task<int> TaskDao::startAllJob(QList<JobAction> actions)
{
    // Writes the manual status alone: unlike startJob it leaves the jobs' error texts and
    // duplicate rules untouched.
    return modifyAllJob(actions, TaskletStatus::waiting);
}

QCoro::Task<int> TaskDao::pauseAllJob(QList<JobAction> actions)
{
    return modifyAllJob(actions, TaskletStatus::pause);
}

QCoro::Task<int> TaskDao::modifyAllJob(QList<JobAction> actions, TaskletStatus status)
{
    // Uses jsonList and not filterList, because the statement needs an array: here an empty list
    // means no action at all, not every action.
    const QString actionList = jsonList(indexes(actions));
    const qint64 code = JobStatusConverter::toSql(status);
    return m_db.connection().transaction(
        [actionList, code](SqliteDatabase &db) { return db.execute(modifyAllNotCancelled, code, actionList); });
}

// Does not go through modifyAllJob, whose statement skips the jobs already cancelled.
QCoro::Task<int> TaskDao::cancelAllJob(QList<JobAction> actions)
{
    const QString actionList = jsonList(indexes(actions));
    const qint64 code = JobStatusConverter::toSql(TaskletStatus::cancel);
    return m_db.connection().transaction(
        [actionList, code](SqliteDatabase &db) { return db.execute(modifyAll, code, actionList); });
}

QCoro::Task<> TaskDao::deleteJob(QList<qint64> jobIds)
{
    const QString ids = jsonList(jobIds);
    // One transaction for both deletes, so no reader sees a task whose jobs are already gone.
    return m_db.connection().transaction([ids](SqliteDatabase &db) {
        // With root 1, folder 5 in it and file 9 in that folder, deleting 5 removes 5 and 9 and
        // the task stays, as job 1 still points to it. Deleting 1 removes all three, and then the
        // task.
        db.execute(deleteJobsAndDescendants, ids);
        // Has to come second: only after the jobs are gone does a task show up as having none.
        db.execute(deleteTasksWithoutJobs);
    });
}
