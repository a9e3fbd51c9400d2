// Tasks and their job trees: creation, expansion, the workers' status and
// progress writes, and the transfer list's queries and manual control.
#include "task_store_test_support.h"

#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/download/task/task_exception.h"
#include "qstring_printer.h"

using namespace std::chrono_literals;

namespace {

// A whole number of seconds, since jobs store their update time in seconds. A test that moves the
// clock by 60 s can then expect exactly 1'700'000'060.
const Clock::TimePoint start{std::chrono::seconds(1'700'000'000)};

// Sets just the fields an expansion cannot do without. The name is the path from the task's root
// item, such as "R/S/a", not the bare file name.
JobCompanion child(const QString &name, bool isFile, qint64 size)
{
    return JobCompanion::insert(isFile, name, size);
}

// The stored columns as plain numbers. The DAO's own types would hide unknown codes, and they do
// not show what was really written.
struct JobRow
{
    qint64 size, done, speed, updateTs, iStatus, mStatus, rStatus;
    QString errMsg;
};

} // namespace

// Signs in a user first, since creating a task without one fails. The members depend on their
// order: the virtual clock exists before the store is built and outlives it, and the DAO reference
// points into the store.
class TaskDaoTest : public ::testing::Test
{
protected:
    TaskDaoTest() { signIn("U1000"); }

    // Makes this user the current one. Signing in with an earlier name switches back to that user,
    // which the tests with two users rely on.
    void signIn(const char *uname) { runTask(store.db.userDao().login(account(uname))); }

    // A task for one item; its root job's id.
    qint64 createTask(JobAction action, const QString &name, bool isFile, qint64 size = 0,
                      const QString &src = QStringLiteral("/src"), const QString &dst = QStringLiteral("/dst"))
    {
        runTask(dao.createTask({TaskCreate({.action = action,
                                            .dst = dst,
                                            .duplication = DuplicateOperation::none,
                                            .isFile = isFile,
                                            .name = name,
                                            .size = size,
                                            .src = src})}));
        // One request adds one job, and the newest job has the highest id.
        return store.scalar("SELECT max(id) FROM job");
    }

    // Expands a folder; the new jobs' ids in listing order.
    QList<qint64> expand(qint64 folder, QList<JobCompanion> children)
    {
        // The ids are worked out, not asked for: with 3 as the highest id before, two children get
        // 4 and 5. This needs appendTask() to insert them in listing order with no other insert
        // between. If it wrote nothing, the ids would name rows that do not exist.
        const qint64 before = store.scalar("SELECT coalesce(max(id), 0) FROM job");
        runTask(dao.appendTask(folder, children));
        QList<qint64> ids;
        for (qint64 i = 1; i <= children.size(); ++i)
            ids << before + i;
        return ids;
    }

    JobRow row(qint64 id)
    {
        return store.sql([id](SqliteDatabase &db) {
            SqliteQuery q = db.query(
                "SELECT size, done, speed, update_ts, i_status, m_status, r_status, err_msg FROM job WHERE id = ?");
            q.bind(1, id);
            // A missing job gives -1 in each number, a value no real row in these tests has, so a
            // wrong id shows up in the comparison.
            if (!q.next())
                return JobRow{-1, -1, -1, -1, -1, -1, -1, {}};
            const SqliteRow r = q.row();
            return JobRow{r.int64(0), r.int64(1), r.int64(2), r.int64(3), r.int64(4), r.int64(5), r.int64(6),
                          r.text(7)};
        });
    }

    // Writes past the DAO to put a job into a state directly. The generated r_status follows by
    // itself, while the update time and the error text stay as they were.
    void setStatus(qint64 id, qint64 iStatus, qint64 mStatus)
    {
        store.sql([=](SqliteDatabase &db) {
            db.execute("UPDATE job SET i_status = ?, m_status = ? WHERE id = ?", iStatus, mStatus, id);
        });
    }

    // The ancestors as "parent:level" from the nearest outwards. The inner query sorts before the
    // rows are joined into one text.
    QString references(qint64 child)
    {
        return store.sql([child](SqliteDatabase &db) {
            SqliteQuery q = db.query("SELECT group_concat(parent || ':' || level, ' ') FROM "
                                     "(SELECT parent, level FROM job_reference WHERE child = ? ORDER BY level)");
            q.bind(1, child);
            q.next();
            return q.row().text(0);
        });
    }

    VirtualTime time{start};
    LocalTaskStore store;
    TaskDao &dao = store.db.taskDao();
};

TEST_F(TaskDaoTest, CreatesOneTaskAndRootJobPerRequest)
{
    // An empty request is allowed and writes nothing.
    runTask(dao.createTask({}));
    EXPECT_EQ(store.scalar("SELECT count(*) FROM task"), 0);

    // The file is new, so the two requests of this call get the ids 1 and 2 in their order.
    runTask(dao.createTask({TaskCreate({.action = JobAction::upload, .dst = QStringLiteral("/docs"),
                                        .duplication = DuplicateOperation::skip, .isFile = true,
                                        .name = QStringLiteral("a.txt"), .size = 10, .src = QStringLiteral("/home")}),
                            TaskCreate({.action = JobAction::download, .dst = QStringLiteral("/save"),
                                        .duplication = DuplicateOperation::none, .isFile = false,
                                        .name = QStringLiteral("F"), .size = 0, .src = QStringLiteral("/docs"),
                                        .uname = QStringLiteral("U1001")})}));
    const auto upload = runTask(dao.getJobById(1));
    const auto download = runTask(dao.getJobById(2));
    ASSERT_TRUE(upload && download);
    // A request without a uname reads back as an empty one.
    EXPECT_EQ(upload->task.uname, QString());
    EXPECT_EQ(upload->task.type, JobType::normal);
    EXPECT_EQ(upload->task.userId, 1);
    EXPECT_EQ(upload->job.duplication, DuplicateOperation::skip);
    EXPECT_EQ(download->job.duplication, DuplicateOperation::none);
    EXPECT_EQ(download->task.uname, QStringLiteral("U1001"));
    // The time comes from the virtual clock, not from the system.
    EXPECT_EQ(upload->job.updateTs, QDateTime::fromSecsSinceEpoch(1'700'000'000));
    EXPECT_EQ(upload->job.size, 10);
    // References link a job to its ancestors, and a root job has none.
    EXPECT_EQ(store.scalar("SELECT count(*) FROM job_reference"), 0);

    // Nobody signed in: nothing is written, and the caller learns it.
    runTask(store.db.userDao().logout());
    try {
        runTask(dao.createTask({TaskCreate({.action = JobAction::upload, .dst = QStringLiteral("/"),
                                            .duplication = DuplicateOperation::none, .isFile = true,
                                            .name = QStringLiteral("b"), .size = 1, .src = QStringLiteral("/")})}));
        ADD_FAILURE() << "created without a signed-in user";
    } catch (const TaskException &error) {
        EXPECT_EQ(error.error(), TaskError::needLogin);
    }
    // The two tasks from before are still there, and the refused one added nothing.
    EXPECT_EQ(store.scalar("SELECT count(*) FROM task"), 2);
}

TEST_F(TaskDaoTest, RootNamesMustBeOneItemAndADownloadsALocalName)
{
    struct Row
    {
        QString name;
        bool upload, download; // accepted for that action
    };
    // The name with a NUL inside is built with its length of 15 (10 + 1 + 4), because the text
    // would otherwise end at the NUL and pass as plain "victim.bin".
    const std::vector<Row> rows = {
        {QStringLiteral("a b.txt"), true, true},
        {QStringLiteral("..hidden"), true, true},
        {QStringLiteral("/etc/passwd"), false, false},
        {QStringLiteral("../x"), false, false},
        {QStringLiteral("a/b"), false, false},
        {QString(), false, false},
        {QStringLiteral("."), false, false},
        {QStringLiteral(".."), false, false},
        {QString::fromUtf16(u"victim.bin\0junk", 15), false, false},
        // A local name may hold other control characters; a device name never
        // becomes a local name with them.
        {QStringLiteral("tab\tname"), true, false},
        {QStringLiteral("line\nbreak"), true, false},
        {QString::fromUtf16(u"c1\u0085.txt"), true, false},
    };
    for (const Row &row : rows) {
        for (const JobAction action : {JobAction::upload, JobAction::download}) {
            SCOPED_TRACE(row.name.toStdString() + (action == JobAction::upload ? " up" : " down"));
            // The rows accepted so far stay in the table, so each round compares with its own
            // starting count.
            const qint64 before = store.scalar("SELECT count(*) FROM job");
            // A refused name refuses the whole call.
            auto call = dao.createTask({TaskCreate({.action = action, .dst = QStringLiteral("/dst"),
                                                    .duplication = DuplicateOperation::none, .isFile = true,
                                                    .name = QStringLiteral("ok"), .size = 1,
                                                    .src = QStringLiteral("/src")}),
                                        TaskCreate({.action = action, .dst = QStringLiteral("/dst"),
                                                    .duplication = DuplicateOperation::none, .isFile = true,
                                                    .name = row.name, .size = 1, .src = QStringLiteral("/src")})});
            // The same name can be right for one action and wrong for the other: "tab\tname" is
            // accepted for an upload and refused for a download.
            if (action == JobAction::upload ? row.upload : row.download) {
                runTask(std::move(call));
                // Two more jobs: the valid "ok" and the name under test.
                EXPECT_EQ(store.scalar("SELECT count(*) FROM job"), before + 2);
            } else {
                EXPECT_THROW(runTask(std::move(call)), std::invalid_argument);
                // The valid "ok" comes first in the call, so an unchanged count shows that it was
                // not written before the refusal.
                EXPECT_EQ(store.scalar("SELECT count(*) FROM job"), before);
            }
        }
    }
}

TEST_F(TaskDaoTest, ExpansionLinksEveryAncestorAndAddsTheSizes)
{
    // Builds a chain of three folders, R, S and F, so that the new jobs have a parent and two
    // further ancestors.
    const qint64 root = createTask(JobAction::upload, QStringLiteral("R"), false);
    const qint64 sub = expand(root, {child(QStringLiteral("R/S"), false, 0)})[0];
    const qint64 folder = expand(sub, {child(QStringLiteral("R/S/F"), false, 0)})[0];
    const QList<qint64> added = expand(folder, {child(QStringLiteral("R/S/F/a"), true, 10),
                                                child(QStringLiteral("R/S/F/G"), false, 0),
                                                child(QStringLiteral("R/S/F/b"), true, 5)});
    // Level 1 is the direct parent. With the ids 1, 2 and 3 for R, S and F, this is "3:1 2:2 1:3".
    const QString expected = QStringLiteral("%1:1 %2:2 %3:3").arg(folder).arg(sub).arg(root);
    for (qint64 id : added)
        EXPECT_EQ(references(id), expected);
    // 10 + 0 + 5 = 15. The 15 on the next line is not a size but the code for complete, which an
    // expanded folder gets.
    EXPECT_EQ(row(folder).size, 15);
    EXPECT_EQ(row(folder).iStatus, 15);
    // The sizes are added to each ancestor up to the root, not just to the folder that was
    // expanded.
    EXPECT_EQ(row(sub).size, 15);
    EXPECT_EQ(row(root).size, 15);

    // An empty listing: the folder is complete with size 0, ancestors unchanged.
    const qint64 empty = added[1];
    expand(empty, {});
    EXPECT_EQ(row(empty).size, 0);
    EXPECT_EQ(row(empty).iStatus, 15);
    EXPECT_EQ(row(root).size, 15);
    // R, S, F, a, G and b; the empty listing added none.
    EXPECT_EQ(store.scalar("SELECT count(*) FROM job"), 6);
}

TEST_F(TaskDaoTest, ChildrenTakeTheFoldersManualStatusAndDuplicateRule)
{
    // The codes for pause and cancel.
    for (qint64 mStatus : {8, 10}) {
        const qint64 root = createTask(JobAction::download, QStringLiteral("R"), false);
        // The folder is stopped before its listing arrives. If the children did not take over its
        // status, they would start although the user had stopped the folder.
        setStatus(root, 0, mStatus);
        const qint64 added = expand(root, {child(QStringLiteral("R/a"), true, 1)})[0];
        EXPECT_EQ(row(added).mStatus, mStatus);
        EXPECT_EQ(runTask(dao.getJobById(added))->job.duplication, DuplicateOperation::none);
    }
}

TEST_F(TaskDaoTest, IncompleteChildRefusesTheWholeExpansion)
{
    const qint64 root = createTask(JobAction::upload, QStringLiteral("R"), false);
    // Has a name and a type but no size, which an expansion requires.
    JobCompanion noSize;
    noSize.name = QStringLiteral("R/x");
    noSize.isFile = true;
    // The incomplete child comes second, so the valid first one has to be held back or undone as
    // well.
    EXPECT_THROW(runTask(dao.appendTask(root, {child(QStringLiteral("R/a"), true, 1), noSize})),
                 std::invalid_argument);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM job"), 1);
    runTask(dao.appendTask(12345, {child(QStringLiteral("x"), true, 1)})); // no such folder: nothing
    EXPECT_EQ(store.scalar("SELECT count(*) FROM job"), 1);
}

TEST_F(TaskDaoTest, JobDetailDerivesPathsStatusAndError)
{
    const qint64 upload = createTask(JobAction::upload, QStringLiteral("F"), false, 0, QStringLiteral("/data"),
                                     QStringLiteral("/docs"));
    const qint64 file = expand(upload, {child(QStringLiteral("F/a.txt"), true, 1)})[0];
    const auto detail = runTask(dao.getJobById(file));
    // The path is the task's folder followed by the job's name. The name already contains the root
    // folder F, so F must not be added again.
    EXPECT_EQ(detail->src(), QStringLiteral("/data/F/a.txt"));
    EXPECT_EQ(detail->dst(), QStringLiteral("/docs/F/a.txt"));

    // The target ends with a slash here, and the joined path still has a single one.
    const qint64 download = createTask(JobAction::download, QStringLiteral("F"), false, 0,
                                       QStringLiteral("/docs"), QStringLiteral("/save/"));
    const auto folder = runTask(dao.getJobById(download));
    EXPECT_EQ(folder->src(), QStringLiteral("/docs/F"));
    EXPECT_EQ(folder->dst(), QStringLiteral("/save/F"));

    // A name stored with a leading '/' is still read below the task's folders.
    JobDetail absolute = *folder;
    absolute.job.name = QStringLiteral("/etc/passwd");
    EXPECT_EQ(absolute.src(), QStringLiteral("/docs/etc/passwd"));
    EXPECT_EQ(absolute.dst(), QStringLiteral("/save/etc/passwd"));

    // A folder's status is the aggregate; absent or unknown codes read as waiting.
    JobDetail withStatus = *folder;
    // The code is set on a copy in memory, so the mapping can be checked without a matching row in
    // the database.
    for (auto [code, status] : std::vector<std::pair<std::optional<qint64>, TaskletStatus>>{
             {std::nullopt, TaskletStatus::waiting}, {1, TaskletStatus::waiting}, {5, TaskletStatus::running},
             {8, TaskletStatus::pause}, {15, TaskletStatus::complete}}) {
        withStatus.status = code;
        EXPECT_EQ(withStatus.rStatus(), status);
    }
    // The stored error text has to match exactly, upper and lower case included, before the user
    // is asked.
    for (auto [text, confirm] : std::vector<std::pair<QString, bool>>{{QStringLiteral("targetExists"), true},
                                                                     {QStringLiteral("TargetExists"), false},
                                                                     {QString(), false}}) {
        withStatus.job.errMsg = text;
        EXPECT_EQ(withStatus.needConfirm(), confirm);
    }
}

TEST_F(TaskDaoTest, RowWithUnknownStoredEnumerationIsSkipped)
{
    createTask(JobAction::upload, QStringLiteral("a"), true, 1);
    const qint64 broken = createTask(JobAction::upload, QStringLiteral("b"), true, 1);
    // No duplicate rule has the number 7. It is written past the DAO, which has no way to store
    // it.
    store.sql([broken](SqliteDatabase &db) { db.execute("UPDATE job SET duplication = 7 WHERE id = ?", broken); });
    // The broken row counts as not found and throws nothing, so one bad row does not block the
    // list that contains it.
    EXPECT_FALSE(runTask(dao.getJobById(broken)));
    EXPECT_EQ(runTask(dao.getTaskList({}, {})).size(), 1);
    EXPECT_EQ(runTask(dao.getJobs({TaskletStatus::waiting})).size(), 1);
}

TEST_F(TaskDaoTest, MergedProgressWritesSpeedAndFolderTotals)
{
    // The tree is R with the file a (1000) and the folder S, which holds b (3000) and the finished
    // c (500).
    const qint64 root = createTask(JobAction::download, QStringLiteral("R"), false);
    const QList<qint64> top = expand(root, {child(QStringLiteral("R/a"), true, 1000), child(QStringLiteral("R/S"), false, 0)});
    const qint64 a = top[0], sub = top[1];
    // A child can arrive already finished; its status and bytes are stored as given.
    JobCompanion finished = child(QStringLiteral("R/S/c"), true, 500);
    finished.iStatus = TaskletStatus::complete;
    finished.done = 500;
    const QList<qint64> inner = expand(sub, {child(QStringLiteral("R/S/b"), true, 3000), finished});
    const qint64 b = inner[0];

    // The first flush, 60 s after the DAO was made, divides by 60 s.
    time.clock->advance(60s);
    // The second number is the bytes since the previous report and feeds the speed. The third is
    // the total so far and is stored as done. Here 600 bytes over 60 s give 10 a second.
    auto first = dao.updateJobProgress({a, 600, 600, 1000});
    drainEvents();
    EXPECT_EQ(row(a).done, 600);
    EXPECT_EQ(row(a).speed, 10);
    EXPECT_EQ(row(root).done, 1100); // a, and the complete c that never reported
    EXPECT_EQ(row(root).speed, 10);
    EXPECT_EQ(row(root).updateTs, 1'700'000'060);

    // Three reports during that flush are merged into the next one, a second later.
    auto r1 = dao.updateJobProgress({b, 100, 1000, 3000});
    auto r2 = dao.updateJobProgress({b, 200, 1200, 3000});
    auto r3 = dao.updateJobProgress({b, 50, 1250, 3000});
    // After a write the writer waits one second, and this step ends that wait.
    time.clock->advance(1s);
    drainEvents();
    // The last total counts for done, while the three steps are summed for the speed: 100 + 200 +
    // 50 = 350 in one second.
    EXPECT_EQ(row(b).done, 1250);
    EXPECT_EQ(row(b).speed, 350);
    // 1250 of b and 500 of c.
    EXPECT_EQ(row(sub).done, 1750);
    EXPECT_EQ(row(sub).speed, 350);
    // 600 of a and 1750 of S. The folder's speed is 350 and not 360, because a reported nothing in
    // this round and its old 10 is left out.
    EXPECT_EQ(row(root).done, 2350);
    EXPECT_EQ(row(root).speed, 350);
    EXPECT_EQ(row(a).speed, 10); // not reported again, not rewritten

    // Two seconds later: 999 bytes give 499 a second.
    time.clock->advance(1s);
    drainEvents();
    time.clock->advance(1s);
    auto r4 = dao.updateJobProgress({b, 999, 2249, 3000});
    drainEvents();
    // 999 / 2 is cut down to a whole number, not rounded up.
    EXPECT_EQ(row(b).speed, 499);

    // A report for a job deleted before the flush changes nothing.
    time.clock->advance(1s);
    drainEvents();
    // Taken before the delete, so the comparison also shows that the late report did not touch the
    // root's update time.
    const JobRow rootBefore = row(root);
    store.sql([a](SqliteDatabase &db) { db.execute("DELETE FROM job WHERE id = ?", a); });
    auto r5 = dao.updateJobProgress({a, 400, 1000, 1000});
    drainEvents();
    EXPECT_EQ(row(root).done, rootBefore.done);
    EXPECT_EQ(row(root).updateTs, rootBefore.updateTs);
    // Lets the writer's pause run out before the fixture is taken down.
    time.clock->advance(1s);
    drainEvents();
}

TEST_F(TaskDaoTest, AReportMergedBeforeARecordDoesNotLowerIt)
{
    const qint64 a = createTask(JobAction::upload, QStringLiteral("a"), true, 5000);
    const qint64 b = createTask(JobAction::upload, QStringLiteral("b"), true, 5000);
    // b's report is written at once; the writer then pauses for a second.
    auto first = dao.updateJobProgress({b, 10, 10, 5000});
    drainEvents();
    // a's first report waits for the next write; its file goes on record meanwhile.
    auto report = dao.updateJobProgress({a, 0, 0, 5000});
    // This writes at once and does not wait for the merged reports, so the pending report with 0
    // is now older than the row.
    runTask(dao.recordJobDone(a, 1000));
    EXPECT_EQ(row(a).done, 1000);
    time.clock->advance(1s);
    drainEvents();
    // The flush has run with its total of 0, and the recorded 1000 stands.
    EXPECT_EQ(row(a).done, 1000);
    // A later report counts again.
    time.clock->advance(1s);
    auto later = dao.updateJobProgress({a, 1500, 1500, 5000});
    drainEvents();
    EXPECT_EQ(row(a).done, 1500);
    time.clock->advance(1s);
    drainEvents();
}

TEST_F(TaskDaoTest, FlushRightAfterConstructionCountsAFullSecond)
{
    const qint64 a = createTask(JobAction::upload, QStringLiteral("a"), true, 1000);
    // Dividing by the real 0.3 s would give a speed of 333. The interval counts as at least one
    // second, so 100 bytes give 100.
    time.clock->advance(300ms);
    auto first = dao.updateJobProgress({a, 100, 100, 1000});
    drainEvents();
    EXPECT_EQ(row(a).speed, 100);
    EXPECT_EQ(row(a).done, 100);
    time.clock->advance(1s);
    drainEvents();
}

TEST_F(TaskDaoTest, WorkerStatusWrites)
{
    const qint64 up = createTask(JobAction::upload, QStringLiteral("u"), true, 100);
    const qint64 down = createTask(JobAction::download, QStringLiteral("d"), true, 200);
    const qint64 folder = createTask(JobAction::upload, QStringLiteral("F"), false);
    expand(folder, {child(QStringLiteral("F/x"), true, 7)});

    // Preparing can be repeated: the job stays at code 1 and the later byte count of 20 replaces
    // the 10.
    runTask(dao.preparedJob(up, 10));
    runTask(dao.preparedJob(up, 20));
    EXPECT_EQ(row(up).iStatus, 1);
    EXPECT_EQ(row(up).done, 20);
    // These calls return the number of jobs they changed. An unknown id gives 0 and no error, as
    // runJob(9999) shows below.
    EXPECT_EQ(runTask(dao.sentJob(up)), 1);
    EXPECT_EQ(row(up).iStatus, 2);
    EXPECT_EQ(runTask(dao.runJob(down)), 1);
    EXPECT_EQ(runTask(dao.runJob(9999)), 0);

    // Paused by the user while running: the worker status stays and the user's shows.
    runTask(dao.pauseJob(down));
    // The pause goes into m_status alone. The effective status is the larger of 5 and 8, so the
    // user sees the pause although the worker's code is kept.
    EXPECT_EQ(row(down).iStatus, 5);
    EXPECT_EQ(row(down).rStatus, 8);

    EXPECT_EQ(runTask(dao.completeJobs({folder})), 1);
    // Completing a job raises done to its size, here the 7 bytes of F/x that the expansion added
    // to the folder.
    EXPECT_EQ(row(folder).done, row(folder).size);
    // An error is stored as a pause with a text, so the job stops and waits for the user.
    EXPECT_EQ(runTask(dao.errorJob(up, TaskError(TaskError::targetExists).toString())), 1);
    EXPECT_EQ(row(up).mStatus, 8);
    EXPECT_EQ(row(up).errMsg, QStringLiteral("targetExists"));

    // A sign-out's reset that came while the last bytes went out stays.
    const qint64 written = createTask(JobAction::upload, QStringLiteral("w"), true, 100);
    runTask(dao.preparedJob(written, 0));
    runTask(dao.resetRunningJobs(JobAction::upload));
    // A job is marked as sent only from the prepared state. The reset has put it back to 0, so
    // this late call changes nothing and the upload starts again from waiting.
    EXPECT_EQ(runTask(dao.sentJob(written)), 0);
    EXPECT_EQ(row(written).iStatus, 0);
}

TEST_F(TaskDaoTest, ResetAndErrorAllSelectTheirJobs)
{
    const qint64 prepared = createTask(JobAction::upload, QStringLiteral("p"), true, 1);
    const qint64 running = createTask(JobAction::upload, QStringLiteral("r"), true, 1);
    const qint64 complete = createTask(JobAction::upload, QStringLiteral("c"), true, 1);
    const qint64 download = createTask(JobAction::download, QStringLiteral("d"), true, 1);
    const qint64 waiting = createTask(JobAction::upload, QStringLiteral("w"), true, 1);
    // The next job belongs to a second user, to show which calls look at the current user and
    // which do not.
    signIn("other");
    const qint64 otherUsers = createTask(JobAction::upload, QStringLiteral("o"), true, 1);
    setStatus(prepared, 1, 0);
    setStatus(running, 5, 8);
    setStatus(complete, 15, 0);
    setStatus(download, 5, 0);
    setStatus(otherUsers, 2, 0);

    // Back to the first user, because errorAllJobs() works on the current user's jobs.
    signIn("U1000");
    // The three are prepared, running and waiting. The finished upload, the download and the other
    // user's job are left alone.
    EXPECT_EQ(runTask(dao.errorAllJobs(QStringLiteral("diskNoSpaceError"))), 3);
    EXPECT_EQ(row(prepared).errMsg, QStringLiteral("diskNoSpaceError"));
    EXPECT_EQ(row(complete).mStatus, 0);
    EXPECT_EQ(row(download).mStatus, 0);
    EXPECT_EQ(row(otherUsers).mStatus, 0);

    // A job already waiting is not written again.
    EXPECT_EQ(runTask(dao.resetRunningJobs(JobAction::upload)), 3);
    for (qint64 id : {prepared, running, otherUsers, waiting})
        EXPECT_EQ(row(id).iStatus, 0);
    // The reset clears the worker's code and leaves the user's: the larger of 0 and 8 is 8.
    EXPECT_EQ(row(running).rStatus, 8); // still paused
    EXPECT_EQ(row(complete).iStatus, 15);
    EXPECT_EQ(row(download).iStatus, 5);
}

TEST_F(TaskDaoTest, ClaimsTakeTheLowestMatchingJob)
{
    const qint64 first = createTask(JobAction::download, QStringLiteral("a"), true, 1);
    const qint64 second = createTask(JobAction::download, QStringLiteral("b"), true, 1);
    createTask(JobAction::upload, QStringLiteral("c"), true, 1);
    EXPECT_EQ(runTask(dao.getJob(JobAction::download, true, {TaskletStatus::waiting}))->id(), first);
    // The last list names jobs to pass over, so the next one in id order is taken.
    EXPECT_EQ(runTask(dao.getJob(JobAction::download, true, {TaskletStatus::waiting}, {first}))->id(), second);
    // An empty status list sets no condition on the status. Nothing is found because both
    // downloads are excluded.
    EXPECT_FALSE(runTask(dao.getJob(JobAction::download, true, {}, {first, second})));
    EXPECT_FALSE(runTask(dao.getJob(JobAction::download, false, {})));
    // Three jobs are waiting, and the call as made here gives back one of them.
    EXPECT_EQ(runTask(dao.getJobs({TaskletStatus::waiting})).size(), 1);
    runTask(store.db.userDao().logout());
    EXPECT_FALSE(runTask(dao.getJob(JobAction::download, true, {})));
}

TEST_F(TaskDaoTest, RunningCounterCountsUnexpandedFolders)
{
    std::vector<qint64> counts;
    auto watch = dao.watchRunningJob();
    // The list is declared before the watch and so outlives it, which matters because the handler
    // holds a reference to it.
    QObject::connect(watch.get(), &QueryWatchBase::changed, watch.get(), [&] { counts.push_back(*watch->value()); });
    drainEvents();
    // The events are drained after each step. Without that, several changes could arrive as one
    // value and the sequence would be shorter.
    const qint64 folder = createTask(JobAction::upload, QStringLiteral("F"), false);
    drainEvents();
    expand(folder, {child(QStringLiteral("F/a"), true, 1), child(QStringLiteral("F/b"), true, 1)});
    drainEvents();
    // The ids follow the listing order: folder + 1 is F/a and folder + 2 is F/b.
    runTask(dao.completeJobs({folder + 1}));
    drainEvents();
    runTask(dao.runJob(folder + 2)); // still active: no new value
    drainEvents();
    // 0 at the start, 1 for the folder not yet expanded, 2 for its two files once the folder
    // itself is complete, and 1 after the first file is done.
    EXPECT_EQ(counts, (std::vector<qint64>{0, 1, 2, 1}));
}

TEST_F(TaskDaoTest, WatchJobAnnouncesMatchesAndOneAbsence)
{
    std::vector<std::optional<qint64>> seen;
    auto watch = dao.watchJob({JobAction::upload}, true, {TaskletStatus::waiting});
    QObject::connect(watch.get(), &QueryWatchBase::changed, watch.get(), [&] {
        // The value is an optional inside an optional: the outer one tells that an answer has
        // arrived, the inner one whether a job matches.
        seen.push_back(*watch->value() ? std::optional<qint64>((*watch->value())->id()) : std::nullopt);
    });
    drainEvents();
    runTask(store.db.userDao().setCaptchaLogin(true)); // a change that leaves the answer absent
    drainEvents();
    const qint64 job = createTask(JobAction::upload, QStringLiteral("a"), true, 1);
    drainEvents();
    // A running job no longer matches the waiting status, so the watch reports an absence again.
    runTask(dao.runJob(job));
    drainEvents();
    EXPECT_EQ(seen, (std::vector<std::optional<qint64>>{std::nullopt, job, std::nullopt}));
}

// Adds a ready-made tree to the fixture, because the list shows folders by the state of what is in
// them.
class TaskListTest : public TaskDaoTest
{
protected:
    // A folder task with two files; the folder expanded. Ids: root, file1, file2.
    std::array<qint64, 3> folderTask(JobAction action, const QString &name)
    {
        // The expansion marks the root itself as complete, so the status shown for the folder
        // depends on its two files.
        const qint64 root = createTask(action, name, false);
        const QList<qint64> files = expand(root, {child(name + QStringLiteral("/1"), true, 1),
                                                  child(name + QStringLiteral("/2"), true, 1)});
        return {root, files[0], files[1]};
    }
};

TEST_F(TaskListTest, AggregateStatusDecidesTabsAndCounters)
{
    struct Case
    {
        qint64 file1, file2; // r_status through m_status / i_status
        qint64 aggregate;
        bool finished;
    };
    // The folder takes the smallest effective code of its files: 15 and 8 give 8, 10 and 15 give
    // 10, and 5 and 0 give 0. One unfinished file is enough to keep the task open.
    const std::vector<Case> cases = {{15, 15, 15, true}, {15, 8, 8, false}, {10, 15, 10, true}, {5, 0, 0, false}};
    std::vector<qint64> roots;
    for (const Case &c : cases) {
        const auto [root, f1, f2] = folderTask(JobAction::upload, QStringLiteral("T%1").arg(roots.size()));
        // Puts each code into the column it belongs to: 15 and 5 into i_status, 8 and 10 into
        // m_status, with 0 in the other. The generated larger value is then the wanted code.
        for (auto [id, code] : {std::pair{f1, c.file1}, std::pair{f2, c.file2}})
            setStatus(id, code == 15 ? 15 : (code == 5 ? 5 : 0), code == 8 || code == 10 ? code : 0);
        roots.push_back(root);
    }
    const QList<JobDetail> all = runTask(dao.getTaskList({}, {}));
    ASSERT_EQ(all.size(), 4);
    for (size_t i = 0; i < cases.size(); ++i) {
        // Looked up by id because these tasks share one update time and their order is not what is
        // tested.
        const auto found = std::find_if(all.begin(), all.end(), [&](const JobDetail &d) { return d.id() == roots[i]; });
        ASSERT_NE(found, all.end());
        EXPECT_EQ(found->status, cases[i].aggregate) << i;
        EXPECT_EQ(found->rStatus(), JobStatusConverter::fromSql(cases[i].aggregate));
        EXPECT_FALSE(found->isFile());
    }
    EXPECT_EQ(runTask(dao.getTaskListCount({JobAction::upload}, {TaskletStatus::cancel})), 1);
    EXPECT_EQ(runTask(dao.getTaskListCount({JobAction::upload}, {TaskletStatus::complete})), 1);
    EXPECT_EQ(runTask(dao.getTaskListCount({JobAction::download}, {})), 0);
    // Four uploads and no downloads, two of them still open and two ended. There is no entry for
    // downloads while none exist.
    EXPECT_EQ(runTask(dao.getTaskStatus()), (QList<TaskTotalStatus>{{4, 0, 2, 2}}));

    folderTask(JobAction::download, QStringLiteral("D"));
    const QList<TaskTotalStatus> groups = runTask(dao.getTaskStatus());
    ASSERT_EQ(groups.size(), 2);
    // One download that is still waiting: it counts as open and not as ended.
    EXPECT_TRUE(groups.contains(TaskTotalStatus{0, 1, 1, 0}));

    runTask(store.db.userDao().logout());
    EXPECT_TRUE(runTask(dao.getTaskList({}, {})).isEmpty());
    EXPECT_EQ(runTask(dao.getTaskListCount({}, {})), 0);
    EXPECT_TRUE(runTask(dao.getTaskStatus()).isEmpty());
}

TEST_F(TaskListTest, PagesComeNewestActivityFirst)
{
    std::vector<qint64> roots;
    // One second between the tasks gives each its own update time, so the expected order has no
    // ties.
    for (int i = 0; i < 5; ++i) {
        roots.push_back(folderTask(JobAction::download, QStringLiteral("T%1").arg(i))[0]);
        time.clock->advance(1s);
    }
    // Progress on the oldest task moves it to the top.
    store.sql([&](SqliteDatabase &db) { db.execute("UPDATE job SET update_ts = 1800000000 WHERE id = ?", roots[0]); });
    auto ids = [](const QList<JobDetail> &page) {
        std::vector<qint64> result;
        for (const JobDetail &d : page)
            result.push_back(d.id());
        return result;
    };
    // The last two arguments are the page size and the offset. The second page starts with
    // roots[3], since the changed task has moved from the end to the front.
    EXPECT_EQ(ids(runTask(dao.getTaskList({}, {}, 2, 0))), (std::vector<qint64>{roots[0], roots[4]}));
    EXPECT_EQ(ids(runTask(dao.getTaskList({}, {}, 2, 2))), (std::vector<qint64>{roots[3], roots[2]}));
    EXPECT_EQ(runTask(dao.getTaskList({}, {}, 2, std::nullopt)).size(), 5); // one of the two: no paging
}

TEST_F(TaskListTest, SubTasksListEveryDepthInListingOrder)
{
    const auto [root, f1, f2] = folderTask(JobAction::upload, QStringLiteral("R"));
    // A folder can be expanded again. The new sub-folder comes after the two files, and its own
    // child after that, so the ids follow the listing order.
    const qint64 sub = expand(root, {child(QStringLiteral("R/S"), false, 0)})[0];
    const qint64 deep = expand(sub, {child(QStringLiteral("R/S/x"), true, 3)})[0];
    setStatus(f2, 15, 0);

    const QList<JobDetail> page = runTask(dao.getSubTasksByJobId(root, 10, 0));
    std::vector<qint64> ids;
    for (const JobDetail &d : page)
        ids.push_back(d.id());
    EXPECT_EQ(ids, (std::vector<qint64>{f1, f2, sub, deep}));
    // The offset skips f1, and the limit leaves f2 and the sub-folder.
    EXPECT_EQ(runTask(dao.getSubTasksByJobId(root, 2, 1)).size(), 2);
    // The four jobs below the root at both depths; the root itself is not counted.
    EXPECT_EQ(runTask(dao.getSubTasksCountByJobId(root)), 4);
    // f2, and the expanded sub-folder.
    EXPECT_EQ(runTask(dao.getSubTasksCountByJobId(root, {TaskletStatus::complete})), 2);
    // A file has nothing below it, so it gives an empty result and no error.
    EXPECT_EQ(runTask(dao.getSubTasksCountByJobId(f1)), 0);
    EXPECT_TRUE(runTask(dao.getSubTasksByJobId(f1, 10, 0)).isEmpty());
    // A folder shows as the smallest status in it: the expanded sub-folder
    // waits for its file, then is complete with it.
    EXPECT_EQ(page[2].rStatus(), TaskletStatus::waiting);
    setStatus(deep, 15, 0);
    EXPECT_EQ(runTask(dao.getSubTasksByJobId(root, 10, 0))[2].rStatus(), TaskletStatus::complete);
    }

TEST_F(TaskListTest, ManualControlOfOneJobAndItsSubtree)
{
    const auto [root, f1, f2] = folderTask(JobAction::upload, QStringLiteral("R"));
    runTask(dao.errorJob(f1, QStringLiteral("targetExists")));
    // The root and its two files. Pausing also clears the error text, so an old question to the
    // user does not come back.
    EXPECT_EQ(runTask(dao.pauseJob(root)), 3);
    EXPECT_EQ(row(f1).errMsg, QString());
    // Sets the error again, because the pause has just removed it.
    runTask(dao.errorJob(f1, QStringLiteral("targetExists")));
    EXPECT_EQ(runTask(dao.cancelJob(root)), 3);
    EXPECT_EQ(row(f1).errMsg, QStringLiteral("targetExists")); // cancel keeps the error
    // Starting works even on a cancelled job and affects f1 alone. The new duplicate rule is the
    // user's answer to the existing target, and the error text goes with it.
    EXPECT_EQ(runTask(dao.startJob(f1, DuplicateOperation::override)), 1);
    const auto restarted = runTask(dao.getJobById(f1));
    EXPECT_EQ(restarted->job.mStatus, TaskletStatus::waiting);
    EXPECT_EQ(restarted->job.duplication, DuplicateOperation::override);
    EXPECT_EQ(restarted->job.errMsg, QString());
    // The other file keeps its own rule, although it belongs to the same folder.
    EXPECT_EQ(runTask(dao.getJobById(f2))->job.duplication, DuplicateOperation::none);
    EXPECT_EQ(runTask(dao.startJob(9999)), 0);
}

TEST_F(TaskListTest, ManualControlOfATab)
{
    const qint64 cancelled = createTask(JobAction::upload, QStringLiteral("c"), true, 1);
    const qint64 complete = createTask(JobAction::upload, QStringLiteral("d"), true, 1);
    const qint64 waiting = createTask(JobAction::upload, QStringLiteral("w"), true, 1);
    const qint64 download = createTask(JobAction::download, QStringLiteral("x"), true, 1);
    setStatus(cancelled, 0, 10);
    setStatus(complete, 15, 0);

    // The two are the finished and the waiting upload. The cancelled one is passed over, so its
    // code 10 is not lowered to 8.
    EXPECT_EQ(runTask(dao.pauseAllJob({JobAction::upload})), 2);
    EXPECT_EQ(row(cancelled).mStatus, 10);
    EXPECT_EQ(row(waiting).rStatus, 8);
    EXPECT_EQ(row(download).mStatus, 0);
    EXPECT_EQ(runTask(dao.startAllJob({JobAction::upload})), 2);
    EXPECT_EQ(row(cancelled).mStatus, 10); // only startJob restarts a cancelled job
    // Cancelling takes all three uploads, the finished and the already cancelled one included.
    EXPECT_EQ(runTask(dao.cancelAllJob({JobAction::upload})), 3);
    // The finished job still shows as complete, since 15 is larger than the 10 just written.
    EXPECT_EQ(row(complete).rStatus, 15);
    // An empty action list matches nothing here, while for getTaskList() it means no condition.
    // Mixing the two up would cancel everything or nothing.
    EXPECT_EQ(runTask(dao.cancelAllJob({})), 0);
}

TEST_F(TaskListTest, DeletingRemovesSubtreesAndEmptiedTasks)
{
    const auto [root, f1, f2] = folderTask(JobAction::upload, QStringLiteral("R"));
    const qint64 sub = expand(root, {child(QStringLiteral("R/S"), false, 0)})[0];
    expand(sub, {child(QStringLiteral("R/S/x"), true, 3), child(QStringLiteral("R/S/y"), true, 4)});
    // 1 + 1 for the files and 3 + 4 from the sub-folder, 9 together.
    const qint64 sizeBefore = row(root).size;

    runTask(dao.deleteJob({sub}));
    // Deleting the sub-folder takes its two files along: six jobs become three, the root and its
    // first two files.
    EXPECT_EQ(store.scalar("SELECT count(*) FROM job"), 3);
    // Of the seven references, the five of the sub-folder and its files are gone. The two that
    // link the first files to the root remain.
    EXPECT_EQ(store.scalar("SELECT count(*) FROM job_reference"), 2);
    // The root keeps its 9 bytes; a delete does not subtract from the sizes above it.
    EXPECT_EQ(row(root).size, sizeBefore);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM task"), 1);

    const qint64 single = createTask(JobAction::download, QStringLiteral("z"), true, 1);
    // One call can delete jobs of different tasks. Each task loses its last job here and has to
    // disappear as well.
    runTask(dao.deleteJob({root, single}));
    EXPECT_EQ(store.scalar("SELECT (SELECT count(*) FROM job) + (SELECT count(*) FROM task) + "
                           "(SELECT count(*) FROM job_reference)"),
              0);
    (void)f1;
    (void)f2;
}
