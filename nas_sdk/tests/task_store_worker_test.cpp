// The database worker as the other workers meet it: finding it, watches across
// workers, errors reaching the main thread's hook, a full disk, a kill during
// writes, and the legacy object store.
#include "task_store_test_support.h"

#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/database/legacy_object_store.h"
#include "nas_sdk/database/migration.h"
#include "nas_sdk/tests/file_mode.h"
#include "nas_sdk/util/thread_context.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_thread.h"
#include "qstring_printer.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

const char *const insertForeverVariable = "NAS_TASK_STORE_INSERT_FOREVER";

// Run as a helper process: commits batches of 500 job rows until killed, and
// prints the number of rows committed after each batch.
[[noreturn]] void insertForever(const QString &path)
{
    SqliteDatabase db(path);
    TaskStoreMigration::migrate(db, TaskStoreMigration::prepareConnection(db));
    db.executeScript("INSERT INTO user (id, uniq_nas_sn_uname_create_time, current, user_info) VALUES (1, 'k', 1, '{}');"
                     "INSERT INTO task (id, src, dst, type, action, user_id, duplication) VALUES (1, '/', '/', 0, 0, 1, 0)");
    for (qint64 committed = 500;; committed += 500) {
        SqliteTransaction transaction(db);
        for (int i = 0; i < 500; ++i)
            db.execute("INSERT INTO job (task_id, name, is_file, duplication, update_ts, i_status, m_status, size) "
                       "VALUES (1, 'some/longer/relative/path/of/a/file.bin', 1, 0, 0, 0, 0, 4096)");
        transaction.commit();
        std::printf("%lld\n", static_cast<long long>(committed));
        std::fflush(stdout);
    }
}

// Before main(): the helper process never reaches the tests.
const bool runsAsHelper = [] {
    if (qEnvironmentVariableIsSet(insertForeverVariable))
        insertForever(qEnvironmentVariable(insertForeverVariable));
    return false;
}();

// The codes that reach the main thread's error hook while it lives. The hook
// goes with it however the test ends: it refers to the test's locals.
struct HookedErrors
{
    HookedErrors()
    {
        database().errorHook = [this](const SqliteError &error) {
            codes.push_back(error.primaryCode());
            wakeMainThread();
        };
    }
    ~HookedErrors() { database().errorHook = nullptr; }
    HookedErrors(const HookedErrors &) = delete;
    HookedErrors &operator=(const HookedErrors &) = delete;

    std::vector<int> codes;
};

// Messages that workers send back to the test.
class Inbox
{
public:
    Inbox() : m_port([this](const PortMessage &message) { messages.push_back(message); }) {}
    SendPort port() const { return m_port.sendPort(); }

    template<typename T>
    std::vector<T> all() const
    {
        std::vector<T> found;
        for (const PortMessage &message : messages) {
            if (const auto *value = std::any_cast<T>(&message))
                found.push_back(*value);
        }
        return found;
    }
    template<typename T>
    bool waitFor(size_t count = 1)
    {
        return processEventsUntil([&] { return all<T>().size() >= count; });
    }

    std::vector<PortMessage> messages;

private:
    ReceivePort m_port;
};

struct SeenUser
{
    QString uname; // empty: nobody signed in
};

struct CallerError
{
    int code;
};

struct Done
{
};

QCoro::Task<> reportSignedInUser(SendPort inbox)
{
    const std::optional<UserData> user = co_await database().userDao().getUserInfo();
    inbox.send(SeenUser{user ? user->userInfo.uname : QString()});
}

} // namespace

// Needs a process in which nothing has started the database worker yet, as
// CTest gives each test; after other tests of the program it has nothing to show.
TEST(TaskStoreWorkerTest, WorkerStartedBeforeTheDatabaseWaitsAndConnects)
{
    if (PortRegistry::lookup(DatabaseWorker::portName).isValid())
        GTEST_SKIP() << "the database worker of an earlier test runs";
    VirtualTime time(Clock::TimePoint(std::chrono::seconds(1'700'000'000)));
    Inbox inbox;
    startWorkerThread(QStringLiteral("EarlyWorker"), [port = inbox.port()] { reportSignedInUser(port); });

    // Looking the port up every 100 ms of virtual time; the statement waits.
    for (int step = 0; step < 10; ++step) {
        time.clock->advance(100ms);
        drainEvents();
    }
    EXPECT_TRUE(inbox.all<SeenUser>().empty());

    database(); // the main thread starts the database worker
    ASSERT_TRUE(pollUntil([&] {
        time.clock->advance(100ms);
        return !inbox.all<SeenUser>().empty();
    }));
    EXPECT_EQ(inbox.all<SeenUser>()[0].uname, QString());
}

// A database worker too busy to answer before the attempt times out: its late
// answer still connects the worker, which does not wait for virtual time to
// move again before its next attempt.
TEST(TaskStoreWorkerTest, AConnectionAnsweredAfterItsTimeOutStillConnects)
{
    database(); // the main thread starts the database worker
    ASSERT_TRUE(processEventsUntil([] { return PortRegistry::lookup(DatabaseWorker::portName).isValid(); }));
    const SendPort databasePort = PortRegistry::lookup(DatabaseWorker::portName);
    // Stands in for the busy worker: holds what it is sent, then passes it on.
    std::vector<PortMessage> held;
    bool busy = true;
    ReceivePort slowPort([&](const PortMessage &message) {
        if (busy)
            held.push_back(message);
        else
            databasePort.send(message);
    });
    PortRegistry::registerPort(DatabaseWorker::portName, slowPort.sendPort());
    VirtualTime time(Clock::TimePoint(std::chrono::seconds(1'700'000'000)));
    const std::size_t timersBefore = time.clock->pendingTimers();
    Inbox inbox;
    startWorkerThread(QStringLiteral("SlowlyAnsweredWorker"), [port = inbox.port()] { reportSignedInUser(port); });
    ASSERT_TRUE(processEventsUntil([&] { return !held.empty(); }));
    ASSERT_TRUE(pollUntil([&] { return time.clock->pendingTimers() > timersBefore; }));

    time.clock->advance(DatabaseWorker::connectTimeout);
    busy = false;
    for (const PortMessage &message : std::exchange(held, {}))
        databasePort.send(message);
    ASSERT_TRUE(inbox.waitFor<SeenUser>(1));
    PortRegistry::registerPort(DatabaseWorker::portName, databasePort);
}

TEST(TaskStoreWorkerTest, WriteInOneWorkerFiresAWatchInAnother)
{
    database(); // the main thread starts the database worker
    Inbox inbox;
    startWorkerThread(QStringLiteral("WatchingWorker"), [port = inbox.port()] {
        auto watch = database().userDao().watchUserInfo();
        watch->onValue(watch.get(), [port](const std::optional<UserData> &user) {
            port.send(SeenUser{user ? user->userInfo.uname : QString()});
        });
        ThreadContext::current().set(std::move(watch));
    });
    ASSERT_TRUE(inbox.waitFor<SeenUser>(1));

    // The main thread writes; the worker sees it on its own thread.
    await(database().userDao().login(account("A")));
    ASSERT_TRUE(inbox.waitFor<SeenUser>(2));
    EXPECT_EQ(inbox.all<SeenUser>()[1].uname, QStringLiteral("A"));

    // Another worker writes; the main thread's watch sees it.
    auto mainWatch = database().userDao().watchUserInfo();
    std::vector<QString> seenOnMain;
    mainWatch->onValue(mainWatch.get(), [&](const std::optional<UserData> &user) {
        seenOnMain.push_back(user ? user->userInfo.uname : QString());
    });
    ASSERT_TRUE(processEventsUntil([&] { return seenOnMain.size() == 1; }));
    startWorkerThread(QStringLiteral("WritingWorker"), [port = inbox.port()] {
        [](SendPort port) -> QCoro::Task<> {
            co_await database().userDao().login(account("B"));
            port.send(Done{});
        }(port);
    });
    ASSERT_TRUE(processEventsUntil([&] { return seenOnMain.size() == 2; }));
    EXPECT_EQ(seenOnMain[1], QStringLiteral("B"));
    ASSERT_TRUE(inbox.waitFor<SeenUser>(3));
    EXPECT_EQ(inbox.all<SeenUser>()[2].uname, QStringLiteral("B"));
}

TEST(TaskStoreWorkerTest, ErrorsOfEveryWorkerReachTheHookAndTheCaller)
{
    HookedErrors hooked;
    Inbox inbox;
    startWorkerThread(QStringLiteral("FailingWorker"), [port = inbox.port()] {
        [](SendPort port) -> QCoro::Task<> {
            try {
                co_await database().connection().transaction(
                    [](SqliteDatabase &db) { db.execute("INSERT INTO nowhere VALUES (1)"); });
            } catch (const SqliteError &error) {
                port.send(CallerError{error.primaryCode()});
            }
        }(port);
    });
    ASSERT_TRUE(inbox.waitFor<CallerError>());
    EXPECT_EQ(inbox.all<CallerError>()[0].code, SQLITE_ERROR);
    ASSERT_TRUE(processEventsUntil([&] { return !hooked.codes.empty(); }));
    EXPECT_EQ(hooked.codes, (std::vector<int>{SQLITE_ERROR}));
}

static void fullDiskReachesHookAndCallerWithoutRetryingInALoop()
{
    VirtualTime time(Clock::TimePoint(std::chrono::seconds(1'700'000'000)));
    HookedErrors hooked;
    TaskDao &dao = database().taskDao();
    await(database().userDao().login(account("A")));
    await(dao.createTask({TaskCreate({.action = JobAction::download, .dst = QStringLiteral("/save"),
                                          .duplication = DuplicateOperation::none, .isFile = false,
                                          .name = QStringLiteral("F"), .size = 0, .src = QStringLiteral("/")})}));
    const qint64 folder = await(dao.getTaskList({}, {}))[0].id();
    QList<JobCompanion> files;
    for (int i = 0; i < 2000; ++i)
        files << JobCompanion::insert(true, QStringLiteral("F/%1").arg(i), 1 << 20);
    await(dao.appendTask(folder, files));

    // No page left to grow into: the file stops at its size, and a ballast
    // takes the free pages that the deletes of earlier tests left inside it.
    await(database().connection().transaction([](SqliteDatabase &db) {
        db.execute("CREATE TABLE ballast (b BLOB)");
        db.execute("PRAGMA max_page_count = 1");
        const auto pragma = [&db](const char *statement) {
            SqliteQuery q = db.query(statement);
            return q.next() ? q.row().int64(0) : qint64(0);
        };
        // Overflow pages of the one row and its leaf page, a few spare.
        const qint64 freePages = pragma("PRAGMA freelist_count");
        if (freePages > 3)
            db.execute("INSERT INTO ballast VALUES (zeroblob(?))", (freePages - 3) * (pragma("PRAGMA page_size") - 4));
    }));
    QList<JobCompanion> more;
    for (int i = 0; i < 2000; ++i)
        more << JobCompanion::insert(true, QStringLiteral("F/more/%1").arg(i), 1);
    try {
        await(dao.appendTask(folder, more));
        FAIL() << "wrote past the limit";
    } catch (const SqliteError &error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_FULL);
    }
    ASSERT_TRUE(processEventsUntil([&] { return hooked.codes.size() == 1; }));
    EXPECT_EQ(hooked.codes[0], SQLITE_FULL);

    // The progress writer meets the full disk too: growing values need new pages.
    // Reads queued behind a write end after it: a barrier.
    auto barrier = [] { await(database().connection().transaction([](SqliteDatabase &) {})); };
    const qint64 firstFile = folder + 1;
    auto started = dao.updateJobProgress({firstFile, 1, 1, 1 << 20});
    barrier(); // the first flush is written and waits out its second
    std::vector<QCoro::Task<>> reports;
    for (qint64 id = firstFile; id < firstFile + 2000; ++id)
        reports.push_back(dao.updateJobProgress({id, 1ll << 40, 1ll << 40, 1ll << 41}));
    time.clock->advance(1s);
    ASSERT_TRUE(processEventsUntil([&] { return hooked.codes.size() == 2; }));
    EXPECT_EQ(hooked.codes[1], SQLITE_FULL);
    // Ten seconds on: no failing retries in between.
    for (int i = 0; i < 100; ++i) {
        time.clock->advance(100ms);
        drainEvents();
    }
    EXPECT_EQ(hooked.codes.size(), 2u);

    await(database().connection().transaction([](SqliteDatabase &db) {
        db.execute("PRAGMA max_page_count = 1073741823");
        db.execute("DROP TABLE ballast");
        db.execute("DELETE FROM task");
    }));
}

// The transfer workers that earlier tests of the program started write to the
// same store and would meet the full disk too, so the count is taken in a
// process of its own.
TEST(TaskStoreWorkerTest, FullDiskReachesHookAndCallerWithoutRetryingInALoop)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fullDiskReachesHookAndCallerWithoutRetryingInALoop();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TaskStoreWorkerTest, KillDuringInsertsLeavesAnIntactDatabase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.sqlite"));
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(insertForeverVariable), path);
    helper.setProcessEnvironment(environment);
    QByteArray output;
    QObject::connect(&helper, &QProcess::readyReadStandardOutput, &helper, [&] { output += helper.readAllStandardOutput(); });
    helper.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(processEventsUntil([&] { return output.count('\n') >= 5; }));
    ::kill(pid_t(helper.processId()), SIGKILL);
    ASSERT_TRUE(processEventsUntil([&] { return helper.state() == QProcess::NotRunning; }));
    output += helper.readAllStandardOutput();
    const QList<QByteArray> lines = output.trimmed().split('\n');
    const qint64 reported = lines.last().toLongLong();

    LocalTaskStore store(path);
    EXPECT_EQ(store.sql([](SqliteDatabase &db) {
        SqliteQuery q = db.query("PRAGMA integrity_check");
        q.next();
        return q.row().text(0);
    }), QStringLiteral("ok"));
    const qint64 rows = store.scalar("SELECT count(*) FROM job");
    EXPECT_GE(rows, reported);
    EXPECT_EQ(rows % 500, 0) << "a batch was committed in part";
    EXPECT_TRUE(store.errors.empty());
}

// The opening is the test's own, not this thread's: the thread's keeps the
// store of its first call for good, which a later round of the test (or
// another test) would get in place of its own.
TEST(LegacyObjectStoreTest, OpensAttachesAndHoldsTheLock)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("objectbox"));
    DatabaseImpl opening;
    auto first = opening.ensureInitialized(folder);
    ASSERT_TRUE(waitForFuture(first));
    const std::shared_ptr<LegacyObjectStore> store = first.result();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/model.json")));
    EXPECT_TRUE(store->holdsLock());
    EXPECT_EQ(opening.ensureInitialized(folder).result(), store);
    // A second running instance finds the store held.
    QLockFile other(folder + QStringLiteral("/.nas-legacy-store.lock"));
    EXPECT_FALSE(other.tryLock(0));

    // Another worker attaches to the open store.
    Inbox inbox;
    startWorkerThread(QStringLiteral("LegacyWorker"), [folder, port = inbox.port()] {
        auto opening = TaskOpt::instance().init(folder);
        port.send(TaskOpt::instance().store);
    });
    ASSERT_TRUE(inbox.waitFor<std::shared_ptr<LegacyObjectStore>>());
    EXPECT_EQ(inbox.all<std::shared_ptr<LegacyObjectStore>>()[0], store);
}

// The store folder and its files are the user's alone, also when an earlier
// version left them readable by others.
TEST(LegacyObjectStoreTest, TheStoreIsTheUsersAlone)
{
    for (const bool leftReadable : {false, true}) {
        SCOPED_TRACE(leftReadable ? "left readable" : "fresh");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Documents/objectbox"));
        if (leftReadable) {
            LegacyObjectStore::attachOrOpen(folder);
            for (const QString &file : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                QFile::setPermissions(QDir(folder).filePath(file), QFile::ReadOwner | QFile::WriteOwner
                                                                       | QFile::ReadGroup | QFile::ReadOther);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            ASSERT_EQ(modeOf(folder), 0755);
        }
        const std::shared_ptr<LegacyObjectStore> store = LegacyObjectStore::attachOrOpen(folder);

        EXPECT_EQ(modeOf(folder), 0700);
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(files.size(), 3) << files.join(u' ').toStdString();
        for (const QString &file : files)
            EXPECT_EQ(modeOf(QDir(folder).filePath(file)), 0600) << file.toStdString();
    }
}

// Only a store that this client made, and that no other instance holds, is made
// again; nothing else in its folder, nor any folder it did not make, is deleted.
TEST(LegacyObjectStoreTest, RebuildsOnlyItsOwnStoreAndDeletesNothingElse)
{
    QTemporaryDir dir;
    QByteArray model;
    {
        const QString fresh = dir.filePath(QStringLiteral("fresh"));
        ASSERT_TRUE(DatabaseImpl().ensureInitialized(fresh).result());
        QFile file(fresh + QStringLiteral("/model.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        model = file.readAll();
    }
    auto write = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    struct Row
    {
        const char *name;
        bool marked;       // the store made the folder
        QByteArray stored; // what model.json holds; none when empty
        bool otherInstance;
        bool opens;
        QByteArray modelAfter;
    };
    const std::vector<Row> rows = {
        {"its own damaged store", true, "{broken", false, true, model},
        {"its own store of another model", true, "{\"entities\":[]}", false, true, model},
        {"a folder it did not make", false, "{broken", false, false, "{broken"},
        {"its own store that another instance holds", true, "{broken", true, false, "{broken"},
        {"another program's store without a model", false, QByteArray(), false, true, model},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = dir.filePath(QString::fromLatin1(row.name));
        write(folder + QStringLiteral("/data.mdb"), "someone's data");
        if (row.marked)
            write(folder + QStringLiteral("/.nas-legacy-store"), "nas legacy object store\n");
        if (!row.stored.isEmpty())
            write(folder + QStringLiteral("/model.json"), row.stored);
        QLockFile other(folder + QStringLiteral("/.nas-legacy-store.lock"));
        if (row.otherInstance) {
            ASSERT_TRUE(other.tryLock(0));
        }

        auto opening = DatabaseImpl().ensureInitialized(folder);
        ASSERT_TRUE(opening.isFinished());
        if (row.opens) {
            EXPECT_NE(opening.result(), nullptr);
        } else {
            try {
                opening.result();
                ADD_FAILURE() << "opened";
            } catch (const DatabaseException &error) {
                EXPECT_EQ(error.message, QStringLiteral("数据库初始化失败"));
            }
        }
        EXPECT_EQ(read(folder + QStringLiteral("/model.json")), row.modelAfter);
        EXPECT_EQ(read(folder + QStringLiteral("/data.mdb")), "someone's data");
    }
}
