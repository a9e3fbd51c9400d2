/*
 * Reads task and job rows into records by column position and builds the partial records used to
 * insert new ones. Enumeration columns are checked on the way in and abort the read when out of
 * range, while status columns fall back to waiting. The text and JSON forms are left to
 * RecordForms.
 */
#include "nas_sdk/database/table/task_table.h"

#include "nas_sdk/database/table/record_forms.h"
#include "nas_sdk/database/table/stored_value_error.h"

#include <string>

namespace {

// The name serves only the error text: a stored 3 for DuplicateOperation throws "stored
// DuplicateOperation index out of range: 3".
template<typename Enum>
Enum readEnum(const SqliteRow &row, int column, const char *name)
{
    const qint64 index = row.int64(column);
    if (auto value = fromStoredIndex<Enum>(index))
        return *value;
    throw StoredValueError(std::string("stored ") + name + " index out of range: " + std::to_string(index));
}

// Does not throw, unlike readEnum: a job saved as sendFailed (3) comes back as waiting.
TaskletStatus readStatus(const SqliteRow &row, int column)
{
    return JobStatusConverter::fromSql(row.int64(column));
}

} // namespace

// Offsets follow NAS_TASK_COLUMNS. Through first, a joined row can hold a task behind other
// columns: after the 13 columns of a job, first = 13 puts id at 13 and duplication at 20.
TaskData TaskData::read(const SqliteRow &row, int first)
{
    TaskData task;
    task.id = row.int64(first);
    task.src = row.text(first + 1);
    task.dst = row.text(first + 2);
    task.uname = row.text(first + 3);
    task.type = readEnum<JobType>(row, first + 4, "JobType");
    task.action = readEnum<JobAction>(row, first + 5, "JobAction");
    task.userId = row.int64(first + 6);
    task.duplication = readEnum<DuplicateOperation>(row, first + 7, "DuplicateOperation");
    return task;
}

QString TaskData::toString() const
{
    return RecordForms::toString("TaskData", *this);
}

Json TaskData::toJson() const
{
    return RecordForms::toJson(*this);
}

// Offsets follow NAS_JOB_COLUMNS; the macro, these offsets and columnCount have to change
// together.
JobData JobData::read(const SqliteRow &row, int first)
{
    JobData job;
    job.id = row.int64(first);
    job.taskId = row.int64(first + 1);
    job.name = row.text(first + 2);
    job.isFile = row.int64(first + 3) != 0;
    job.duplication = readEnum<DuplicateOperation>(row, first + 4, "DuplicateOperation");
    job.updateTs = QDateTime::fromSecsSinceEpoch(row.int64(first + 5));
    job.iStatus = readStatus(row, first + 6);
    job.mStatus = readStatus(row, first + 7);
    job.rStatus = readStatus(row, first + 8);
    job.size = row.int64(first + 9);
    job.done = row.int64(first + 10);
    job.speed = row.int64(first + 11);
    job.errMsg = row.text(first + 12);
    return job;
}

QString JobData::toString() const
{
    return RecordForms::toString("JobData", *this);
}

Json JobData::toJson() const
{
    return RecordForms::toJson(*this);
}

QString JobReferenceData::toString() const
{
    return RecordForms::toString("JobReferenceData", *this);
}

Json JobReferenceData::toJson() const
{
    return RecordForms::toJson(*this);
}

// Required columns are plain parameters, so a caller cannot leave one out. An omitted uname or
// duplication stays absent instead of being given a value here.
TaskCompanion TaskCompanion::insert(QString src, QString dst, JobType type, JobAction action, qint64 userId,
                                    std::optional<QString> uname, std::optional<DuplicateOperation> duplication)
{
    TaskCompanion task;
    task.src = std::move(src);
    task.dst = std::move(dst);
    task.type = type;
    task.action = action;
    task.userId = userId;
    task.uname = std::move(uname);
    task.duplication = duplication;
    return task;
}

// The id, statuses, progress and timestamp stay absent. Folder expansion also omits taskId and
// hands the parent's id to appendTask separately.
JobCompanion JobCompanion::insert(bool isFile, QString name, qint64 size, std::optional<qint64> taskId,
                                  std::optional<DuplicateOperation> duplication)
{
    JobCompanion job;
    job.isFile = isFile;
    job.name = std::move(name);
    job.size = size;
    job.taskId = taskId;
    job.duplication = duplication;
    return job;
}
