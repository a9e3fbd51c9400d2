// Statements and row helpers shared by the TaskDao source files. They run on the
// database worker, inside the transaction of the calling operation.
#pragma once

#include "nas_sdk/database/dao/job_detail.h"
#include "nas_sdk/database/sqlite_database.h"
#include "nas_sdk/download/task/local_identity.h"
#include "nas_sdk/util/clock.h"

#include <QList>

#include <optional>

namespace TaskDaoRows {

// Task then job columns, read by readJobDetail.
#define NAS_JOB_DETAIL_COLUMNS NAS_TASK_COLUMNS("task") ", " NAS_JOB_COLUMNS("job")

// A JSON array of the values, bound to "IN (SELECT value FROM json_each(?))";
// null for an empty list where the statement reads null as "no filter".
QString jsonList(const QList<qint64> &values);
std::optional<QString> filterList(const QList<qint64> &values);
QList<qint64> codes(const QList<TaskletStatus> &statuses);
QList<qint64> indexes(const QList<JobAction> &actions);

// Reads a JobDetail from NAS_JOB_DETAIL_COLUMNS at column 0. A row with an
// unknown stored enumeration is logged and read as absent.
std::optional<JobDetail> readJobDetail(const SqliteRow &row);
// Every row of the query as JobDetails, skipping unreadable rows.
QList<JobDetail> readJobDetails(SqliteQuery &query);
// The same, each with its status read from the column after the job's.
QList<JobDetail> readJobDetailsWithStatus(SqliteQuery &query);

std::optional<qint64> currentUserId(SqliteDatabase &db);
std::optional<JobDetail> jobById(SqliteDatabase &db, qint64 jobId);
// The job's ancestors with their distances (none for a root job).
QList<JobReferenceData> parentReferences(SqliteDatabase &db, qint64 jobId);

qint64 secondsSinceEpoch(Clock::TimePoint time);

// Keeps `folder` as the picked folder of the task, unless one is kept already.
void keepPickedFolder(SqliteDatabase &db, qint64 taskId, const FolderIdentity &folder);

} // namespace TaskDaoRows
