// Rows of the task, job and job_reference tables, and the partial records that
// callers hand to the task store to create tasks and expand folders.
#pragma once

#include "nas_sdk/database/sqlite_database.h"
#include "nas_sdk/database/table/job_enums.h"
#include "nas_sdk/database/table/tasklet_status.h"
#include "nas_sdk/struct/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Column lists in table order, for SELECTs that read whole rows through read().
#define NAS_TASK_COLUMNS(t) \
    t ".id, " t ".src, " t ".dst, " t ".uname, " t ".type, " t ".action, " t ".user_id, " t ".duplication"
#define NAS_JOB_COLUMNS(j)                                                                                     \
    j ".id, " j ".task_id, " j ".name, " j ".is_file, " j ".duplication, " j ".update_ts, " j ".i_status, " j \
    ".m_status, " j ".r_status, " j ".size, " j ".done, " j ".speed, " j ".err_msg"

struct TaskData
{
    qint64 id = 0;
    QString src;
    QString dst;
    QString uname;
    JobType type = JobType::normal;
    JobAction action = JobAction::upload;
    qint64 userId = 0;
    DuplicateOperation duplication = DuplicateOperation::override;

    static constexpr int columnCount = 8;
    // Reads NAS_TASK_COLUMNS from column `first` on; throws StoredValueError for an unknown enumeration index.
    static TaskData read(const SqliteRow &row, int first = 0);

    bool operator==(const TaskData &) const = default;
    QString toString() const;
    Json toJson() const;

    template<typename F>
    void forEachField(F &&f) const
    {
        f("id", id);
        f("src", src);
        f("dst", dst);
        f("uname", uname);
        f("type", type);
        f("action", action);
        f("userId", userId);
        f("duplication", duplication);
    }
};

struct JobData
{
    qint64 id = 0;
    qint64 taskId = 0;
    QString name;
    bool isFile = false;
    DuplicateOperation duplication = DuplicateOperation::override;
    QDateTime updateTs; // whole seconds
    TaskletStatus iStatus = TaskletStatus::waiting;
    TaskletStatus mStatus = TaskletStatus::waiting;
    TaskletStatus rStatus = TaskletStatus::waiting;
    qint64 size = 0;
    qint64 done = 0;
    qint64 speed = 0;
    QString errMsg;

    static constexpr int columnCount = 13;
    // Reads NAS_JOB_COLUMNS from column `first` on; throws StoredValueError for an unknown enumeration index.
    static JobData read(const SqliteRow &row, int first = 0);

    bool operator==(const JobData &) const = default;
    QString toString() const;
    Json toJson() const;

    template<typename F>
    void forEachField(F &&f) const
    {
        f("id", id);
        f("taskId", taskId);
        f("name", name);
        f("isFile", isFile);
        f("duplication", duplication);
        f("updateTs", updateTs);
        f("iStatus", iStatus);
        f("mStatus", mStatus);
        f("rStatus", rStatus);
        f("size", size);
        f("done", done);
        f("speed", speed);
        f("errMsg", errMsg);
    }
};

struct JobReferenceData
{
    qint64 parent = 0;
    qint64 child = 0;
    qint64 level = 0;

    bool operator==(const JobReferenceData &) const = default;
    QString toString() const;
    Json toJson() const;

    template<typename F>
    void forEachField(F &&f) const
    {
        f("parent", parent);
        f("child", child);
        f("level", level);
    }
};

// The task row a request inserts; id and user_id are filled in by the task store.
struct TaskCompanion
{
    std::optional<qint64> id;
    std::optional<QString> src;
    std::optional<QString> dst;
    std::optional<QString> uname;
    std::optional<JobType> type;
    std::optional<JobAction> action;
    std::optional<qint64> userId;
    std::optional<DuplicateOperation> duplication;

    static TaskCompanion insert(QString src, QString dst, JobType type, JobAction action, qint64 userId,
                                std::optional<QString> uname = std::nullopt,
                                std::optional<DuplicateOperation> duplication = std::nullopt);
};

// A job row in part. TaskDao::appendTask reads name, isFile and size (required)
// and, when present, iStatus, done and errMsg of each child.
struct JobCompanion
{
    std::optional<qint64> id;
    std::optional<qint64> taskId;
    std::optional<QString> name;
    std::optional<bool> isFile;
    std::optional<DuplicateOperation> duplication;
    std::optional<QDateTime> updateTs;
    std::optional<TaskletStatus> iStatus;
    std::optional<TaskletStatus> mStatus;
    std::optional<qint64> size;
    std::optional<qint64> done;
    std::optional<qint64> speed;
    std::optional<QString> errMsg;

    static JobCompanion insert(bool isFile, QString name, qint64 size, std::optional<qint64> taskId = std::nullopt,
                               std::optional<DuplicateOperation> duplication = std::nullopt);
};
