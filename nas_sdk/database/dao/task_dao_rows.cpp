/*
 * Turns rows into job records, and lists of values into JSON text that a statement expands with
 * json_each. The record readers take the task's columns first and the job's directly behind them,
 * so a SELECT that feeds them must keep that order. A row whose stored value cannot be read is
 * logged and dropped, which costs that entry and not the whole result.
 */
#include "nas_sdk/database/dao/task_dao_rows.h"

#include "nas_sdk/database/table/stored_value_error.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/json.h"

namespace TaskDaoRows {

QString jsonList(const QList<qint64> &values)
{
    // An empty list must give "[]": json_each then yields no rows, so IN matches nothing and NOT
    // IN excludes nothing.
    Json list = Json::array();
    for (qint64 value : values)
        list.push_back(value);
    return QString::fromStdString(list.dump());
}

std::optional<QString> filterList(const QList<qint64> &values)
{
    if (values.isEmpty())
        return std::nullopt;
    return jsonList(values);
}

QList<qint64> codes(const QList<TaskletStatus> &statuses)
{
    QList<qint64> result;
    for (TaskletStatus status : statuses)
        result << JobStatusConverter::toSql(status);
    return result;
}

QList<qint64> indexes(const QList<JobAction> &actions)
{
    QList<qint64> result;
    for (JobAction action : actions)
        result << storedIndex(action);
    return result;
}

std::optional<JobDetail> readJobDetail(const SqliteRow &row)
{
    try {
        JobDetail detail;
        detail.task = TaskData::read(row, 0);
        detail.job = JobData::read(row, TaskData::columnCount);
        return detail;
    } catch (const StoredValueError &error) {
        // The id is taken from the raw row, as the exception may have come before the job was
        // read; this relies on id being the first job column.
        Log::e(QStringLiteral("TaskDao: skipped job ") + QString::number(row.int64(TaskData::columnCount))
               + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

QList<JobDetail> readJobDetails(SqliteQuery &query)
{
    QList<JobDetail> details;
    while (query.next()) {
        if (auto detail = readJobDetail(query.row()))
            details << std::move(*detail);
    }
    return details;
}

QList<JobDetail> readJobDetailsWithStatus(SqliteQuery &query)
{
    // Zero-based, so the sum of both column counts is the first column after the job's.
    constexpr int statusColumn = TaskData::columnCount + JobData::columnCount;
    QList<JobDetail> details;
    while (query.next()) {
        if (auto detail = readJobDetail(query.row())) {
            detail->status = query.row().int64(statusColumn);
            details << std::move(*detail);
        }
    }
    return details;
}

std::optional<qint64> currentUserId(SqliteDatabase &db)
{
    SqliteQuery q = db.query("SELECT id FROM user WHERE current = 1 LIMIT 1");
    if (!q.next())
        return std::nullopt;
    return q.row().int64(0);
}

std::optional<JobDetail> jobById(SqliteDatabase &db, qint64 jobId)
{
    SqliteQuery q = db.query("SELECT " NAS_JOB_DETAIL_COLUMNS
                             " FROM job INNER JOIN task ON task.id = job.task_id WHERE job.id = ?");
    q.bind(1, jobId);
    if (!q.next())
        return std::nullopt;
    return readJobDetail(q.row());
}

QList<JobReferenceData> parentReferences(SqliteDatabase &db, qint64 jobId)
{
    SqliteQuery q = db.query("SELECT parent, child, level FROM job_reference WHERE child = ?");
    q.bind(1, jobId);
    QList<JobReferenceData> references;
    while (q.next())
        references << JobReferenceData{q.row().int64(0), q.row().int64(1), q.row().int64(2)};
    return references;
}

qint64 secondsSinceEpoch(Clock::TimePoint time)
{
    // The cast drops the fraction: 1,999 ms gives 1 second.
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

} // namespace TaskDaoRows
