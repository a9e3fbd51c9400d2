// The transfer workers end to end: folders up and down, the duplicate rules,
// start-up, against the fake device.
#include "nas_sdk/worker/port_registry.h"
#include "qstring_printer.h"
#include "transfer_worker_support.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// SetUp() has already awaited DownloadManager::ensureInitialized(), so the names are looked up at
// once, with no polling.
TEST_F(TransferWorkers, StartUpRunsFourWorkersAndSaysThePhotoLibraryIsMissing)
{
    for (const char16_t *name : {u"DownloadServiceIsolate", u"UploadServiceIsolate", u"UploadFolderServiceIsolate",
                                 u"DownloadFolderServiceIsolate"})
        EXPECT_TRUE(PortRegistry::lookup(QString::fromUtf16(name)).isValid()) << QString::fromUtf16(name).toStdString();
    EXPECT_FALSE(PortRegistry::lookup(u"BackupServiceIsolate"_s).isValid());
    // Error lines reach the main thread's log file at once.
    QFile log(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u"/log/zantrix/main/latest.log"_s);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Searched for as a substring, because the log may hold other lines around it.
    EXPECT_TRUE(log.readAll().contains("Photo Manager not support NasPlatform.linux"));
}

// Files and folders are compared separately: deviceTree() and localTree() map files to their
// bytes, so an empty folder leaves no trace there and shows up in the folder sets alone.
TEST_F(TransferWorkers, FolderUploadLeavesTheDeviceTreeIdenticalToTheLocalOne)
{
    const QString root = local.filePath(u"docs"_s);
    writeLocal(root + u"/a.txt"_s, "first file\n");
    // The seeds differ from file to file, so contents swapped between two files would fail the
    // comparison just as lost bytes would.
    writeLocal(root + u"/b.bin"_s, patternBytes(300'000, 1));
    writeLocal(root + u"/sub/c.txt"_s, patternBytes(5'000, 2));
    writeLocal(root + u"/sub/deeper/d.bin"_s, patternBytes(70'000, 3));
    QDir().mkpath(root + u"/sub/empty"_s);
    QDir().mkpath(root + u"/empty"_s);
    QDir().mkpath(root + u"/only folders/empty inside"_s);

    // The size is given as 0 because a folder's total is not known at creation; the last check of
    // the test expects the root job to carry the real total once the files are found.
    const qint64 id = createTask({.action = JobAction::upload, .dst = u"/up"_s,
                                  .duplication = DuplicateOperation::override, .isFile = false, .name = u"docs"_s,
                                  .size = 0, .src = local.path()});
    ASSERT_TRUE(waitUntilSettled());

    EXPECT_EQ(deviceTree(device(), u"/up/docs"_s), localTree(root));
    EXPECT_EQ(deviceFolders(device(), u"/up/docs"_s), localFolders(root));
    // jobTree() puts the root job first and its descendants after it, so a folder job left
    // unfinished fails here even when all bytes arrived.
    for (const JobData &job : jobTree(id))
        EXPECT_EQ(job.rStatus, TaskletStatus::complete) << job.name.toStdString() << ' ' << job.errMsg.toStdString();
    // "first file\n" is 11 bytes long, so the total is 375,011; folders add nothing to it.
    EXPECT_EQ(job(id).size, 11 + 300'000 + 5'000 + 70'000);
}

// Links in a chosen folder are not followed: what they point at may lie
// anywhere on the computer, and a link to a parent would never end.
TEST_F(TransferWorkers, FolderUploadSkipsSymbolicLinks)
{
    const QString root = local.filePath(u"linked"_s);
    const QString outside = local.filePath(u"outside"_s);
    writeLocal(root + u"/kept.txt"_s, "kept\n");
    writeLocal(outside + u"/secret.txt"_s, "not chosen\n");
    // Asserted, since without the links on disk there would be nothing to skip and the test would
    // pass for the wrong reason.
    ASSERT_TRUE(QFile::link(outside + u"/secret.txt"_s, root + u"/file-link.txt"_s));
    ASSERT_TRUE(QFile::link(outside, root + u"/folder-link"_s));
    ASSERT_TRUE(QFile::link(root, root + u"/loop"_s));

    const qint64 id = createTask({.action = JobAction::upload, .dst = u"/up"_s,
                                  .duplication = DuplicateOperation::override, .isFile = false, .name = u"linked"_s,
                                  .size = 0, .src = local.path()});
    ASSERT_TRUE(waitUntilSettled());

    // Written out by hand instead of taken from localTree(root): that helper descends into
    // whatever isDir() accepts, links to folders included, and would follow the loop.
    const std::map<QString, QByteArray> expected{{u"kept.txt"_s, "kept\n"}};
    EXPECT_EQ(deviceTree(device(), u"/up/linked"_s), expected);
    // The root folder and kept.txt. The three links must not leave a job behind, not even a failed
    // or skipped one.
    EXPECT_EQ(jobTree(id).size(), 2);
    EXPECT_EQ(job(id).rStatus, TaskletStatus::complete);
}

// The mirror image of the folder upload, with an empty folder directly under the root and another
// one level deeper.
TEST_F(TransferWorkers, FolderDownloadLeavesTheLocalTreeIdenticalToTheDeviceOne)
{
    device().addFolder(owner, u"/dl"_s);
    device().addFolder(owner, u"/dl/tree"_s);
    device().addFolder(owner, u"/dl/tree/sub"_s);
    device().addFolder(owner, u"/dl/tree/sub/deep"_s);
    device().addFolder(owner, u"/dl/tree/empty"_s);
    device().addFolder(owner, u"/dl/tree/sub/empty too"_s);
    device().addFile(owner, u"/dl/tree/x.txt"_s, "x content");
    device().addFile(owner, u"/dl/tree/sub/y.bin"_s, patternBytes(400'000, 4));
    device().addFile(owner, u"/dl/tree/sub/deep/z.txt"_s, patternBytes(1'000, 5));

    const qint64 id = createTask({.action = JobAction::download, .dst = local.path(),
                                  .duplication = DuplicateOperation::override, .isFile = false, .name = u"tree"_s,
                                  .size = 0, .src = u"/dl"_s});
    ASSERT_TRUE(waitUntilSettled());

    // The helpers give paths relative to the root they are passed, so the temporary folder and
    // /dl/tree can be compared key by key.
    EXPECT_EQ(localTree(local.filePath(u"tree"_s)), deviceTree(device(), u"/dl/tree"_s));
    EXPECT_EQ(localFolders(local.filePath(u"tree"_s)), deviceFolders(device(), u"/dl/tree"_s));
    for (const JobData &job : jobTree(id))
        EXPECT_EQ(job.rStatus, TaskletStatus::complete) << job.name.toStdString() << ' ' << job.errMsg.toStdString();
    // As the sub-task list shows them: every file and folder complete, the empty ones too.
    for (const JobDetail &row : await(taskDao().getSubTasksByJobId(id, 100, 0)))
        EXPECT_EQ(row.rStatus(), TaskletStatus::complete) << row.job.name.toStdString();
}

} // namespace
