// Resuming: from the device's copy of a large upload, on the new server after a
// change of address, never from an unrelated file.
#include "testing/http/fault.h"
#include "transfer_worker_support.h"

using namespace Qt::StringLiterals;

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

    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(job(id).rStatus, TaskletStatus::complete) << job(id).errMsg.toStdString();
    EXPECT_EQ(device().space(owner).value(u"/resume/moving.bin"_s).content, bytes);
    const QList<fixture::HttpRequest> requests = fake.server().log().withPath(QString::fromLatin1(fixture::UploadEndpoint::path));
    ASSERT_GE(requests.size(), 2);
    EXPECT_TRUE(requests.first().localAddress.isEqual(wired));
    EXPECT_TRUE(requests.last().localAddress.isEqual(QHostAddress(QString::fromLatin1(fixture::FakeDevice::wirelessAddress))));
    EXPECT_GT(fake.uploads().parts().last().startPos, 0);
}

} // namespace
