// Transfers with the device reached only through the portal's relay, as away
// from home: files and folders up and down, whole, and a relay connection cut
// mid-transfer taken up again.
#include "nas_sdk/download/service/upload_service.h"
#include "transfer_worker_support.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 mebibyte = 1024 * 1024;

// The workers with the device's wired and wireless addresses refusing every
// connection, so that the relay is the current server.
class RelayOnlyTransfers : public TransferWorkers
{
protected:
    void SetUp() override
    {
        TransferWorkers::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so the failure has to
        // be looked for here before the fixture is used further.
        if (HasFatalFailure())
            return;
        // What came before this test must not count: a fault still armed would cut one of its
        // transfers, and an earlier peak would be held against the limit in expectAllRelayed.
        relay().clearFaults();
        relay().resetPeak();
        setLocalAddressesRefusing(true);
        // Going inactive and active again comes after the addresses have begun to refuse, so the
        // server the client settles on next can only be the relay, reported as wan.
        sdk.front().didChangeAppLifecycleState(Qt::ApplicationInactive);
        sdk.front().didChangeAppLifecycleState(Qt::ApplicationActive);
        ASSERT_TRUE(sdk.waitForStatus(sdk.relayUri(), ServerConnectivity::wan));
        // Cleared last, since expectAllRelayed checks every logged request and would fail on one
        // that reached the device directly before the addresses refused.
        sdk.nas().device().server().log().clear();
    }

    void TearDown() override
    {
        // The base goes first, so the local addresses still refuse while the workers are taken
        // down, and open again only afterwards.
        TransferWorkers::TearDown();
        setLocalAddressesRefusing(false);
    }

    void setLocalAddressesRefusing(bool refusing)
    {
        fixture::HttpServer &server = sdk.nas().device().server();
        ASSERT_TRUE(server.setRefusing(sdk.nas().wired(), refusing));
        ASSERT_TRUE(server.setRefusing(sdk.nas().wireless(), refusing));
    }

    fixture::DeviceRelay &relay() { return sdk.nas().portal().relay(); }

    // Every request of the transfers reached the device through the relay.
    void expectAllRelayed()
    {
        // localAddress is the address at which the device took the request: the portal's for a
        // relayed one, the wired or wireless one for a direct one. An empty log passes the loop,
        // so a caller must show by other means that something was transferred.
        const QHostAddress portal(QString::fromLatin1(fixture::FakePortal::address));
        for (const fixture::HttpRequest &request : sdk.nas().device().server().log().entries())
            EXPECT_TRUE(request.localAddress.isEqual(portal)) << request.path.toStdString();
        // Bounded by the relay's queues, whatever the size of the files.
        EXPECT_LT(relay().peakBufferedBytes(), 4 * mebibyte);
    }

    void expectTreeComplete(qint64 rootId)
    {
        // Looks at the job of each file and folder below the root too, and goes on after a
        // mismatch so that every unfinished job is named with its error.
        for (const JobData &job : jobTree(rootId))
            EXPECT_EQ(job.rStatus, TaskletStatus::complete) << job.name.toStdString() << ' ' << job.errMsg.toStdString();
    }
};

TEST_F(RelayOnlyTransfers, AFileAndAFolderGoUpWhole)
{
    // Ten times the 4 MiB that expectAllRelayed lets the relay buffer, so a relay that took in the
    // whole file before passing it on would fail.
    const QByteArray large = patternBytes(40 * mebibyte, 40);
    writeLocal(local.filePath(u"large.bin"_s), large);
    const QString root = local.filePath(u"away"_s);
    writeLocal(root + u"/a.txt"_s, "sent through the relay\n");
    writeLocal(root + u"/sub/b.bin"_s, patternBytes(300'000, 41));
    // No file's upload could bring this folder about on the device; it has to be made for its own
    // sake.
    QDir().mkpath(root + u"/sub/empty"_s);

    // src and dst are the parent folders and name is the entry in them: here large.bin in the
    // local folder becomes /relayed/large.bin.
    const qint64 file = createTask({.action = JobAction::upload, .dst = u"/relayed"_s,
                                    .duplication = DuplicateOperation::none, .isFile = true, .name = u"large.bin"_s,
                                    .size = large.size(), .src = local.path()});
    const qint64 folder = createTask({.action = JobAction::upload, .dst = u"/relayed"_s,
                                      .duplication = DuplicateOperation::none, .isFile = false, .name = u"away"_s,
                                      .size = 0, .src = local.path()});
    ASSERT_TRUE(waitUntilSettled());

    expectTreeComplete(file);
    expectTreeComplete(folder);
    EXPECT_TRUE(device().space(owner).value(u"/relayed/large.bin"_s).content == large);
    EXPECT_EQ(deviceTree(device(), u"/relayed/away"_s), localTree(root));
    // Without this, a log with no uploads in it would satisfy expectAllRelayed.
    EXPECT_FALSE(sdk.nas().device().server().log().withPath(uploadPath).isEmpty());
    expectAllRelayed();
}

TEST_F(RelayOnlyTransfers, AFileAndAFolderComeDownWhole)
{
    const QByteArray large = patternBytes(40 * mebibyte, 42);
    device().addFolder(owner, u"/relayed"_s);
    device().addFile(owner, u"/relayed/large.bin"_s, large);
    device().addFolder(owner, u"/relayed/tree"_s);
    device().addFolder(owner, u"/relayed/tree/sub"_s);
    device().addFile(owner, u"/relayed/tree/x.txt"_s, "received through the relay\n");
    device().addFile(owner, u"/relayed/tree/sub/y.bin"_s, patternBytes(400'000, 43));

    // For a download the sides swap: dst is the local folder and src the device's.
    const qint64 file = createTask({.action = JobAction::download, .dst = local.path(),
                                    .duplication = DuplicateOperation::none, .isFile = true,
                                    .name = u"large.bin"_s, .size = large.size(), .src = u"/relayed"_s});
    const qint64 folder = createTask({.action = JobAction::download, .dst = local.path(),
                                      .duplication = DuplicateOperation::none, .isFile = false, .name = u"tree"_s,
                                      .size = 0, .src = u"/relayed"_s});
    ASSERT_TRUE(waitUntilSettled());

    expectTreeComplete(file);
    expectTreeComplete(folder);
    EXPECT_TRUE(readLocal(local.filePath(u"large.bin"_s)) == large);
    EXPECT_EQ(localTree(local.filePath(u"tree"_s)), deviceTree(device(), u"/relayed/tree"_s));
    expectAllRelayed();
}

TEST_F(RelayOnlyTransfers, AnUploadCutInTheRelayResumesFromWhatTheDeviceHolds)
{
    // Below resumeThreshold an upload starts again from 0, so the file must be at least that
    // large. The 4 MiB on top also keep the cut at 3 MiB inside the file.
    const QByteArray bytes = patternBytes(UploadServiceIsolate::resumeThreshold + 4 * mebibyte, 44);
    writeLocal(local.filePath(u"cut.bin"_s), bytes);
    // Armed before the task exists, because the workers may send the request as soon as it does.
    relay().cutNext(uploadPath, 3 * mebibyte);
    const qint64 id = createTask({.action = JobAction::upload, .dst = u"/relayed"_s,
                                  .duplication = DuplicateOperation::none, .isFile = true, .name = u"cut.bin"_s,
                                  .size = bytes.size(), .src = local.path()});
    // A cut upload is tried again by itself after a pause; this passes the first such pause.
    ASSERT_NO_FATAL_FAILURE(passRetryPause(id, 1));
    ASSERT_TRUE(waitUntilSettled());

    EXPECT_EQ(job(id).rStatus, TaskletStatus::complete) << job(id).errMsg.toStdString();
    EXPECT_TRUE(device().space(owner).value(u"/relayed/cut.bin"_s).content == bytes);
    const QList<fixture::UploadedPart> parts = sdk.nas().device().uploads().parts();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].startPos, 0);
    EXPECT_LT(parts[0].received, bytes.size());
    EXPECT_GT(parts[1].startPos, 0);
    // A start beyond what the first part delivered would leave a gap: with 2 MiB received, the
    // second part may start at 2 MiB at the latest.
    EXPECT_LE(parts[1].startPos, parts[0].received);
    expectAllRelayed();
}

TEST_F(RelayOnlyTransfers, ADownloadCutInTheRelayResumesFromTheBytesOnDisk)
{
    const QByteArray bytes = patternBytes(4 * mebibyte, 45);
    device().addFolder(owner, u"/relayed"_s);
    device().addFile(owner, u"/relayed/cut.bin"_s, bytes);
    relay().cutNext(downloadPattern, mebibyte);
    const qint64 id = createTask({.action = JobAction::download, .dst = local.path(),
                                  .duplication = DuplicateOperation::none, .isFile = true, .name = u"cut.bin"_s,
                                  .size = bytes.size(), .src = u"/relayed"_s});
    ASSERT_TRUE(waitUntilSettled());
    // Unlike the upload, a cut download is not tried again by itself: it settles as paused, with
    // its error kept, until it is resumed below.
    EXPECT_EQ(job(id).rStatus, TaskletStatus::pause);
    EXPECT_EQ(job(id).errMsg, u"networkError"_s);
    const QByteArray partial = readLocal(local.filePath(u"cut.bin"_s));
    EXPECT_GT(partial.size(), 0);
    EXPECT_LE(partial.size(), mebibyte);
    // The rest is added after these bytes, so they must be the file's own beginning; a wrong byte
    // here would survive the resume.
    EXPECT_TRUE(bytes.startsWith(partial));

    resumeBrokenDownload(id, local.filePath(u"cut.bin"_s), u"/hollvue/fs/download/relayed/cut.bin"_s, bytes);
    expectAllRelayed();
}

} // namespace
