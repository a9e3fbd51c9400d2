// TaskDao: what identifies the local files and folders of the transfers, kept
// with their jobs and tasks so that it outlives a restart of the client.
#include "nas_sdk/database/dao/task_dao.h"

#include "nas_sdk/database/dao/task_dao_rows.h"
#include "nas_sdk/database/shared_database.h"

using namespace TaskDaoRows;

namespace {

// madeFile reads these columns by position, so their order has to match the fields of MadeFile.
constexpr const char *selectMadeFile = "SELECT device, inode, owner, born_ns, size, modified_ns, changed_ns, "
                                       "shortest, longest FROM made_file WHERE job_id = ?";
// Only for a job still there and unfinished: an ended job's record is gone for good.
constexpr const char *writeMadeFile =
    "INSERT OR REPLACE INTO made_file "
    "(job_id, device, inode, owner, born_ns, size, modified_ns, changed_ns, shortest, longest) "
    "SELECT id, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10 FROM job WHERE id = ?1 AND r_status <= 8";
// Deleting a record that does not exist changes nothing, so forgetting twice does no harm.
constexpr const char *deleteMadeFile = "DELETE FROM made_file WHERE job_id = ?";
// The first folder stored for a task wins and later ones are ignored. Selecting the id from task
// means that nothing is stored for a task that is gone.
constexpr const char *keepFirstPickedFolder = "INSERT OR IGNORE INTO picked_folder (task_id, device, inode, born_ns) "
                                              "SELECT id, ?2, ?3, ?4 FROM task WHERE id = ?1";
constexpr const char *selectPickedFolder = "SELECT device, inode, born_ns FROM picked_folder WHERE task_id = ?";

} // namespace

void TaskDaoRows::keepPickedFolder(SqliteDatabase &db, qint64 taskId, const FolderIdentity &folder)
{
    // SQLite integers are signed, so the unsigned numbers are stored with the same bits. An inode
    // of 2^63 + 1 is stored as a negative number and comes back unchanged when pickedFolder casts
    // it.
    db.execute(keepFirstPickedFolder, taskId, qint64(folder.device), qint64(folder.inode), folder.bornNs);
}

QCoro::Task<std::optional<MadeFile>> TaskDao::madeFile(qint64 jobId)
{
    return m_db.connection().transaction([jobId](SqliteDatabase &db) -> std::optional<MadeFile> {
        SqliteQuery q = db.query(selectMadeFile);
        q.bind(1, jobId);
        if (!q.next())
            return std::nullopt;
        const SqliteRow row = q.row();
        // Filled by position: the casts undo those made in recordMadeFile, and the last six values
        // were signed from the start.
        return MadeFile{quint64(row.int64(0)), quint64(row.int64(1)), uid_t(row.int64(2)),
                        row.int64(3),          row.int64(4),          row.int64(5),
                        row.int64(6),          row.int64(7),          row.int64(8)};
    });
}

QCoro::Task<> TaskDao::recordMadeFile(qint64 jobId, MadeFile file)
{
    return m_db.connection().transaction([jobId, file](SqliteDatabase &db) {
        // The job id is ?1 and selects the row to write for. If the job is gone or ended, the
        // inner SELECT is empty and the call completes without storing anything.
        db.execute(writeMadeFile, jobId, qint64(file.device), qint64(file.inode), qint64(file.owner), file.bornNs,
                   file.size, file.modifiedNs, file.changedNs, file.shortest, file.longest);
    });
}

QCoro::Task<> TaskDao::forgetMadeFile(qint64 jobId)
{
    return m_db.connection().transaction([jobId](SqliteDatabase &db) { db.execute(deleteMadeFile, jobId); });
}

QCoro::Task<std::optional<FolderIdentity>> TaskDao::pickedFolder(qint64 taskId, std::optional<FolderIdentity> found)
{
    return m_db.connection().transaction([taskId, found](SqliteDatabase &db) -> std::optional<FolderIdentity> {
        // Stored first and read back afterwards, so the answer is what the store holds: with A
        // kept and B found, A is returned. When the task is gone, the result is absent even if a
        // folder was found.
        if (found)
            keepPickedFolder(db, taskId, *found);
        SqliteQuery q = db.query(selectPickedFolder);
        q.bind(1, taskId);
        if (!q.next())
            return std::nullopt;
        return FolderIdentity{quint64(q.row().int64(0)), quint64(q.row().int64(1)), q.row().int64(2)};
    });
}
