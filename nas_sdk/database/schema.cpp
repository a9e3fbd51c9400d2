#include "nas_sdk/database/schema.h"

namespace TaskStoreSchema {
namespace {

const char *const userTable =
    "CREATE TABLE IF NOT EXISTS \"user\" ("
    "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "\"uniq_nas_sn_uname_create_time\" TEXT NOT NULL, "
    "\"current\" INTEGER NOT NULL CHECK (\"current\" IN (0, 1)), "
    "\"config\" INTEGER NOT NULL DEFAULT 0, "
    "\"user_info\" TEXT NOT NULL, "
    "UNIQUE(uniq_nas_sn_uname_create_time))";

const char *const taskTable =
    "CREATE TABLE IF NOT EXISTS \"task\" ("
    "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "\"src\" TEXT NOT NULL, "
    "\"dst\" TEXT NOT NULL, "
    "\"uname\" TEXT NOT NULL DEFAULT '', "
    "\"type\" INTEGER NOT NULL, "
    "\"action\" INTEGER NOT NULL, "
    "\"user_id\" INTEGER NOT NULL REFERENCES user (id) ON DELETE CASCADE, "
    "\"duplication\" INTEGER NOT NULL)";

const char *const jobTable =
    "CREATE TABLE IF NOT EXISTS \"job\" ("
    "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "\"task_id\" INTEGER NOT NULL DEFAULT 0 REFERENCES task (id) ON DELETE CASCADE, "
    "\"name\" TEXT NOT NULL, "
    "\"is_file\" INTEGER NOT NULL CHECK (\"is_file\" IN (0, 1)), "
    "\"duplication\" INTEGER NOT NULL, "
    "\"update_ts\" INTEGER NOT NULL, "
    "\"i_status\" INTEGER NOT NULL, "
    "\"m_status\" INTEGER NOT NULL, "
    "\"r_status\" INTEGER NOT NULL GENERATED ALWAYS AS (max(i_status, m_status)) VIRTUAL, "
    "\"size\" INTEGER NOT NULL, "
    "\"done\" INTEGER NOT NULL DEFAULT 0, "
    "\"speed\" INTEGER NOT NULL DEFAULT 0, "
    "\"err_msg\" TEXT NOT NULL DEFAULT '')";

const char *const jobReferenceTable =
    "CREATE TABLE IF NOT EXISTS \"job_reference\" ("
    "\"parent\" INTEGER NOT NULL REFERENCES job (id) ON DELETE CASCADE, "
    "\"child\" INTEGER NOT NULL REFERENCES job (id) ON DELETE CASCADE, "
    "\"level\" INTEGER NOT NULL)";

const char *const backupTable =
    "CREATE TABLE IF NOT EXISTS \"backup\" ("
    "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "\"user_id\" INTEGER NOT NULL, "
    "\"asset_id\" TEXT NOT NULL, "
    "\"is_live_photo\" INTEGER NOT NULL CHECK (\"is_live_photo\" IN (0, 1)), "
    "\"dst\" TEXT NOT NULL, "
    "\"update_ts\" INTEGER NOT NULL, "
    "\"status\" INTEGER NOT NULL, "
    "\"size\" INTEGER NOT NULL, "
    "\"done\" INTEGER NOT NULL DEFAULT 0, "
    "\"speed\" INTEGER NOT NULL DEFAULT 0, "
    "\"err_msg\" TEXT NOT NULL DEFAULT '', "
    "\"progress\" REAL NOT NULL DEFAULT 0.0, "
    "\"percent\" TEXT NOT NULL DEFAULT '0.00', "
    "UNIQUE(user_id, asset_id))";

const char *const serverTable =
    "CREATE TABLE IF NOT EXISTS \"server\" ("
    "\"user_id\" INTEGER NOT NULL, "
    "\"address\" TEXT NOT NULL, "
    "\"priority\" INTEGER NOT NULL, "
    "\"update_ts\" INTEGER NOT NULL DEFAULT 0, "
    "PRIMARY KEY(user_id, address))";

// What identifies a local file that a download job made, on a file system that
// reports it under another owner: its device and inode, the owner reported
// then, and the size and times the writer left it with, which a file put at
// the name later cannot match. Kept only while the job can still resume.
#define MADE_FILE_COLUMNS_4 \
    "\"job_id\" INTEGER NOT NULL PRIMARY KEY REFERENCES job (id) ON DELETE CASCADE, " \
    "\"device\" INTEGER NOT NULL, " \
    "\"inode\" INTEGER NOT NULL, " \
    "\"owner\" INTEGER NOT NULL, " \
    "\"size\" INTEGER NOT NULL, " \
    "\"modified_ns\" INTEGER NOT NULL, " \
    "\"changed_ns\" INTEGER NOT NULL"
// Since version 5 also its birth time (0: none given), and the sizes that a
// change of the writer's under way may leave it with (equal: none under way).
#define MADE_FILE_BORN "\"born_ns\" INTEGER NOT NULL DEFAULT 0"
#define MADE_FILE_SHORTEST "\"shortest\" INTEGER NOT NULL DEFAULT 0"
#define MADE_FILE_LONGEST "\"longest\" INTEGER NOT NULL DEFAULT 0"
const char *const madeFileTable4 = "CREATE TABLE IF NOT EXISTS \"made_file\" (" MADE_FILE_COLUMNS_4 ")";
const char *const madeFileTable = "CREATE TABLE IF NOT EXISTS \"made_file\" (" MADE_FILE_COLUMNS_4
                                  ", " MADE_FILE_BORN ", " MADE_FILE_SHORTEST ", " MADE_FILE_LONGEST ")";

// The device and inode of the folder that the user picked for a folder upload,
// taken when it was picked; since version 5 also its birth time (0: none given).
#define PICKED_FOLDER_COLUMNS_4 \
    "\"task_id\" INTEGER NOT NULL PRIMARY KEY REFERENCES task (id) ON DELETE CASCADE, " \
    "\"device\" INTEGER NOT NULL, " \
    "\"inode\" INTEGER NOT NULL"
#define PICKED_FOLDER_BORN "\"born_ns\" INTEGER NOT NULL DEFAULT 0"
const char *const pickedFolderTable4 = "CREATE TABLE IF NOT EXISTS \"picked_folder\" (" PICKED_FOLDER_COLUMNS_4 ")";
const char *const pickedFolderTable =
    "CREATE TABLE IF NOT EXISTS \"picked_folder\" (" PICKED_FOLDER_COLUMNS_4 ", " PICKED_FOLDER_BORN ")";

// A job that ends (complete or cancelled) resumes no more: what identified its
// file is forgotten.
const char *const madeFileForgottenTrigger =
    "CREATE TRIGGER made_file_forgotten AFTER UPDATE OF i_status, m_status ON job "
    "WHEN NEW.r_status > 8 BEGIN DELETE FROM made_file WHERE job_id = NEW.id; END";

const char *const actionIndex = "CREATE INDEX \"action\" ON task (\"action\")";
const char *const isFileIndex = "CREATE INDEX is_file ON job (is_file)";
const char *const statusIndex = "CREATE INDEX iStatus ON backup (status)";
const char *const serverUpdateTsIndex = "CREATE INDEX serverUpdateTs ON server (update_ts)";

} // namespace

const std::vector<Entity> &liveEntities()
{
    static const std::vector<Entity> entities = {
        {"user", userTable},
        {"task", taskTable},
        {"job", jobTable},
        {"job_reference", jobReferenceTable},
        {"backup", backupTable},
        {"server", serverTable},
        {"made_file", madeFileTable},
        {"picked_folder", pickedFolderTable},
        {"action", actionIndex},
        {"is_file", isFileIndex},
        {"iStatus", statusIndex},
        {"serverUpdateTs", serverUpdateTsIndex},
        {"made_file_forgotten", madeFileForgottenTrigger},
    };
    return entities;
}

const std::vector<Entity> &extraIndexes()
{
    static const std::vector<Entity> indexes = {
        {"job_task_id", "CREATE INDEX IF NOT EXISTS job_task_id ON job (task_id)"},
        {"job_task_status", "CREATE INDEX IF NOT EXISTS job_task_status ON job (task_id, r_status)"},
        {"job_reference_parent", "CREATE INDEX IF NOT EXISTS job_reference_parent ON job_reference (parent)"},
        {"job_reference_child", "CREATE INDEX IF NOT EXISTS job_reference_child ON job_reference (child)"},
        {"task_user_id", "CREATE INDEX IF NOT EXISTS task_user_id ON task (user_id)"},
    };
    return indexes;
}

// The task, job and job_reference tables have kept their form since version 2.
namespace Schema2 {
const char *const task = taskTable;
const char *const job = jobTable;
const char *const jobReference = jobReferenceTable;
const char *const isFileIndex = TaskStoreSchema::isFileIndex;
const char *const actionIndex = TaskStoreSchema::actionIndex;
} // namespace Schema2

namespace Schema3 {
const char *const statusIndex = TaskStoreSchema::statusIndex;
} // namespace Schema3

namespace Schema4 {
const char *const madeFile = madeFileTable4;
const char *const pickedFolder = pickedFolderTable4;
const char *const madeFileForgotten = madeFileForgottenTrigger;
} // namespace Schema4

namespace Schema5 {
const char *const madeFileColumns[] = {MADE_FILE_BORN, MADE_FILE_SHORTEST, MADE_FILE_LONGEST};
const char *const pickedFolderColumns[] = {PICKED_FOLDER_BORN};
} // namespace Schema5

} // namespace TaskStoreSchema
