// Resuming: from the device's copy of a large upload, on the new server after a
// change of address, never from an unrelated file, and after a stop that came
// before the progress was stored.
#include "nas_sdk/download/service/download_service.h"
#include "nas_sdk/download/service/upload_manager.h"
#include "nas_sdk/download/task/local_file.h"
#include "task_store_test_support.h"
#include "testing/http/fault.h"
#include "transfer_test_support.h"
#include "transfer_worker_support.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr qint64 threshold = UploadServiceIsolate::resumeThreshold;

TEST_F(TransferWorkers, OnlyLargeFilesResumeFromWhatTheDeviceHolds)
{
    struct Row
    {
        qint64 size;
        bool resumes;
    };
    for (const Row row : {Row{threshold - 1, false}, Row{threshold, true}}) {
        SCOPED_TRACE(row.size);
        fixture::FakeDevice &fake = sdk.nas().device();
        fake.uploads().clear();
        fake.uploads().faults().dropAfterBytes = 3 * 1024 * 1024;
        const QByteArray bytes = patternBytes(row.size, 20);
        const QString name = u"big"_s + QString::number(row.size) + u".bin"_s;
        writeLocal(local.filePath(name), bytes);
        const qint64 id = createTask({.action = JobAction::upload, .dst = u"/resume"_s,
                                      .duplication = DuplicateOperation::none, .isFile = true, .name = name,
                                      .size = bytes.size(), .src = local.path()});
        ASSERT_NO_FATAL_FAILURE(passRetryPause(id, 1));
        ASSERT_TRUE(waitUntilSettled());
        EXPECT_EQ(job(id).rStatus, TaskletStatus::complete);
        EXPECT_EQ(device().space(owner).value(u"/resume/"_s + name).content, bytes);
        const QList<fixture::UploadedPart> parts = fake.uploads().parts();
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts[0].startPos, 0);
        // Resumed no further than the job's own stored progress says it sent.
        EXPECT_EQ(parts[1].startPos > 0, row.resumes);
        EXPECT_LE(parts[1].startPos, parts[0].received);
    }
}

TEST_F(TransferWorkers, AnUnrelatedDeviceFileIsNeverAppendedTo)
{
    const QByteArray bytes = patternBytes(threshold + 1000, 21);
    device().addFile(owner, u"/resume/other.bin"_s, patternBytes(threshold / 2, 22));
    writeLocal(local.filePath(u"other.bin"_s), bytes);
    const qint64 id = createTask({.action = JobAction::upload, .dst = u"/resume"_s,
                                  .duplication = DuplicateOperation::override, .isFile = true,
                                  .name = u"other.bin"_s, .size = bytes.size(), .src = local.path()});
    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(job(id).rStatus, TaskletStatus::complete);
    ASSERT_EQ(sdk.nas().device().uploads().parts().size(), 1);
    EXPECT_EQ(sdk.nas().device().uploads().parts()[0].startPos, 0);
    EXPECT_EQ(device().space(owner).value(u"/resume/other.bin"_s).content, bytes);
}

TEST_F(TransferWorkers, AServerChangeMidUploadSendsTheRestOnTheNewConnection)
{
    fixture::FakeDevice &fake = sdk.nas().device();
    // Slow enough that the change comes while the file is being written.
    fake.uploads().faults().bytesPerSecond = 8 * 1024 * 1024;
    const QByteArray bytes = patternBytes(threshold + 4 * 1024 * 1024, 23);
    writeLocal(local.filePath(u"moving.bin"_s), bytes);
    const qint64 id = createTask({.action = JobAction::upload, .dst = u"/resume"_s,
                                  .duplication = DuplicateOperation::none, .isFile = true,
                                  .name = u"moving.bin"_s, .size = bytes.size(), .src = local.path()});
    ASSERT_TRUE(processEventsUntil([&] { return fake.uploads().bytesReceived() > 2 * 1024 * 1024; }));

    // The wired address stops answering; the wireless one takes over.
    const QHostAddress wired(QString::fromLatin1(fixture::FakeDevice::wiredAddress));
    fake.server().faults().inject(u"/hollvue/user/isHomeNas"_s, fixture::Fault::refuse().onlyAt(wired));
    fake.uploads().faults().bytesPerSecond.reset();
    sdk.front().didChangeAppLifecycleState(Qt::ApplicationInactive);
    sdk.front().didChangeAppLifecycleState(Qt::ApplicationActive);
    ASSERT_TRUE(sdk.waitForStatus(sdk.wirelessUri(), ServerConnectivity::lan));

    ASSERT_NO_FATAL_FAILURE(passRetryPause(id, 1));
    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(job(id).rStatus, TaskletStatus::complete) << job(id).errMsg.toStdString();
    EXPECT_EQ(device().space(owner).value(u"/resume/moving.bin"_s).content, bytes);
    const QList<fixture::HttpRequest> requests = fake.server().log().withPath(QString::fromLatin1(fixture::UploadEndpoint::path));
    ASSERT_GE(requests.size(), 2);
    EXPECT_TRUE(requests.first().localAddress.isEqual(wired));
    EXPECT_TRUE(requests.last().localAddress.isEqual(QHostAddress(QString::fromLatin1(fixture::FakeDevice::wirelessAddress))));
    EXPECT_GT(fake.uploads().parts().last().startPos, 0);
}

// A client stopped within a second of a new upload's start, before its merged
// progress was written: the device holds the start of the file, and the next
// start must find that partial file on record as the job's own (a stored done
// of 0 would make it a same-named file that "skip" completes and "none" fails).
// The upload runs here, by hand, on a store that the running workers do not
// see; the progress writer is held in its pause on virtual time, which stands still.
TEST_F(TransferWorkers, AnUploadStoppedBeforeItsProgressWasStoredHasItsPartialFileOnRecord)
{
    const QByteArray bytes = patternBytes(threshold + 1000, 25);
    writeLocal(local.filePath(u"cut.bin"_s), bytes);
    LocalTaskStore store;
    await(store.db.userDao().login(transferUser(u"sid"_s, u"SN"_s)));
    TaskDao &dao = store.db.taskDao();
    await(dao.createTask({TaskCreate({.action = JobAction::upload, .dst = u"/cut"_s,
                                      .duplication = DuplicateOperation::none, .isFile = true,
                                      .name = u"cut.bin"_s, .size = bytes.size(), .src = local.path()})}));
    const JobDetail job = await(dao.getTaskList({}, {})).first();
    dao.updateJobProgress({job.id(), 0, 0, bytes.size()});
    drainEvents();

    // The connection ends part-way through the file, and then the process ends.
    fixture::FakeDevice &fake = sdk.nas().device();
    fake.uploads().faults().dropAfterBytes = 2 * 1024 * 1024;
    {
        UploadManager manager(dao, [](const UploadVerdict &) {});
        const Cancelable<void> upload = manager.upload({job.id(), job.dst(), 0, job.src()},
                                                       [&dao](const SendProgressMessage &report) {
                                                           dao.updateJobProgress(report);
                                                       });
        ASSERT_TRUE(waitForFuture(upload.future()));
    }
    const QByteArray partial = device().space(owner).value(u"/cut/cut.bin"_s).content;
    ASSERT_GT(partial.size(), 0);
    ASSERT_LT(partial.size(), bytes.size());
    ASSERT_EQ(partial, bytes.first(partial.size()));

    // On record, so that the next start resumes from the job's own data.
    const qint64 done = await(dao.getJobById(job.id()))->job.done;
    EXPECT_GT(done, 0);
    EXPECT_LE(done, bytes.size());

    // The held writer ends its pauses and writes what it holds before the store goes.
    for (int round = 0; round < 4; ++round) {
        sdk.clock().advance(1s);
        drainEvents();
    }
}

// A client stopped after a new download's first bytes reached the disk but
// before its merged progress was written: the next start knows only the store
// and the disk, and must take the bytes for the job's own. The download runs
// here, by hand, on a store that the running workers do not see; the progress
// writer is held in its pause on virtual time, which stands still.
TEST_F(TransferWorkers, ADownloadStoppedBeforeItsProgressWasStoredResumesOnTheNextStart)
{
    const QByteArray bytes = patternBytes(600'000, 24);
    device().addFolder(owner, u"/window"_s);
    device().addFile(owner, u"/window/w.bin"_s, bytes);
    LocalTaskStore store;
    await(store.db.userDao().login(transferUser(u"sid"_s, u"SN"_s)));
    TaskDao &dao = store.db.taskDao();
    await(dao.createTask({TaskCreate({.action = JobAction::download, .dst = local.path(),
                                      .duplication = DuplicateOperation::skip, .isFile = true,
                                      .name = u"w.bin"_s, .size = bytes.size(), .src = u"/window"_s})}));
    const qint64 id = await(dao.getTaskList({}, {})).first().id();
    dao.updateJobProgress({id, 0, 0, bytes.size()});
    drainEvents();

    // The first run gets half the body, then its process ends: its memory goes.
    sdk.nas().device().server().faults().inject(QString::fromLatin1(fixture::DownloadEndpoint::downloadPattern),
                                                fixture::Fault::truncatedBody().once());
    {
        ReceivedBytes received;
        DownloadTask first(*await(dao.getJobById(id)), dao, received);
        await(first.run());
    }
    const qint64 partial = localTarget(local.path(), u"w.bin"_s).length;
    ASSERT_GT(partial, 0);
    ASSERT_LT(partial, bytes.size());

    sdk.nas().device().server().log().clear();
    ReceivedBytes received;
    DownloadTask second(*await(dao.getJobById(id)), dao, received);
    await(second.run());
    EXPECT_EQ(readLocal(local.filePath(u"w.bin"_s)), bytes);
    EXPECT_EQ(await(dao.getJobById(id))->job.rStatus, TaskletStatus::complete);
    const QList<fixture::HttpRequest> requests =
        sdk.nas().device().server().log().withPath(u"/hollvue/fs/download/window/w.bin"_s);
    ASSERT_EQ(requests.size(), 1);
    const qint64 resumedAt = requests.first().queryValue(u"start"_s).value_or(u"0"_s).toLongLong();
    EXPECT_GT(resumedAt, 0);
    EXPECT_LE(resumedAt, partial);

    // The held writer ends its pauses and writes what it holds before the store goes.
    for (int round = 0; round < 4; ++round) {
        sdk.clock().advance(1s);
        drainEvents();
    }
}

} // namespace
