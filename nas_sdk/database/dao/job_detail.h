// The values that the task DAO takes and gives beside the table rows: a task
// creation request, a job with its task, and the transfer list's counters.
#pragma once

#include "nas_sdk/database/table/task_table.h"
#include "nas_sdk/download/task/local_identity.h"
#include "nas_sdk/download/task/task_error.h"

#include <optional>

// One upload or download that the file browser asks for.
class TaskCreate
{
public:
    struct Fields
    {
        JobAction action;
        QString dst;
        DuplicateOperation duplication;
        bool isFile;
        QString name;
        qint64 size;
        QString src;
        std::optional<QString> uname;
        // The identity of the folder the user picked, taken when it was picked.
        std::optional<FolderIdentity> pickedFolder = std::nullopt;
    };
    // TaskCreate({.action = JobAction::upload, .dst = ..., ...})
    explicit TaskCreate(Fields fields);

    // The task row: type normal, user_id a placeholder that task creation replaces.
    TaskCompanion taskCompanion;
    // The root job: the chosen file or folder itself.
    QString name;
    bool isFile;
    qint64 size;
    std::optional<FolderIdentity> pickedFolder;
};

// A job row with its task row; `status` is the task's aggregated status where a
// transfer-list query fills it.
struct JobDetail
{
    JobData job;
    TaskData task;
    std::optional<qint64> status;

    qint64 id() const { return job.id; }
    bool isFile() const { return job.isFile; }
    QString uname() const { return task.uname; }
    // The job's source and destination, from the task's two folders and the job's relative name.
    QString src() const;
    QString dst() const;
    // A file's own effective status; a folder's aggregated one (waiting when absent).
    TaskletStatus rStatus() const;
    TaskError error() const { return TaskError::from(job.errMsg); }
    // The transfer stopped because the target exists and nobody chose what to do.
    bool needConfirm() const { return error() == TaskError::targetExists; }

    bool operator==(const JobDetail &) const = default;
};

// Per-action counters of the transfer list.
struct TaskTotalStatus
{
    qint64 upload = 0;
    qint64 download = 0;
    qint64 running = 0;  // unfinished tasks
    qint64 complete = 0; // finished tasks

    bool operator==(const TaskTotalStatus &) const = default;
};
