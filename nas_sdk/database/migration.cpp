#include "nas_sdk/database/migration.h"

#include "nas_sdk/database/schema.h"

#include <string>

namespace TaskStoreMigration {
namespace {

void createAll(SqliteDatabase &db)
{
    for (const auto &entity : TaskStoreSchema::liveEntities())
        db.executeScript(entity.createSql);
}

// Version 1 to 2: the job tables are rebuilt in their present form; their rows are dropped.
int stepFrom1(SqliteDatabase &db)
{
    db.executeScript(TaskStoreSchema::Schema2::task);
    db.executeScript("DROP INDEX IF EXISTS \"children\"");
    db.executeScript("DROP INDEX IF EXISTS \"parents\"");
    db.executeScript("DROP TABLE IF EXISTS \"job_reference\"");
    db.executeScript(TaskStoreSchema::Schema2::jobReference);
    db.executeScript("DROP INDEX IF EXISTS \"uploadFolderListIndex\"");
    db.executeScript("DROP TABLE IF EXISTS \"job\"");
    db.executeScript(TaskStoreSchema::Schema2::job);
    db.executeScript(TaskStoreSchema::Schema2::isFileIndex);
    db.executeScript(TaskStoreSchema::Schema2::actionIndex);
    return 2;
}

// Version 2 to 3: backup loses its running column; the index on it goes first.
int stepFrom2(SqliteDatabase &db)
{
    db.executeScript("DROP INDEX IF EXISTS \"backupStatus\"");
    db.executeScript("ALTER TABLE \"backup\" DROP COLUMN \"running\"");
    db.executeScript(TaskStoreSchema::Schema3::statusIndex);
    return 3;
}

// Version 3 to 4: what identifies the files that download jobs made and the
// folders picked for upload is kept with the jobs and tasks.
int stepFrom3(SqliteDatabase &db)
{
    db.executeScript(TaskStoreSchema::Schema4::madeFile);
    db.executeScript(TaskStoreSchema::Schema4::pickedFolder);
    db.executeScript(TaskStoreSchema::Schema4::madeFileForgotten);
    return 4;
}

// Version 4 to 5: the birth times of the made files and picked folders, and
// the sizes a change of a made file under way may leave; the rows stay, as
// records taken without a birth time and with no change under way.
int stepFrom4(SqliteDatabase &db)
{
    for (const char *column : TaskStoreSchema::Schema5::madeFileColumns)
        db.executeScript(("ALTER TABLE \"made_file\" ADD COLUMN " + std::string(column)).c_str());
    for (const char *column : TaskStoreSchema::Schema5::pickedFolderColumns)
        db.executeScript(("ALTER TABLE \"picked_folder\" ADD COLUMN " + std::string(column)).c_str());
    return 5;
}

// The version a step or the creation produced, written in the same transaction.
std::string userVersionStatement(int version)
{
    return "PRAGMA user_version = " + std::to_string(version);
}

int runStep(SqliteDatabase &db, int from)
{
    switch (from) {
    case 1:
        return stepFrom1(db);
    case 2:
        return stepFrom2(db);
    case 3:
        return stepFrom3(db);
    case 4:
        return stepFrom4(db);
    }
    db.raise(SqliteError(SQLITE_ERROR, "Unknown migration from " + std::to_string(from)));
}

} // namespace

int prepareConnection(SqliteDatabase &db)
{
    int version = 0;
    {
        SqliteQuery q = db.query("PRAGMA user_version");
        if (q.next())
            version = int(q.row().int64(0));
    }
    if (version > TaskStoreSchema::version) {
        db.raise(SqliteError(SQLITE_ERROR,
                             "The task database has schema version " + std::to_string(version)
                                 + ", newer than version " + std::to_string(TaskStoreSchema::version)
                                 + " that this client reads; the file is left as it is"));
    }
    db.query("PRAGMA journal_mode = WAL").run();
    db.executeScript("PRAGMA synchronous = NORMAL");
    // The transfer list reads one job per task; with 100,000 jobs those pages do
    // not fit SQLite's default 2 MB cache.
    db.executeScript("PRAGMA cache_size = -16384");
    return version;
}

void migrate(SqliteDatabase &db, int storedVersion)
{
    if (storedVersion == 0) {
        SqliteTransaction transaction(db, SqliteTransaction::Mode::Immediate);
        createAll(db);
        db.executeScript(userVersionStatement(TaskStoreSchema::version).c_str());
        transaction.commit();
    }
    for (int version = storedVersion; version != 0 && version < TaskStoreSchema::version;) {
        SqliteTransaction transaction(db, SqliteTransaction::Mode::Immediate);
        const int next = runStep(db, version);
        db.executeScript(userVersionStatement(next).c_str());
        transaction.commit();
        version = next;
    }
    {
        SqliteTransaction transaction(db, SqliteTransaction::Mode::Immediate);
        for (const auto &index : TaskStoreSchema::extraIndexes())
            db.executeScript(index.createSql);
        transaction.commit();
    }
    db.executeScript("PRAGMA foreign_keys = ON");
    db.takeChangedTables();
}

} // namespace TaskStoreMigration
