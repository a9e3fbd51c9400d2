// What each fault of the device, the network or the local disk leaves behind:
// the job's status and error kind, and no lost or corrupted bytes.
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/download/task/local_file.h"
#include "testing/http/fault.h"
#include "transfer_worker_support.h"

#include <QUrlQuery>

#include <sys/mount.h>

using namespace Qt::StringLiterals;
using fixture::Fault;

namespace {

TEST_F(TransferWorkers, UploadFaults)
{
    struct Row
    {
        const char *name;
        std::function<void(fixture::FakeDevice &)> inject;
        TaskletStatus status;
        QString error;
        bool stored;     // the device ends with the whole file
        int unconfirmed; // attempts that end without the device's confirmation
    };
    const std::vector<Row> rows = {
        {"connection dropped after 100000 bytes", [](fixture::FakeDevice &d) { d.uploads().faults().dropAfterBytes = 100'000; },
         TaskletStatus::complete, QString(), true, 1},
        {"disk write disabled", [](fixture::FakeDevice &d) { d.uploads().faults().diskWriteDisabled = true; },
         TaskletStatus::pause, u"diskNoSpaceError"_s, false, 0},
        {"file name too long", [](fixture::FakeDevice &d) { d.uploads().faults().maxNameBytes = 5; },
         TaskletStatus::pause, u"fileNameTooLongError"_s, false, 0},
        {"HTTP error status", [](fixture::FakeDevice &d) { d.server().faults().inject(uploadPath, Fault::status(503).once()); },
         TaskletStatus::pause, u"serverError"_s, false, 0},
    };
    const QByteArray bytes = patternBytes(700'000, 7);
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        fixture::FakeDevice &fake = sdk.nas().device();
        fake.uploads().clear();
        row.inject(fake);
        const QString name = u"file"_s + QString::number(++n) + u".bin"_s;
        writeLocal(local.filePath(name), bytes);
        const qint64 id = createTask({.action = JobAction::upload, .dst = u"/faults"_s,
                                      .duplication = DuplicateOperation::none, .isFile = true, .name = name,
                                      .size = bytes.size(), .src = local.path()});
        for (int attempt = 1; attempt <= row.unconfirmed; ++attempt)
            ASSERT_NO_FATAL_FAILURE(passRetryPause(id, attempt));
        ASSERT_TRUE(waitUntilSettled());
        EXPECT_EQ(job(id).rStatus, row.status);
        EXPECT_EQ(job(id).errMsg, row.error);
        if (row.stored) {
            EXPECT_EQ(device().space(owner).value(u"/faults/"_s + name).content, bytes);
        }
        // Nothing lost: the job resumes to the whole file once the fault is gone.
        fake.uploads().clear();
        await(taskDao().startJob(id));
        ASSERT_TRUE(waitUntilUploadSettled(id));
        EXPECT_EQ(job(id).rStatus, TaskletStatus::complete);
        EXPECT_EQ(device().space(owner).value(u"/faults/"_s + name).content, bytes);
    }
}

TEST_F(TransferWorkers, ADeviceDiskThatCannotBeWrittenStopsTheUploadsWithTheDiskErrorAndNeverSendsThemAgain)
{
    fixture::FakeDevice &fake = sdk.nas().device();
    fake.uploads().clear();
    fake.uploads().faults().diskWriteDisabled = true;
    // Large enough that the refusal comes while the body is still being sent.
    const QByteArray bytes = patternBytes(8'000'000, 11);
    QList<qint64> ids;
    for (int i = 0; i < 3; ++i) {
        const QString name = u"full"_s + QString::number(i) + u".bin"_s;
        writeLocal(local.filePath(name), bytes);
        ids.append(createTask({.action = JobAction::upload, .dst = u"/faults"_s,
                               .duplication = DuplicateOperation::none, .isFile = true, .name = name,
                               .size = bytes.size(), .src = local.path()}));
    }
    ASSERT_TRUE(waitUntilSettled());
    // Long past every pause an unconfirmed upload waits before it goes again.
    for (int pause = 0; pause < UploadServiceIsolate::maxUnconfirmedAttempts; ++pause) {
        sdk.clock().advance(UploadServiceIsolate::longestRetryPause);
        drainEvents();
    }
    QMap<QString, int> sent;
    for (const fixture::UploadedPart &part : fake.uploads().parts())
        ++sent[part.fullPath];
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    for (const qint64 id : ids) {
        EXPECT_EQ(job(id).rStatus, TaskletStatus::pause);
        EXPECT_EQ(job(id).errMsg, u"diskNoSpaceError"_s);
    }
    fake.uploads().clear();
}

TEST_F(TransferWorkers, AStalledUploadEndsAfterTheWatchdogAndIsSentAgain)
{
    fixture::FakeDevice &fake = sdk.nas().device();
    fake.uploads().faults().stall = true;
    const QByteArray bytes = patternBytes(200'000, 8);
    writeLocal(local.filePath(u"stalled.bin"_s), bytes);
    const qint64 id = createTask({.action = JobAction::upload, .dst = u"/faults"_s,
                                  .duplication = DuplicateOperation::none, .isFile = true, .name = u"stalled.bin"_s,
                                  .size = bytes.size(), .src = local.path()});
    // The stalled device took the bytes but never confirms them.
    ASSERT_TRUE(processEventsUntil([&] { return fake.uploads().bytesReceived() > bytes.size(); }));
    drainEvents();
    EXPECT_NE(job(id).rStatus, TaskletStatus::complete);
    for (int second = 0; second < 31; ++second) {
        sdk.clock().advance(std::chrono::seconds(1));
        drainEvents();
    }
    ASSERT_NO_FATAL_FAILURE(passRetryPause(id, 1));
    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(job(id).rStatus, TaskletStatus::complete);
    EXPECT_EQ(fake.uploads().connectionCount(), 2);
    EXPECT_EQ(device().space(owner).value(u"/faults/stalled.bin"_s).content, bytes);
}

// A device that takes the file but never confirms it: the file goes again after
// a pause that doubles up to its longest, and after the last attempt the job
// stops with an error from which the user resumes it.
TEST_F(TransferWorkers, UnconfirmedUploadsGoAgainAfterAGrowingPauseThenStop)
{
    struct Row
    {
        const char *name;
        std::function<void(fixture::FakeDevice &)> inject;
    };
    const std::vector<Row> rows = {
        {"empty reply", [](fixture::FakeDevice &d) { d.server().faults().inject(uploadPath, Fault::answer(fixture::HttpResponse::text(200, {}))); }},
        {"confirmation without uniq", [](fixture::FakeDevice &d) { d.uploads().faults().confirmWithoutUniq = true; }},
        {"dropped after the headers", [](fixture::FakeDevice &d) { d.server().faults().inject(uploadPath, Fault::dropAfterHeaders()); }},
    };
    constexpr int attempts = UploadServiceIsolate::maxUnconfirmedAttempts;
    const QByteArray bytes = patternBytes(300'000, 13);
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        fixture::FakeDevice &fake = sdk.nas().device();
        fake.uploads().clear();
        fake.server().log().clear();
        row.inject(fake);
        QList<Clock::TimePoint> opened;
        // Ends the watch with this pass, an assertion's early return included:
        // a later test's uploads must not reach this list.
        const QObject watching;
        QObject::connect(&fake.uploads(), &fixture::UploadEndpoint::connectionOpened, &watching,
                         [&] { opened.append(sdk.clock().now()); });
        const QString name = u"unconfirmed"_s + QString::number(++n) + u".bin"_s;
        writeLocal(local.filePath(name), bytes);
        const qint64 id = createTask({.action = JobAction::upload, .dst = u"/faults"_s,
                                      .duplication = DuplicateOperation::none, .isFile = true, .name = name,
                                      .size = bytes.size(), .src = local.path()});
        for (int attempt = 1; attempt < attempts; ++attempt)
            ASSERT_NO_FATAL_FAILURE(passRetryPause(id, attempt));
        ASSERT_TRUE(processEventsUntil([&] { return job(id).errMsg == u"networkError"_s; }));

        EXPECT_EQ(job(id).rStatus, TaskletStatus::pause);
        // Each attempt went only once its pause had passed on the clock.
        ASSERT_EQ(opened.size(), attempts);
        for (int attempt = 1; attempt < attempts; ++attempt)
            EXPECT_EQ(opened[attempt] - opened[attempt - 1], UploadServiceIsolate::retryPause(attempt)) << attempt;
        EXPECT_EQ(UploadServiceIsolate::retryPause(attempts - 1), std::chrono::seconds(60));
        EXPECT_LE(fake.server().log().withPath(u"/hollvue/fs/fileListExist"_s).size(), 2 * attempts);

        // The user resumes it once the device confirms again.
        fake.uploads().clear();
        fake.server().faults().clear();
        await(taskDao().startJob(id));
        ASSERT_TRUE(waitUntilUploadSettled(id));
        EXPECT_EQ(job(id).rStatus, TaskletStatus::complete);
        EXPECT_EQ(device().space(owner).value(u"/faults/"_s + name).content, bytes);
    }
}

// A folder listing that the device refuses for the session of the signed-in
// user: the folder stops with the session error instead of waiting unseen.
TEST_F(TransferWorkers, AFolderListingRefusedForTheSessionStopsTheFolderWithTheSessionError)
{
    device().addFolder(owner, u"/faults/listed"_s);
    device().addFile(owner, u"/faults/listed/a.txt"_s, "a");
    const std::optional<UserData> user = await(database().userDao().getUserInfo());
    ASSERT_TRUE(user);
    sdk.nas().device().state().closeSession(user->userInfo.sessionId);
    const qint64 id = createTask({.action = JobAction::download, .dst = local.path(),
                                  .duplication = DuplicateOperation::none, .isFile = false, .name = u"listed"_s,
                                  .size = 0, .src = u"/faults"_s});
    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(job(id).rStatus, TaskletStatus::pause);
    EXPECT_EQ(job(id).errMsg, u"needLogin"_s);
    EXPECT_EQ(jobTree(id).size(), 1);
}

TEST_F(TransferWorkers, DownloadFaults)
{
    struct Row
    {
        const char *name;
        std::function<void(fixture::FakeDevice &)> inject;
        QString error;
    };
    const std::vector<Row> rows = {
        {"HTTP error status", [](fixture::FakeDevice &d) { d.server().faults().inject(downloadPattern, Fault::status(500).once()); },
         u"serverError"_s},
        {"file gone", [](fixture::FakeDevice &d) { d.server().faults().inject(downloadPattern, Fault::status(404).once()); },
         u"sourceNotExists"_s},
        {"body shorter than announced", [](fixture::FakeDevice &d) { d.server().faults().inject(downloadPattern, Fault::truncatedBody().once()); },
         u"networkError"_s},
        {"dropped after the head", [](fixture::FakeDevice &d) { d.server().faults().inject(downloadPattern, Fault::dropAfterHeaders().once()); },
         u"networkError"_s},
    };
    const QByteArray bytes = patternBytes(600'000, 9);
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = u"down"_s + QString::number(++n) + u".bin"_s;
        device().addFolder(owner, u"/faults"_s);
        device().addFile(owner, u"/faults/"_s + name, bytes);
        row.inject(sdk.nas().device());
        const qint64 id = createTask({.action = JobAction::download, .dst = local.path(),
                                      .duplication = DuplicateOperation::none, .isFile = true, .name = name,
                                      .size = bytes.size(), .src = u"/faults"_s});
        ASSERT_TRUE(waitUntilSettled());
        EXPECT_EQ(job(id).rStatus, TaskletStatus::pause);
        EXPECT_EQ(job(id).errMsg, row.error);
        // Whatever is on disk is a prefix of the file: no error page, no stray bytes.
        const QByteArray partial = readLocal(local.filePath(name));
        EXPECT_TRUE(bytes.startsWith(partial)) << partial.size();

        resumeBrokenDownload(id, local.filePath(name), u"/hollvue/fs/download/faults/"_s + name, bytes);
    }
}

// The device goes silent half-way through a download. (A request held before
// its head is known sent only a moment after the device has it, on the network
// thread's time: when its silence starts counting is the transport's own test.)
TEST_F(TransferWorkers, ASilentDownloadEndsAsANetworkErrorAndResumes)
{
    static constexpr qint64 sentBeforeSilence = 100'000;
    const QByteArray bytes = patternBytes(600'000, 13);
    const QString name = u"silent.bin"_s;
    device().addFolder(owner, u"/silent"_s);
    device().addFile(owner, u"/silent/"_s + name, bytes);
    fixture::FakeDevice &fake = sdk.nas().device();
    const qint64 sentBefore = fake.downloads().bytesSent();
    fake.downloads().holdAfterBytes = sentBeforeSilence;
    const qint64 id = createTask({.action = JobAction::download, .dst = local.path(),
                                  .duplication = DuplicateOperation::none, .isFile = true, .name = name,
                                  .size = bytes.size(), .src = u"/silent"_s});
    ASSERT_TRUE(processEventsUntil([&] { return fake.downloads().bytesSent() - sentBefore >= sentBeforeSilence; }));
    // The worker has heard the last bytes once they are on disk: the silence counts from now.
    ASSERT_TRUE(pollUntil([&] { return localTarget(local.path(), name).length == sentBeforeSilence; }));
    for (int second = 0; second < 29; ++second) {
        sdk.clock().advance(std::chrono::seconds(1));
        drainEvents();
    }
    EXPECT_EQ(job(id).errMsg, QString()) << "ended before 30 s of silence";
    // The worker re-arms its deadline timer on its own thread: armed while time
    // moves, it counts from the end of that move, up to one step late.
    for (int second = 0; second < 2; ++second) {
        sdk.clock().advance(std::chrono::seconds(1));
        drainEvents();
    }
    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(job(id).rStatus, TaskletStatus::pause);
    EXPECT_EQ(job(id).errMsg, u"networkError"_s);

    fake.downloads().holdAfterBytes.reset();
    sdk.clock().advance(std::chrono::seconds(2)); // the progress of the broken attempt is stored
    await(taskDao().startJob(id));
    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(job(id).rStatus, TaskletStatus::complete);
    EXPECT_EQ(readLocal(local.filePath(name)), bytes);
}

// A folder on a file system of one page (4 KiB), mounted for the test: a
// download of more fills it. Mounting takes the right to (root in CI).
class FullFolder
{
public:
    FullFolder()
        : m_mounted(::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                            MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=4k")
                    == 0)
    {
    }
    ~FullFolder()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    FullFolder(const FullFolder &) = delete;
    FullFolder &operator=(const FullFolder &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted;
};

TEST_F(TransferWorkers, AFullLocalDiskStopsTheDownloadWithTheDiskError)
{
    // A device file such as /dev/full is no file a download writes to.
    const FullFolder full;
    if (!full.mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    device().addFolder(owner, u"/faults"_s);
    device().addFile(owner, u"/faults/full.bin"_s, patternBytes(10'000, 10));
    const qint64 id = createTask({.action = JobAction::download, .dst = full.path(),
                                  .duplication = DuplicateOperation::override, .isFile = true,
                                  .name = u"full.bin"_s, .size = 10'000, .src = u"/faults"_s});
    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(job(id).rStatus, TaskletStatus::pause);
    EXPECT_EQ(job(id).errMsg, u"diskNoSpaceError"_s);
}

TEST_F(TransferWorkers, LocalDiskFaultsHaveTheirOwnErrorKinds)
{
    device().addFolder(owner, u"/faults"_s);
    device().addFile(owner, u"/faults/denied.bin"_s, patternBytes(10'000, 11));
    device().addFile(owner, u"/faults/changed.bin"_s, patternBytes(10'000, 12));
    // A folder the system does not let anyone create.
    const qint64 denied = createTask({.action = JobAction::download, .dst = u"/sys/transfer-test"_s,
                                      .duplication = DuplicateOperation::override, .isFile = true,
                                      .name = u"denied.bin"_s, .size = 10'000, .src = u"/faults"_s});
    // The device's file no longer has the size the job was made with.
    const qint64 changed = createTask({.action = JobAction::download, .dst = local.path(),
                                       .duplication = DuplicateOperation::override, .isFile = true,
                                       .name = u"changed.bin"_s, .size = 9'999, .src = u"/faults"_s});
    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(job(denied).errMsg, u"sourceAccessError"_s);
    EXPECT_EQ(job(changed).errMsg, u"sourceNotExists"_s);
}

} // namespace
