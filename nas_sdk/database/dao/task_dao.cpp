// TaskDao: task creation and the job tree.
#include "nas_sdk/database/dao/task_dao.h"

#include "nas_sdk/database/dao/task_dao_rows.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/task/job_names.h"
#include "nas_sdk/download/task/task_exception.h"

#include <stdexcept>

using namespace TaskDaoRows;

namespace {

// RETURNING hands back the stored row, so createTask learns the new id and the duplicate rule that
// was really stored without a second query.
constexpr const char *insertTask =
    "INSERT INTO task (src, dst, uname, type, action, user_id, duplication) VALUES (?, ?, ?, ?, ?, ?, ?) "
    "RETURNING " NAS_TASK_COLUMNS("task");
// Both createTask and appendTask bind these ten values by position, so a change in the column
// order must be made in both calls.
constexpr const char *insertJob =
    "INSERT INTO job (task_id, name, is_file, duplication, update_ts, i_status, m_status, size, done, err_msg) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// The level is the distance between the two jobs: 1 for a direct child, 2 for a grandchild.
constexpr const char *insertReference = "INSERT INTO job_reference (parent, child, level) VALUES (?, ?, ?)";
// Adds to the size instead of setting it, because an ancestor also counts what its other folders
// hold.
constexpr const char *growSize = "UPDATE job SET size = size + ? WHERE id = ?";
constexpr const char *finishExpansion = "UPDATE job SET size = ?, i_status = 15 WHERE id = ?";

// One listed child with its optional fields already resolved, so the insert loop has no absent
// values to handle.
struct Child
{
    QString name;
    bool isFile;
    qint64 size;
    qint64 iStatus;
    qint64 done;
    QString errMsg;
};

// The fields appendTask uses; a child without name, isFile or size refuses the whole call.
QList<Child> validChildren(const QList<JobCompanion> &children)
{
    QList<Child> valid;
    valid.reserve(children.size());
    for (const JobCompanion &child : children) {
        // All missing fields of one child are collected before the throw, so the message names
        // them together; the first incomplete child ends the check.
        QStringList missing;
        if (!child.name)
            missing << QStringLiteral("name");
        if (!child.isFile)
            missing << QStringLiteral("isFile");
        if (!child.size)
            missing << QStringLiteral("size");
        if (!missing.isEmpty())
            throw std::invalid_argument("JobCompanion lacks required fields: " + missing.join(u", ").toStdString());
        // An absent status becomes waiting, an absent done 0 and an absent error the empty string.
        valid << Child{*child.name,
                       *child.isFile,
                       *child.size,
                       JobStatusConverter::toSql(child.iStatus.value_or(TaskletStatus::waiting)),
                       child.done.value_or(0),
                       child.errMsg.value_or(QString())};
    }
    return valid;
}

// A root job stands for one chosen item: its name must not replace or leave the
// task's folders, and a download's becomes a local file name.
void checkRootNames(const QList<TaskCreate> &requests)
{
    for (const TaskCreate &request : requests) {
        // An absent action compares unequal to download and so gets the upload rule, which fits
        // createTask storing an absent action as upload.
        const bool download = request.taskCompanion.action == JobAction::download;
        if (!(download ? isLocalName(request.name) : isPlainName(request.name)))
            throw std::invalid_argument("TaskCreate name is not a single item name");
    }
}

} // namespace

TaskDao::TaskDao(SharedDatabase &db) : m_db(db), m_lastFlush(Clock::current()->now()) {}

TaskDao::~TaskDao() = default;

QCoro::Task<std::optional<qint64>> TaskDao::getUserId()
{
    // The lookup function itself serves as the transaction body.
    return m_db.connection().transaction(&currentUserId);
}

QCoro::Task<> TaskDao::createTask(QList<TaskCreate> requests)
{
    // Read once, so all root jobs of one call share the same update_ts. The transfer list then
    // orders them by task id, highest first: of tasks 7 and 8 created together, 8 is on top.
    const qint64 now = secondsSinceEpoch(Clock::current()->now());
    // The requests are captured by value because the body runs on the database worker, when this
    // function's parameters may be gone already.
    return m_db.connection().transaction([requests, now](SqliteDatabase &db) {
        // Checked before the first insert and before the user lookup, so a bad name is reported
        // even when nobody is signed in.
        checkRootNames(requests);
        const std::optional<qint64> userId = currentUserId(db);
        // Nothing written must not pass for a created task.
        if (!userId)
            throw TaskException(TaskError::needLogin);
        for (const TaskCreate &request : requests) {
            const TaskCompanion &task = request.taskCompanion;
            qint64 taskId = 0;
            qint64 duplication = 0;
            {
                // The inner block ends this statement's life before the job insert starts; only
                // the id and the duplicate rule leave it.
                SqliteQuery q = db.query(insertTask);
                q.bind(1, task.src.value_or(QString()))
                    .bind(2, task.dst.value_or(QString()))
                    .bind(3, task.uname.value_or(QString()))
                    .bind(4, storedIndex(task.type.value_or(JobType::normal)))
                    .bind(5, storedIndex(task.action.value_or(JobAction::upload)))
                    .bind(6, *userId)
                    .bind(7, storedIndex(task.duplication.value_or(DuplicateOperation::override)));
                if (!q.next())
                    continue;
                const TaskData inserted = TaskData::read(q.row());
                taskId = inserted.id;
                // Taken from the stored row rather than the request, so that the root job gets the
                // same rule as its task even when the request left it open and override was filled
                // in.
                duplication = storedIndex(inserted.duplication);
                q.run();
            }
            // The root job starts waiting (both status codes 0), with nothing done and no error.
            // It gets no job_reference row, since it has no parent.
            db.execute(insertJob, taskId, request.name, request.isFile, duplication, now, qint64(0), qint64(0),
                       request.size, qint64(0), QString());
            // Has to follow the task insert: the statement behind keepPickedFolder selects the
            // task's id from the task table and would store nothing before the row exists.
            if (request.pickedFolder)
                keepPickedFolder(db, taskId, *request.pickedFolder);
        }
    });
}

QCoro::Task<std::optional<JobDetail>> TaskDao::getJobById(qint64 jobId)
{
    return m_db.connection().transaction([jobId](SqliteDatabase &db) { return jobById(db, jobId); });
}

QCoro::Task<> TaskDao::appendTask(qint64 folderJobId, QList<JobCompanion> children)
{
    const qint64 now = secondsSinceEpoch(Clock::current()->now());
    return m_db.connection().transaction([folderJobId, children, now](SqliteDatabase &db) {
        // Runs before anything is read or written, so an incomplete child fails the call even when
        // the folder job is gone.
        const QList<Child> valid = validChildren(children);
        const std::optional<JobDetail> folder = jobById(db, folderJobId);
        if (!folder)
            return;
        // These are the links in which the folder is the child, one per ancestor. For a root job
        // the list is empty.
        const QList<JobReferenceData> ancestors = parentReferences(db, folderJobId);
        // Children inherit the folder's manual status and duplicate rule, so what is found below a
        // paused folder is paused as well. Their internal status is their own.
        const qint64 mStatus = JobStatusConverter::toSql(folder->job.mStatus);
        const qint64 duplication = storedIndex(folder->job.duplication);
        qint64 total = 0;
        std::vector<JobReferenceData> references;
        // Each child needs one link per ancestor and one to the folder itself: 3 children of a
        // folder with 2 ancestors make 9 links.
        references.reserve(size_t(valid.size()) * size_t(ancestors.size() + 1));
        for (const Child &child : valid) {
            total += child.size;
            db.execute(insertJob, folder->job.taskId, child.name, child.isFile, duplication, now, child.iStatus,
                       mStatus, child.size, child.done, child.errMsg);
            // Has to be read right after the job's own insert, as any later insert would replace
            // it. The links are therefore only collected here and written after the loop.
            const qint64 id = db.lastInsertRowId();
            // Say folder 5 lies directly in root 1 and the child gets id 9: the links are (1, 9,
            // 2) from the ancestor and (5, 9, 1) from the folder.
            for (const JobReferenceData &ancestor : ancestors)
                references.push_back({ancestor.parent, id, ancestor.level + 1});
            references.push_back({folderJobId, id, 1});
        }
        // Written in the order of the children, because getSubTasksByJobId pages by the rowid of
        // these links.
        for (const JobReferenceData &reference : references)
            db.execute(insertReference, reference.parent, reference.child, reference.level);
        // If the children hold 30 and 12 bytes, every ancestor grows by 42, while the folder
        // itself is set to 42 below.
        for (const JobReferenceData &ancestor : ancestors)
            db.execute(growSize, total, ancestor.parent);
        // Also runs for an empty list: an empty folder gets size 0 and counts as listed, so it
        // does not keep its task unfinished.
        db.execute(finishExpansion, total, folderJobId);
    });
}
