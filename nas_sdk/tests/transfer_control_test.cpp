// What the user's pause and resume do to running transfers, how many run at
// once, and how waiting uploads are checked against the device.
#include "transfer_worker_support.h"

#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/sqlite_database.h"

#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

// The job's status as its worker last wrote it, with the codes that read as waiting told apart.
qint64 internalStatus(qint64 jobId)
{
    auto read = [jobId](SqliteDatabase &db) {
        SqliteQuery query = db.query("SELECT i_status FROM job WHERE id = ?");
        query.bind(1, jobId);
        return query.next() ? query.row().int64(0) : qint64(-1);
    };
    return await(database().connection().transaction(read));
}

TEST_F(TransferWorkers, PausingRunningTransfersStopsThemAndResumingContinues)
{
    fixture::FakeDevice &fake = sdk.nas().device();
    const QByteArray bytes = patternBytes(24 * 1024 * 1024, 30);
    const HeldTransfers transfers = startHeldTransfers(u"/control"_s, u"paused"_s, bytes);
    const qint64 up = transfers.up;
    const qint64 down = transfers.down;
    ASSERT_TRUE(waitUntilBothHeld());

    await(taskDao().pauseJob(up));
    await(taskDao().pauseJob(down));
    ASSERT_TRUE(waitUntilSettled());
    // The statuses change at once, the workers stop the transfers later: a resume
    // before they did would rightly leave the held transfers running. The fake
    // drops a download's stream once the client closed it; the upload worker
    // marks its job prepared until its transfer ended.
    ASSERT_TRUE(processEventsUntil([&] {
        return fake.downloads().findChildren<QTcpSocket *>().isEmpty()
               && internalStatus(up) != JobStatusConverter::toSql(TaskletStatus::prepared);
    }));
    // Stopped without an error text; the upload's connection ended with it.
    for (const qint64 id : {up, down}) {
        EXPECT_EQ(job(id).rStatus, TaskletStatus::pause);
        EXPECT_EQ(job(id).errMsg, QString());
    }
    const int connections = fake.uploads().connectionCount();
    fake.uploads().faults().holdAfterBytes.reset();
    fake.downloads().holdAfterBytes.reset();
    sdk.nas().device().server().log().clear();

    await(taskDao().startJob(up));
    await(taskDao().startJob(down));
    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(job(up).rStatus, TaskletStatus::complete);
    EXPECT_EQ(job(down).rStatus, TaskletStatus::complete);
    EXPECT_EQ(device().space(owner).value(u"/control/paused-up.bin"_s).content, bytes);
    EXPECT_EQ(readLocal(local.filePath(u"paused-down.bin"_s)), bytes);
    EXPECT_GT(fake.uploads().connectionCount(), connections);
    // The download went on from the bytes already on disk.
    const QList<fixture::HttpRequest> resumed =
        sdk.nas().device().server().log().withPath(u"/hollvue/fs/download/control/paused-down.bin"_s);
    ASSERT_EQ(resumed.size(), 1);
    EXPECT_GT(resumed.first().queryValue(u"start"_s).value_or(u"0"_s).toLongLong(), 0);
}

// A sign-out sends the transfers that were running back to waiting: none stays
// marked as running for nobody.
TEST_F(TransferWorkers, ASignOutSendsRunningTransfersBackToWaiting)
{
    const HeldTransfers transfers = startHeldTransfers(u"/signout"_s, u"out"_s, patternBytes(24 * 1024 * 1024, 31));
    const qint64 up = transfers.up;
    const qint64 down = transfers.down;
    ASSERT_TRUE(waitUntilBothHeld());

    await(database().userDao().logout());
    const auto running = [](qint64 status) { return status >= 1 && status <= 7; };
    EXPECT_TRUE(processEventsUntil([&] { return !running(internalStatus(up)) && !running(internalStatus(down)); }))
        << internalStatus(up) << ' ' << internalStatus(down);

    // Nobody is signed in: the tasks go with the test's own rows.
    await(taskDao().deleteJob({up, down}));
}

TEST_F(TransferWorkers, AtMostThreeDownloadsRunAtOnce)
{
    fixture::FakeDevice &fake = sdk.nas().device();
    fake.downloads().bytesPerSecond = 8 * 1024 * 1024;
    device().addFolder(owner, u"/four"_s);
    QList<qint64> ids;
    for (int i = 0; i < 4; ++i) {
        const QString name = u"f"_s + QString::number(i);
        device().addFile(owner, u"/four/"_s + name, patternBytes(1024 * 1024, 40 + i));
        ids.append(createTask({.action = JobAction::download, .dst = local.path(),
                               .duplication = DuplicateOperation::override, .isFile = true, .name = name,
                               .size = 1024 * 1024, .src = u"/four"_s}));
    }
    auto bodyRequests = [&] {
        int count = 0;
        for (const fixture::HttpRequest &request : fake.server().log().entries())
            count += request.method == "GET" && request.path.startsWith(u"/hollvue/fs/download/four/"_s) ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(processEventsUntil([&] { return bodyRequests() == 4; }));
    // The fourth body was asked for only once one of the first three had ended.
    int finished = 0;
    for (const qint64 id : ids)
        finished += job(id).rStatus == TaskletStatus::complete ? 1 : 0;
    EXPECT_GE(finished, 1);
    fake.downloads().bytesPerSecond.reset();
    ASSERT_TRUE(waitUntilSettled());
}

TEST_F(TransferWorkers, WaitingUploadsAreCheckedAHundredAtATimeWithEachPathOnce)
{
    QList<TaskCreate> requests;
    for (int i = 0; i < 101; ++i) {
        const QString name = u"c"_s + QString::number(1000 + i);
        writeLocal(local.filePath(name), "c");
        requests.append(TaskCreate({.action = JobAction::upload, .dst = u"/checked"_s,
                                    .duplication = DuplicateOperation::override, .isFile = true, .name = name,
                                    .size = 1, .src = local.path()}));
    }
    // A second job for the first file: the same destination, asked for once.
    requests.insert(1, requests.first());
    await(taskDao().createTask(requests));
    ASSERT_TRUE(waitUntilSettled());
    const QList<fixture::HttpRequest> checks =
        sdk.nas().device().server().log().withPath(u"/hollvue/fs/fileListExist"_s);
    ASSERT_GE(checks.size(), 2);
    EXPECT_EQ(checks.first().jsonBody()["fileL"].size(), 99u);
    EXPECT_EQ(checks[1].jsonBody()["fileL"].size(), 2u);
}

} // namespace
