// Cost of the task store's heaviest operations on a file on disk. The engine runs
// on the benchmark's own thread, so the figures leave out the hop to the
// database worker (a few microseconds per operation).
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/tests/task_store_test_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// A store on a fresh file with a signed-in user.
struct Store : LocalTaskStore
{
    Store()
    {
        SdkUserInfo user;
        user.nasSN = QStringLiteral("SN1");
        user.uname = QStringLiteral("U1000");
        runTask(db.userDao().login(user));
    }

    // A download task for one folder; its root job id.
    qint64 createFolderTask(const QString &name)
    {
        runTask(db.taskDao().createTask({TaskCreate({.action = JobAction::download, .dst = QStringLiteral("/save"),
                                                 .duplication = DuplicateOperation::none, .isFile = false,
                                                 .name = name, .size = 0, .src = QStringLiteral("/docs")})}));
        return runTask(db.connection().transaction([](SqliteDatabase &c) {
            SqliteQuery q = c.query("SELECT max(id) FROM job");
            q.next();
            return q.row().int64(0);
        }));
    }

    // The folder expanded into `folders` sub-folders of `files` files each, one
    // expansion per folder as the download-folder worker does it. The file ids.
    std::vector<qint64> expand(qint64 root, const QString &name, int folders, int files)
    {
        QList<JobCompanion> subFolders;
        for (int f = 0; f < folders; ++f)
            subFolders << JobCompanion::insert(false, name + QStringLiteral("/d%1").arg(f), 0);
        runTask(db.taskDao().appendTask(root, subFolders));
        std::vector<qint64> fileIds;
        for (int f = 0; f < folders; ++f) {
            const qint64 folderId = root + 1 + f;
            const qint64 firstFile = root + 1 + folders + qint64(f) * files;
            QList<JobCompanion> listing;
            for (int i = 0; i < files; ++i)
                listing << JobCompanion::insert(true, name + QStringLiteral("/d%1/file-%2.bin").arg(f).arg(i), 4096);
            runTask(db.taskDao().appendTask(folderId, listing));
            for (int i = 0; i < files; ++i)
                fileIds.push_back(firstFile + i);
        }
        return fileIds;
    }
};

void BM_ExpandFolder(benchmark::State &state)
{
    const int files = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Store store;
        state.ResumeTiming();
        const qint64 root = store.createFolderTask(QStringLiteral("F"));
        store.expand(root, QStringLiteral("F"), 1000, files / 1000);
    }
}
BENCHMARK(BM_ExpandFolder)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProgressFlush(benchmark::State &state)
{
    auto clock = std::make_shared<VirtualClock>(Clock::TimePoint(std::chrono::seconds(1'700'000'000)));
    const auto previous = Clock::install(clock);
    {
        Store store;
        const qint64 root = store.createFolderTask(QStringLiteral("F"));
        const std::vector<qint64> files = store.expand(root, QStringLiteral("F"), 10, int(state.range(0)) / 10);
        TaskDao &dao = store.db.taskDao();
        // Work queued behind a write ends after it.
        auto barrier = [&store] { runTask(store.db.connection().transaction([](SqliteDatabase &) {})); };
        qint64 done = 0;
        // A flush in progress, so that the next one takes every report at once.
        auto first = dao.updateJobProgress({files[0], 1, 1, 4096});
        barrier();
        for (auto _ : state) {
            done += 1;
            std::vector<QCoro::Task<>> reports;
            for (qint64 id : files)
                reports.push_back(dao.updateJobProgress({id, 1, done, 4096}));
            const auto started = std::chrono::steady_clock::now();
            clock->advance(1s); // the flush in progress ends; the merged one is queued
            barrier();          // it starts behind this one
            barrier();          // and is written before this one
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
        clock->advance(1s); // the last flush ends
        barrier();
    }
    Clock::install(previous);
}
BENCHMARK(BM_ProgressFlush)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TaskListPage(benchmark::State &state)
{
    Store store;
    const int tasks = int(state.range(0)) / 100;
    for (int t = 0; t < tasks; ++t) {
        const qint64 root = store.createFolderTask(QStringLiteral("T%1").arg(t));
        QList<JobCompanion> listing;
        for (int i = 0; i < 99; ++i)
            listing << JobCompanion::insert(true, QStringLiteral("T%1/f%2").arg(t).arg(i), 4096);
        runTask(store.db.taskDao().appendTask(root, listing));
    }
    TaskDao &dao = store.db.taskDao();
    const QList<JobAction> download{JobAction::download};
    const QList<TaskletStatus> unfinished{TaskletStatus::waiting, TaskletStatus::running, TaskletStatus::pause};
    for (auto _ : state) {
        benchmark::DoNotOptimize(runTask(dao.getTaskList(download, unfinished, 20, 40)));
        benchmark::DoNotOptimize(runTask(dao.getTaskListCount(download, unfinished)));
        benchmark::DoNotOptimize(runTask(dao.getTaskStatus()));
    }
}
BENCHMARK(BM_TaskListPage)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DeleteTask(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Store store;
        const qint64 root = store.createFolderTask(QStringLiteral("F"));
        store.expand(root, QStringLiteral("F"), 1000, int(state.range(0)) / 1000);
        state.ResumeTiming();
        runTask(store.db.taskDao().deleteJob({root}));
    }
}
BENCHMARK(BM_DeleteTask)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Logs and preferences of the run go to a home of their own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
