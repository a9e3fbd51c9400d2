// The task database file: schema of a new file, upgrades of older files, and
// files that cannot be used.
#include "foreign_local_name.h"
#include "task_store_test_support.h"

#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/schema.h"
#include "qstring_printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// An unreadable resource comes back as a null string, so a missing schema text fails the
// comparison with schemaText() instead of stopping the run.
QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The schema as "type|name|sql" lines, sorted, without SQLite's own entries.
QString schemaText(SqliteDatabase &db)
{
    // The CREATE text itself is compared, so a table that an upgrade builds or alters has to end
    // with the same wording as in a new file. Each line ends with a newline, the last one
    // included, and the stored text has to match that.
    QString text;
    // Sorting by type and name makes the text independent of creation order, which differs between
    // a new file and an upgraded one. The entries SQLite makes for itself are left out.
    SqliteQuery q = db.query("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
                             "ORDER BY type, name");
    while (q.next())
        text += q.row().text(0) + u'|' + q.row().text(1) + u'|' + q.row().text(2) + u'\n';
    return text;
}

// The copy lies in the caller's temporary folder, so that folder object has to outlive each use of
// the returned path.
QString copyFixture(const QTemporaryDir &dir, const QString &resource)
{
    const QString path = dir.filePath(QStringLiteral("db.sqlite"));
    QFile::copy(resource, path);
    // QFile::copy carries the permissions over, and Qt resources are read-only. Without this,
    // neither the preparing script nor the upgrade could write to the copy.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Statements on a file opened outside the task store.
qint64 rawScalar(const QString &path, const char *statement)
{
    SqliteDatabase db(path);
    SqliteQuery q = db.query(statement);
    return q.next() ? q.row().int64(0) : -1;
}

// Takes several statements separated by semicolons. The connection is closed on return, so the
// store that opens the file next finds no other connection to it.
void rawExecute(const QString &path, const char *statement)
{
    SqliteDatabase db(path);
    db.executeScript(statement);
}

// Opening happens at the first statement.
void open(LocalTaskStore &store)
{
    // The empty statement block is enough to force the opening, and whatever opening throws comes
    // out of this call. Tests that expect a failure therefore wrap open() itself.
    store.sql([](SqliteDatabase &) {});
}

} // namespace

TEST(TaskStoreSchemaTest, NewFileHasTheSchemaOfVersion5)
{
    LocalTaskStore store;
    open(store);
    const QString schema = store.sql([](SqliteDatabase &db) { return schemaText(db); });
    // The same text is the target of the upgrade tests below, so a schema change has to produce
    // one result by both routes.
    EXPECT_EQ(schema, readResource(QStringLiteral(":/task_store/schema_v5.txt")));
    EXPECT_EQ(store.scalar("PRAGMA user_version"), 5);
    // SQLite keeps this setting per connection and not in the file. The cascading deletes tested
    // further down do nothing without it.
    EXPECT_EQ(store.scalar("PRAGMA foreign_keys"), 1);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM server"), 0);
    // The journal mode is text, so it is read from the row here instead of through scalar().
    EXPECT_EQ(store.sql([](SqliteDatabase &db) {
        SqliteQuery q = db.query("PRAGMA journal_mode");
        q.next();
        return q.row().text(0);
    }), QStringLiteral("wal"));
    EXPECT_TRUE(store.errors.empty());
}

TEST(TaskStoreSchemaTest, FileAndFolderAreTheOwnersAlone)
{
    QTemporaryDir dir;
    // The folder zantrix does not exist yet in the temporary folder, so opening has to create both
    // it and the file.
    const QString path = dir.filePath(QStringLiteral("zantrix/db.sqlite"));
    LocalTaskStore store(path);
    open(store);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    // The -wal file is there because the store still has the database open; SQLite normally
    // removes it when the last connection closes. The third entry is the folder itself.
    for (const QString &file : {path, path + QStringLiteral("-wal"), QFileInfo(path).absolutePath()}) {
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_FALSE(QFileInfo(file).permissions() & others) << file.toStdString();
        EXPECT_TRUE(QFileInfo(file).permissions() & QFile::ReadOwner) << file.toStdString();
    }
}

// One starting state for the upgrade test: a fixture, an optional script that changes the copy,
// and what has to be left afterwards.
struct UpgradeCase
{
    const char *name;
    const char *fixture;
    const char *prepare; // run on the copy before opening
    // The test derives the other tables from this number: 0 means no tasks and no references
    // either, while a non-zero count goes with one task and two references.
    qint64 jobs;          // job rows left after the upgrade
    bool localFiles = false; // a made file and a picked folder are on record
    // GoogleTest prints the case by its name through this function; otherwise a failure would show
    // the raw bytes of the struct.
    friend void PrintTo(const UpgradeCase &c, std::ostream *out) { *out << c.name; }
};

class TaskStoreUpgradeTest : public ::testing::TestWithParam<UpgradeCase>
{
};

// Turns a version-2 copy into a version-4 one. SQLite refuses to drop a column that an index still
// uses, so the index goes first. The rows have the seven and three columns of version 4, and the
// checks in the test look for exactly these values: job 3 with device 1, inode 2 and size 20, and
// task 1 with inode 7.
const std::string version4WithLocalFilesScript =
    std::string("DROP INDEX backupStatus; ALTER TABLE backup DROP COLUMN running; "
                "CREATE INDEX iStatus ON backup (status); ")
    + TaskStoreSchema::Schema4::madeFile + "; " + TaskStoreSchema::Schema4::pickedFolder + "; "
    + TaskStoreSchema::Schema4::madeFileForgotten
    + "; INSERT INTO made_file VALUES (3, 1, 2, 65534, 20, 5, 6); INSERT INTO picked_folder VALUES (1, 1, 7); "
      "PRAGMA user_version = 4";
// Points into the string above, which has to stay defined before it and unchanged for the whole
// run. Within one source file such objects are initialised from top to bottom, so the suite
// further down receives a valid pointer.
const char *const version4WithLocalFiles = version4WithLocalFilesScript.c_str();

TEST_P(TaskStoreUpgradeTest, EndsAtVersion5KeepingTheRowsItShould)
{
    const UpgradeCase &c = GetParam();
    QTemporaryDir dir;
    // Each case works on its own copy, since both the preparation and the upgrade change the file.
    const QString path = copyFixture(dir, QString::fromLatin1(c.fixture));
    if (c.prepare)
        rawExecute(path, c.prepare);

    LocalTaskStore store(path);
    open(store);
    EXPECT_TRUE(store.errors.empty());
    EXPECT_EQ(store.scalar("PRAGMA user_version"), 5);
    EXPECT_EQ(store.sql([](SqliteDatabase &db) { return schemaText(db); }),
              readResource(QStringLiteral(":/task_store/schema_v5.txt")));

    // user and backup rows keep every value (backup loses only running).
    EXPECT_EQ(store.scalar("SELECT count(*) FROM user WHERE (id = 1 AND current = 0 AND config = 4) "
                           "OR (id = 2 AND current = 1 AND user_info LIKE '%SN2%')"),
              2);
    // Each half of the condition names one row by its id, so 2 means that both rows still match in
    // full. A single changed value would bring the count down to 1.
    EXPECT_EQ(store.scalar("SELECT count(*) FROM backup WHERE (id = 1 AND status = 15 AND done = 1000 "
                           "AND percent = '100.00') OR (id = 2 AND user_id = 2 AND asset_id = 'asset-b' "
                           "AND is_live_photo = 1 AND update_ts = 1700000000500000 AND status = 8 AND size = 2000 "
                           "AND done = 500 AND speed = 7 AND err_msg = 'diskNoSpaceError' AND progress = 0.25)"),
              2);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM job"), c.jobs);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM job_reference"), c.jobs == 0 ? 0 : 2);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM task"), c.jobs == 0 ? 0 : 1);

    // The upgraded tables work: the generated status and the cascades.
    EXPECT_EQ(store.scalar("SELECT count(*) FROM job WHERE r_status = 8"), c.jobs == 0 ? 0 : 1);
    // The records of a made file and a picked folder keep every value, as
    // taken without a birth time and with no change of the file under way.
    EXPECT_EQ(store.scalar("SELECT count(*) FROM made_file WHERE job_id = 3 AND device = 1 AND inode = 2 "
                           "AND owner = 65534 AND size = 20 AND modified_ns = 5 AND changed_ns = 6 AND born_ns = 0 "
                           "AND shortest = longest"),
              c.localFiles ? 1 : 0);
    // Version 4 had no column for the birth time, so a record that comes from it reads 0 there.
    EXPECT_EQ(store.scalar("SELECT count(*) FROM picked_folder WHERE task_id = 1 AND device = 1 AND inode = 7 "
                           "AND born_ns = 0"),
              c.localFiles ? 1 : 0);
    // A made file and a picked folder are kept with their job and task, the
    // file only while its job has not ended.
    if (c.jobs != 0) {
        // The rows now have the ten and four columns of version 5. OR REPLACE lets the same
        // statements serve the version-4 case, where these records already exist, and the others,
        // where they do not.
        store.sql([](SqliteDatabase &db) {
            db.execute("INSERT OR REPLACE INTO made_file VALUES (3, 1, 2, 65534, 20, 5, 6, 9, 20, 20)");
            db.execute("INSERT OR REPLACE INTO picked_folder VALUES (1, 1, 7, 8)");
        });
        EXPECT_EQ(store.scalar("SELECT count(*) FROM made_file"), 1);
        // Code 10 is cancel, which ends the job although its row stays. The record of the made
        // file has to go at that moment, not when the job is deleted.
        store.sql([](SqliteDatabase &db) { db.execute("UPDATE job SET m_status = 10 WHERE id = 3"); });
        EXPECT_EQ(store.scalar("SELECT count(*) FROM made_file"), 0);
    }
    // The task belongs to user 2, so this one delete has to reach the jobs through the task and
    // take the picked folder with it.
    store.sql([](SqliteDatabase &db) { db.execute("DELETE FROM user WHERE id = 2"); });
    EXPECT_EQ(store.scalar("SELECT count(*) FROM job"), 0);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM picked_folder"), 0);
}

// The version-1 case ends with no jobs, while the later ones keep three. Versions 3 and 4 have no
// fixture of their own and are made from the version-2 file by script. The names become part of
// the test names, so they have to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, TaskStoreUpgradeTest,
    ::testing::Values(UpgradeCase{"version1", ":/task_store/v1.sqlite", nullptr, 0},
                      UpgradeCase{"version2", ":/task_store/v2.sqlite", nullptr, 3},
                      UpgradeCase{"version2WithoutBackupStatus", ":/task_store/v2.sqlite",
                                  "DROP INDEX backupStatus", 3},
                      // A version-3 file as that version's step leaves a version-2 one.
                      UpgradeCase{"version3", ":/task_store/v2.sqlite",
                                  "DROP INDEX backupStatus; ALTER TABLE backup DROP COLUMN running; "
                                  "CREATE INDEX iStatus ON backup (status); PRAGMA user_version = 3",
                                  3},
                      // A version-4 file as that version's step leaves a version-3 one,
                      // with a made file and a picked folder on record.
                      UpgradeCase{"version4", ":/task_store/v2.sqlite", version4WithLocalFiles, 3, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TaskStoreSchemaTest, FailedUpgradeStepLeavesTheOldVersion)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, QStringLiteral(":/task_store/v2.sqlite"));
    // A view on the column makes dropping it fail inside the step.
    rawExecute(path, "CREATE VIEW running_backups AS SELECT id FROM backup WHERE running = 1");
    {
        // The inner block closes this store before the file is read from outside.
        LocalTaskStore store(path);
        EXPECT_THROW(open(store), SqliteError);
        ASSERT_EQ(store.errors.size(), 1u);
        EXPECT_EQ(store.errors[0].primaryCode(), SQLITE_ERROR);
        // Remembered for the rest of the run, not retried.
        EXPECT_THROW(open(store), SqliteError);
        // The second attempt throws again but reports nothing new, so the listener hears of one
        // failure once.
        EXPECT_EQ(store.errors.size(), 1u);
    }
    // The old version, the index and the column are all still there, so the whole step was undone
    // and not just the statement that failed. The sum could not even be read if the column were
    // gone.
    EXPECT_EQ(rawScalar(path, "PRAGMA user_version"), 2);
    EXPECT_EQ(rawScalar(path, "SELECT count(*) FROM sqlite_master WHERE name = 'backupStatus'"), 1);
    EXPECT_EQ(rawScalar(path, "SELECT sum(running) FROM backup"), 1);

    rawExecute(path, "DROP VIEW running_backups");
    // The failure is remembered by the store object, so a new one is needed to try again. It then
    // runs through all the steps from version 2 to 5.
    LocalTaskStore again(path);
    open(again);
    EXPECT_EQ(again.scalar("PRAGMA user_version"), 5);
    EXPECT_EQ(again.scalar("SELECT count(*) FROM backup"), 2);
}

// A file whose version number the store has no way to handle, with a part of the message that has
// to say so.
struct UnusableCase
{
    const char *name;
    int userVersion;
    const char *message;
    friend void PrintTo(const UnusableCase &c, std::ostream *out) { *out << c.name; }
};

class TaskStoreVersionTest : public ::testing::TestWithParam<UnusableCase>
{
};

TEST_P(TaskStoreVersionTest, IsRefusedAndLeftAsItIs)
{
    const UnusableCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.sqlite"));
    {
        // The block closes this connection before the store opens the file.
        SqliteDatabase raw(path);
        // This table is the one object in the file. The count of 1 at the end shows that the store
        // added none of its own and removed nothing.
        raw.executeScript("CREATE TABLE keep (x)");
        raw.execute(c.userVersion > 0 ? "PRAGMA user_version = 6" : "PRAGMA user_version = -1");
    }
    LocalTaskStore store(path);
    // A plain try block is used because the message is examined. FAIL() returns from the test, so
    // nothing after it runs if the file was opened.
    try {
        open(store);
        FAIL() << "opened";
    } catch (const SqliteError &error) {
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << error.what();
    }
    // The assertion has to come before the first element is read.
    ASSERT_FALSE(store.errors.empty());
    EXPECT_TRUE(store.errors[0].message().contains(QString::fromUtf8(c.message)));
    EXPECT_EQ(rawScalar(path, "PRAGMA user_version"), c.userVersion);
    EXPECT_EQ(rawScalar(path, "SELECT count(*) FROM sqlite_master"), 1);
}

// Both the number 6 and the text "version 5" depend on the current schema version, so a new
// version means changing them together with the literal in the test.
INSTANTIATE_TEST_SUITE_P(Versions, TaskStoreVersionTest,
                         ::testing::Values(UnusableCase{"newer", 6, "newer than version 5"},
                                           UnusableCase{"negative", -1, "Unknown migration from -1"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TaskStoreSchemaTest, CorruptFileFailsClearlyAndStaysUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.sqlite"));
    // The content has to be non-empty, because SQLite takes an empty file for a new database.
    // These bytes lack SQLite's file header, which gives SQLITE_NOTADB.
    const QByteArray garbage(8192, 'x');
    {
        // Leaving the block closes the file, so the bytes are on disk before the store looks at
        // them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    LocalTaskStore store(path);
    try {
        open(store);
        FAIL() << "opened";
    } catch (const SqliteError &error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_NOTADB);
    }
    ASSERT_EQ(store.errors.size(), 1u);
    EXPECT_EQ(store.errors[0].primaryCode(), SQLITE_NOTADB);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing the full content shows that the file was neither repaired nor replaced by a new
    // database.
    EXPECT_EQ(file.readAll(), garbage);
}

TEST(TaskStoreSchemaTest, UnusableFolderFailsUntilItIsFixed)
{
    QTemporaryDir dir;
    // A file where the folder should be: the folder cannot be made.
    const QString blocker = dir.filePath(QStringLiteral("zantrix"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    LocalTaskStore store(blocker + QStringLiteral("/db.sqlite"));
    try {
        open(store);
        FAIL() << "opened";
    } catch (const SqliteError &error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_CANTOPEN);
        // The message has to name the path in the way, since the code alone does not tell which
        // folder failed.
        EXPECT_TRUE(error.message().contains(blocker));
    }
    EXPECT_EQ(store.errors.size(), 1u);

    // Opening is tried again by the next statement.
    QFile::remove(blocker);
    // The same store object recovers here, unlike after a failed upgrade step, which it remembers.
    open(store);
    EXPECT_EQ(store.scalar("PRAGMA user_version"), 5);
}

// A link at the store's name, to a file or to none, is neither followed nor
// written through: opening fails and what it leads to stays as it was.
TEST(TaskStoreSchemaTest, ALinkAtTheStoresNameIsNotFollowed)
{
    for (const bool toAFile : {true, false}) {
        SCOPED_TRACE(toAFile ? "to a file" : "to no file");
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString path = dir.filePath(QStringLiteral("zantrix/db.sqlite"));
        const QString missing = elsewhere.filePath(QStringLiteral("db.sqlite"));
        // Set in the first round only. It is created in place and lives to the end of the round,
        // so it can still be asked about its target after the attempt.
        std::optional<ForeignName> link;
        if (toAFile) {
            link.emplace(ForeignKind::link, path, elsewhere.path());
        } else {
            // The folder has to exist before a link can be placed in it.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            ASSERT_TRUE(QFile::link(missing, path));
        }
        LocalTaskStore store(path);
        try {
            open(store);
            FAIL() << "opened through the link";
        } catch (const SqliteError &error) {
            EXPECT_EQ(error.primaryCode(), SQLITE_CANTOPEN);
        }
        // Where the link leads to no file, SQLite would create the database at this path if it
        // followed the link.
        EXPECT_FALSE(QFileInfo::exists(missing));
        // The link itself has to remain, not be replaced by a real file of that name.
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        if (link) {
            EXPECT_TRUE(link->leftAsItWas());
        }
    }
}

TEST(TaskStoreSchemaTest, ErrorsCarryTheExtendedCode)
{
    LocalTaskStore store;
    open(store);
    // Both inserts run in one call and so in one transaction. The first is valid, and the second
    // repeats its unique key 'k'.
    auto insertTwice = [](SqliteDatabase &db) {
        for (int i = 0; i < 2; ++i)
            db.execute("INSERT INTO user (uniq_nas_sn_uname_create_time, current, user_info) VALUES ('k', 1, '{}')");
    };
    try {
        store.sql(insertTwice);
        FAIL() << "inserted twice";
    } catch (const SqliteError &error) {
        // SQLite keeps the primary code in the low byte of the extended one: 2067 is 8 * 256 + 19,
        // and 19 is SQLITE_CONSTRAINT.
        EXPECT_EQ(error.extendedCode(), SQLITE_CONSTRAINT_UNIQUE);
        EXPECT_EQ(error.primaryCode(), SQLITE_CONSTRAINT);
    }
    ASSERT_EQ(store.errors.size(), 1u);
    EXPECT_EQ(store.errors[0].extendedCode(), SQLITE_CONSTRAINT_UNIQUE);
    // The failed transaction left nothing.
    EXPECT_EQ(store.scalar("SELECT count(*) FROM user"), 0);
}

// A pair of stored codes with the column SQL generates from them and the two values the DAO
// returns.
struct StatusCase
{
    qint64 iStatus;
    qint64 mStatus;
    qint64 rStatus;               // in SQL
    TaskletStatus readI, readR;   // as read back
};

TEST(TaskStoreSchemaTest, EffectiveStatusIsTheLargerCode)
{
    // The larger code wins: 5 and 8 give 8, so a running job that is paused shows as paused, while
    // 15 and 8 give 15, so a finished job stays finished. The codes 3 and 42 have no status of
    // their own and are read as waiting.
    const std::vector<StatusCase> cases = {
        {1, 0, 1, TaskletStatus::waiting, TaskletStatus::waiting},
        {5, 8, 8, TaskletStatus::running, TaskletStatus::pause},
        {15, 8, 15, TaskletStatus::complete, TaskletStatus::complete},
        {0, 10, 10, TaskletStatus::waiting, TaskletStatus::cancel},
        {3, 0, 3, TaskletStatus::waiting, TaskletStatus::waiting},
        {42, 0, 42, TaskletStatus::waiting, TaskletStatus::waiting},
    };
    LocalTaskStore store;
    store.sql([](SqliteDatabase &db) {
        // A job needs a task and a task needs a user, because the foreign keys are enforced.
        db.execute("INSERT INTO user (id, uniq_nas_sn_uname_create_time, current, user_info) VALUES (1, 'k', 1, '{}')");
        db.execute("INSERT INTO task (id, src, dst, type, action, user_id, duplication) VALUES (1, '/a', '/b', 0, 0, 1, 0)");
    });
    for (const StatusCase &c : cases) {
        const qint64 id = store.sql([c](SqliteDatabase &db) {
            db.execute("INSERT INTO job (task_id, name, is_file, duplication, update_ts, i_status, m_status, size) "
                       "VALUES (1, 'f', 1, 0, 0, ?, ?, 1)",
                       c.iStatus, c.mStatus);
            // The id is taken inside the same call as the insert, so no other insert can come
            // between.
            return db.lastInsertRowId();
        });
        const auto job = runTask(store.db.taskDao().getJobById(id));
        ASSERT_TRUE(job);
        EXPECT_EQ(job->job.iStatus, c.readI) << c.iStatus << "/" << c.mStatus;
        EXPECT_EQ(job->job.rStatus, c.readR) << c.iStatus << "/" << c.mStatus;
        // The raw column is needed here, as the DAO gives waiting for both 1 and 42.
        EXPECT_EQ(store.sql([id](SqliteDatabase &db) {
            SqliteQuery q = db.query("SELECT r_status FROM job WHERE id = ?");
            q.bind(1, id);
            q.next();
            return q.row().int64(0);
        }), c.rStatus);
    }
}

TEST(TaskStoreSchemaTest, DeletingAUserDeletesItsTasksJobsAndReferences)
{
    LocalTaskStore store;
    store.sql([](SqliteDatabase &db) {
        db.execute("INSERT INTO user (id, uniq_nas_sn_uname_create_time, current, user_info) VALUES (1, 'k', 1, '{}')");
        db.execute("INSERT INTO task (id, src, dst, type, action, user_id, duplication) VALUES (1, '/a', '/b', 0, 0, 1, 0)");
        db.execute("INSERT INTO job (id, task_id, name, is_file, duplication, update_ts, i_status, m_status, size) "
                   "VALUES (1, 1, 'F', 0, 0, 0, 0, 0, 0), (2, 1, 'F/a', 1, 0, 0, 0, 0, 1)");
        // The same link is stored twice on purpose. The table accepts it, and the cascade has to
        // remove both rows.
        db.execute("INSERT INTO job_reference (parent, child, level) VALUES (1, 2, 1), (1, 2, 1)");
    });
    EXPECT_EQ(store.scalar("SELECT count(*) FROM job_reference"), 2);
    store.sql([](SqliteDatabase &db) { db.execute("DELETE FROM user"); });
    // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
    EXPECT_EQ(store.scalar("SELECT (SELECT count(*) FROM task) + (SELECT count(*) FROM job) + "
                           "(SELECT count(*) FROM job_reference)"),
              0);
}

TEST(TaskStoreSchemaTest, WriteBreakingAConstraintWritesNothing)
{
    LocalTaskStore store;
    open(store);
    // A job of a task that does not exist, then a folder flag that is not 0 or 1.
    for (const char *statement :
         {"INSERT INTO job (name, is_file, duplication, update_ts, i_status, m_status, size) VALUES ('x', 1, 0, 0, 0, 0, 1)",
          "INSERT INTO user (uniq_nas_sn_uname_create_time, current, user_info) VALUES ('k', 2, '{}')"}) {
        // Each statement runs in its own call, so the first failure does not keep the second from
        // being tried. The errors then arrive in the same order as the statements.
        EXPECT_THROW(store.sql([statement](SqliteDatabase &db) { db.execute(statement); }), SqliteError);
    }
    ASSERT_EQ(store.errors.size(), 2u);
    // SQLite lets a NULL foreign key pass, so this code shows that leaving out task_id does not
    // store NULL. The second statement fails on its value 2 for current.
    EXPECT_EQ(store.errors[0].extendedCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
    EXPECT_EQ(store.errors[1].extendedCode(), SQLITE_CONSTRAINT_CHECK);
    EXPECT_EQ(store.scalar("SELECT (SELECT count(*) FROM job) + (SELECT count(*) FROM user)"), 0);
}
