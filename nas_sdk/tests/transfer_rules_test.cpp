// The duplicate rules on both sides, and the names that must never reach the
// disk or a part head.
#include "foreign_local_name.h"
#include "nas_sdk/download/service/download_service.h"
#include "testing/http/fault.h"
#include "testing/test_main/flush_deletes.h"
#include "transfer_worker_support.h"

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The device's folder "/links": the file "linked.txt" and "Photos/2024/a.jpg".
void addLinksFolder(fixture::DeviceContent &content)
{
    content.addFile(owner, u"/links/linked.txt"_s, "the device's bytes");
    content.addFolder(owner, u"/links/Photos"_s);
    content.addFolder(owner, u"/links/Photos/2024"_s);
    content.addFile(owner, u"/links/Photos/2024/a.jpg"_s, "the device's picture");
}

// Each file job stopped with the access error, and so did each folder job
// that did not complete (its local folder is made when it is listed), and
// there was one.
void expectEveryFileRefused(const QList<JobData> &jobs)
{
    bool refused = false;
    for (const JobData &job : jobs) {
        if (!job.isFile && job.rStatus == TaskletStatus::complete)
            continue;
        EXPECT_EQ(job.rStatus, TaskletStatus::pause) << job.name.toStdString();
        EXPECT_EQ(job.errMsg, u"sourceAccessError"_s) << job.name.toStdString();
        refused = true;
    }
    EXPECT_TRUE(refused);
}

TEST_F(TransferWorkers, DuplicateRulesDecideWhatHappensToAnExistingTargetOnBothSides)
{
    struct Row
    {
        DuplicateOperation rule;
        const char *name;
        bool replaced;
        TaskletStatus status;
        QString error;
    };
    const std::vector<Row> rows = {
        {DuplicateOperation::override, "override", true, TaskletStatus::complete, QString()},
        {DuplicateOperation::skip, "skip", false, TaskletStatus::complete, QString()},
        {DuplicateOperation::none, "none", false, TaskletStatus::pause, u"targetExists"_s},
    };
    const QByteArray ours = "the bytes being transferred";
    const QByteArray theirs = "an unrelated older file";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromLatin1(row.name) + u".txt"_s;
        device().addFile(owner, u"/dup/up-"_s + name, theirs);
        writeLocal(local.filePath(u"up-"_s + name), ours);
        const qint64 up = createTask({.action = JobAction::upload, .dst = u"/dup"_s, .duplication = row.rule,
                                      .isFile = true, .name = u"up-"_s + name, .size = ours.size(),
                                      .src = local.path()});
        device().addFile(owner, u"/dup/down-"_s + name, ours);
        writeLocal(local.filePath(u"down-"_s + name), theirs);
        const qint64 down = createTask({.action = JobAction::download, .dst = local.path(), .duplication = row.rule,
                                        .isFile = true, .name = u"down-"_s + name, .size = ours.size(),
                                        .src = u"/dup"_s});
        ASSERT_TRUE(waitUntilSettled());

        EXPECT_EQ(device().space(owner).value(u"/dup/up-"_s + name).content, row.replaced ? ours : theirs);
        EXPECT_EQ(readLocal(local.filePath(u"down-"_s + name)), row.replaced ? ours : theirs);
        for (const qint64 id : {up, down}) {
            EXPECT_EQ(job(id).rStatus, row.status);
            EXPECT_EQ(job(id).errMsg, row.error);
        }
        if (row.rule != DuplicateOperation::none)
            continue;
        // The user's answer to the clash: replace it.
        await(taskDao().startJob(up, DuplicateOperation::override));
        await(taskDao().startJob(down, DuplicateOperation::override));
        ASSERT_TRUE(waitUntilSettled());
        EXPECT_EQ(device().space(owner).value(u"/dup/up-"_s + name).content, ours);
        EXPECT_EQ(readLocal(local.filePath(u"down-"_s + name)), ours);
        EXPECT_EQ(job(up).rStatus, TaskletStatus::complete);
        EXPECT_EQ(job(down).rStatus, TaskletStatus::complete);
    }
}

// A link inside the chosen folder, to a file or to a folder, may lead anywhere
// (a folder "Photos" linked to ~/.config/autostart): the download refuses it.
TEST_F(TransferWorkers, ADownloadNeverWritesThroughALinkInTheTargetFolder)
{
    struct Case
    {
        const char *name;
        QString link;      // below the chosen folder
        bool toFolder;     // the link names a folder elsewhere, else a file
        bool folderJob;    // the download of folder "Photos", else of one file
    };
    const Case cases[] = {
        {"linked file", u"linked.txt"_s, false, false},
        {"linked folder chosen for a folder download", u"Photos"_s, true, true},
        {"linked folder inside the folder downloaded", u"Photos/2024"_s, true, true},
        {"linked file inside the folder downloaded", u"Photos/2024/a.jpg"_s, false, true},
    };
    addLinksFolder(device());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir chosen;
        QTemporaryDir elsewhere;
        writeLocal(elsewhere.filePath(u"a.jpg"_s), "the user's own file");
        writeLocal(elsewhere.filePath(u"linked.txt"_s), "the user's own file");
        const std::map<QString, QByteArray> before = localTree(elsewhere.path());
        const QString link = chosen.filePath(c.link);
        QDir().mkpath(QFileInfo(link).path());
        ASSERT_TRUE(QFile::link(c.toFolder ? elsewhere.path() : elsewhere.filePath(QFileInfo(link).fileName()), link));

        const qint64 id = createTask({.action = JobAction::download, .dst = chosen.path(),
                                      .duplication = DuplicateOperation::override, .isFile = !c.folderJob,
                                      .name = c.folderJob ? u"Photos"_s : u"linked.txt"_s,
                                      .size = c.folderJob ? 0 : 18, .src = u"/links"_s});
        ASSERT_TRUE(waitUntilSettled());

        EXPECT_EQ(localTree(elsewhere.path()), before);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        expectEveryFileRefused(jobTree(id));
    }
}

// What stands at a download's name but is no file of its own fails the job as
// an access error: a link (or a linked folder on the way) skipped would have
// the job done with nothing written, a FIFO would hold the worker until a
// reader came, a file with a second name would change under that name too,
// and another user's file (a shared download folder) is one that user reads.
// Such a file (not a link, a folder or a FIFO) with "skip" chosen is skipped,
// as any existing file is. What takes the name after the duplicate check,
// before the file is opened, is refused by the writer itself.
TEST_F(TransferWorkers, ADownloadRefusesWhatStandsAtItsNameAndIsNoFileOfItsOwn)
{
    struct Case
    {
        const char *name;
        std::optional<ForeignKind> kind; // at the file's name; none: the folder "Photos/2024" on its way is a link
        DuplicateOperation rule;
        bool afterTheCheck = false;
        bool skipped = false;
    };
    std::vector<Case> cases = {
        {"link, skipped", ForeignKind::link, DuplicateOperation::skip},
        {"link, kept", ForeignKind::link, DuplicateOperation::none},
        {"linked folder on the way, skipped", std::nullopt, DuplicateOperation::skip},
        {"second name, skipped", ForeignKind::secondName, DuplicateOperation::skip, false, true},
        {"second name, replaced", ForeignKind::secondName, DuplicateOperation::override},
        {"folder, replaced", ForeignKind::folder, DuplicateOperation::override},
        {"FIFO with a reader, replaced", ForeignKind::fifoWithReader, DuplicateOperation::override},
        {"link after the check", ForeignKind::link, DuplicateOperation::none, true},
        {"second name after the check", ForeignKind::secondName, DuplicateOperation::none, true},
        {"folder after the check", ForeignKind::folder, DuplicateOperation::none, true},
        {"FIFO with a reader after the check", ForeignKind::fifoWithReader, DuplicateOperation::none, true},
    };
    if (canGiveFilesAway()) {
        cases.push_back({"another user's file, skipped", ForeignKind::othersFile, DuplicateOperation::skip, false, true});
        cases.push_back({"another user's file, replaced", ForeignKind::othersFile, DuplicateOperation::override});
        cases.push_back({"another user's file after the check", ForeignKind::othersFile, DuplicateOperation::none, true});
    }
    // The FIFO without reader last: a worker that waits for a reader never settles.
    cases.push_back({"FIFO, skipped", ForeignKind::fifo, DuplicateOperation::skip});
    cases.push_back({"FIFO, replaced", ForeignKind::fifo, DuplicateOperation::override});
    cases.push_back({"FIFO after the check", ForeignKind::fifo, DuplicateOperation::none, true});
    addLinksFolder(device());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir chosen;
        QTemporaryDir elsewhere;
        std::optional<ForeignName> foreign;
        if (c.afterTheCheck) {
            // On the worker's thread, which waits for it.
            DownloadTask::betweenCheckAndOpen = [&](const QString &path) {
                foreign.emplace(*c.kind, path, elsewhere.path());
            };
        } else if (c.kind) {
            foreign.emplace(*c.kind, chosen.filePath(u"linked.txt"_s), elsewhere.path());
        } else {
            writeLocal(elsewhere.filePath(u"a.jpg"_s), "the user's own file");
            QDir().mkpath(chosen.filePath(u"Photos"_s));
            ASSERT_TRUE(QFile::link(elsewhere.path(), chosen.filePath(u"Photos/2024"_s)));
        }

        const qint64 id = createTask({.action = JobAction::download, .dst = chosen.path(), .duplication = c.rule,
                                      .isFile = c.kind.has_value(), .name = c.kind ? u"linked.txt"_s : u"Photos"_s,
                                      .size = c.kind ? 18 : 0, .src = u"/links"_s});
        const bool settled = waitUntilSettled();
        DownloadTask::betweenCheckAndOpen = nullptr;
        ASSERT_TRUE(settled);

        if (c.skipped) {
            EXPECT_EQ(job(id).rStatus, TaskletStatus::complete);
            EXPECT_EQ(job(id).errMsg, QString());
        } else {
            expectEveryFileRefused(jobTree(id));
        }
        if (c.kind) {
            ASSERT_TRUE(foreign.has_value()) << "nothing was put at the name";
        }
        if (foreign) {
            EXPECT_TRUE(foreign->leftAsItWas());
        } else {
            EXPECT_EQ(readLocal(elsewhere.filePath(u"a.jpg"_s)), "the user's own file");
        }
    }
}

// On a mount that reports its files under another owner (sshfs without idmap,
// NFS with squashing, CIFS without unix extensions) a download makes its file
// and writes it, and resumes it after a broken connection. A file that stood
// at the name before is one it may not touch: skipped when the rule skips,
// else refused, and left as it was.
TEST_F(TransferWorkers, ADownloadIntoAFolderReportedUnderAnotherOwnerWritesTheFileItMakes)
{
    const QByteArray bytes = patternBytes(600'000, 31);
    device().addFolder(owner, u"/mount"_s);
    device().addFile(owner, u"/mount/a.bin"_s, bytes);
    const AnotherOwnerReported mount;
    {
        QTemporaryDir chosen;
        sdk.nas().device().server().faults().inject(QString::fromLatin1(fixture::DownloadEndpoint::downloadPattern),
                                                    fixture::Fault::truncatedBody().once());
        const qint64 id = createTask({.action = JobAction::download, .dst = chosen.path(),
                                      .duplication = DuplicateOperation::none, .isFile = true,
                                      .name = u"a.bin"_s, .size = bytes.size(), .src = u"/mount"_s});
        ASSERT_TRUE(waitUntilSettled());
        EXPECT_EQ(job(id).errMsg, u"networkError"_s);
        const QByteArray partial = readLocal(chosen.filePath(u"a.bin"_s));
        ASSERT_GT(partial.size(), 0);
        EXPECT_TRUE(bytes.startsWith(partial));
        resumeBrokenDownload(id, chosen.filePath(u"a.bin"_s), u"/hollvue/fs/download/mount/a.bin"_s, bytes);
    }
    struct Case
    {
        const char *name;
        DuplicateOperation rule;
        TaskletStatus status;
        QString error;
    };
    for (const Case &c : {Case{"skipped", DuplicateOperation::skip, TaskletStatus::complete, QString()},
                          Case{"replaced", DuplicateOperation::override, TaskletStatus::pause, u"sourceAccessError"_s},
                          Case{"kept", DuplicateOperation::none, TaskletStatus::pause, u"sourceAccessError"_s}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir chosen;
        writeLocal(chosen.filePath(u"a.bin"_s), "the user's own file");
        const qint64 id = createTask({.action = JobAction::download, .dst = chosen.path(), .duplication = c.rule,
                                      .isFile = true, .name = u"a.bin"_s, .size = bytes.size(), .src = u"/mount"_s});
        ASSERT_TRUE(waitUntilSettled());
        EXPECT_EQ(job(id).rStatus, c.status);
        EXPECT_EQ(job(id).errMsg, c.error);
        EXPECT_EQ(readLocal(chosen.filePath(u"a.bin"_s)), "the user's own file");
    }
}

// On such a mount, what the job made is its own only as the writer left it: a
// file that another party wrote into since, or put at the name after the
// job's file was removed (ext4 gives the inode number again, and the owner is
// the same for every file), is not resumed, cut or appended to.
TEST_F(TransferWorkers, UnderAnotherReportedOwnerADownloadResumesOnlyTheFileAsItLeftIt)
{
    const QByteArray bytes = patternBytes(600'000, 32);
    device().addFolder(owner, u"/mount"_s);
    device().addFile(owner, u"/mount/b.bin"_s, bytes);
    const AnotherOwnerReported mount;
    struct Case
    {
        const char *name;
        std::function<QByteArray(const QString &path)> change; // gives what then stands at the name
    };
    const std::vector<Case> cases = {
        {"written into by another party",
         [](const QString &path) {
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::Append));
             file.write("their bytes");
             file.close();
             return readLocal(path);
         }},
        {"put at the name after the job's file was removed",
         [](const QString &path) {
             EXPECT_TRUE(QFile::remove(path));
             writeLocal(path, QByteArray(300'000, 't'));
             return readLocal(path);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir chosen;
        const QString path = chosen.filePath(u"b.bin"_s);
        sdk.nas().device().server().faults().inject(QString::fromLatin1(fixture::DownloadEndpoint::downloadPattern),
                                                    fixture::Fault::truncatedBody().once());
        const qint64 id = createTask({.action = JobAction::download, .dst = chosen.path(),
                                      .duplication = DuplicateOperation::override, .isFile = true,
                                      .name = u"b.bin"_s, .size = bytes.size(), .src = u"/mount"_s});
        ASSERT_TRUE(waitUntilSettled());
        ASSERT_EQ(job(id).errMsg, u"networkError"_s);
        const QByteArray theirs = c.change(path);

        await(taskDao().startJob(id));
        ASSERT_TRUE(waitUntilSettled());
        EXPECT_EQ(job(id).errMsg, u"sourceAccessError"_s);
        EXPECT_TRUE(readLocal(path) == theirs);
    }
}

// A download that fails after it made its file removes that file, but only
// while the name still leads to it: another file moved onto the name
// meanwhile stays.
TEST_F(TransferWorkers, ADownloadThatFailsAfterMakingItsFileRemovesOnlyThatFile)
{
    device().addFolder(owner, u"/made"_s);
    device().addFile(owner, u"/made/c.bin"_s, "the device's bytes");
    struct Case
    {
        const char *name;
        bool movedOnto;
    };
    for (const Case c : {Case{"nothing else at the name", false}, Case{"another file moved onto the name", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir chosen;
        const QString path = chosen.filePath(u"c.bin"_s);
        writeLocal(chosen.filePath(u"other.bin"_s), "another file");
        // On the worker's thread, which waits for it.
        LocalFileWriter::afterMaking = [&](const QString &made) {
            if (c.movedOnto
                && ::rename(QFile::encodeName(chosen.filePath(u"other.bin"_s)).constData(),
                            QFile::encodeName(made).constData()) != 0)
                ADD_FAILURE() << "not moved";
            return EIO;
        };
        const qint64 id = createTask({.action = JobAction::download, .dst = chosen.path(),
                                      .duplication = DuplicateOperation::override, .isFile = true,
                                      .name = u"c.bin"_s, .size = 18, .src = u"/made"_s});
        const bool settled = waitUntilSettled();
        LocalFileWriter::afterMaking = nullptr;
        ASSERT_TRUE(settled);
        EXPECT_EQ(job(id).rStatus, TaskletStatus::pause);
        EXPECT_EQ(job(id).errMsg, u"unknown"_s);
        if (c.movedOnto)
            EXPECT_EQ(readLocal(path), "another file");
        else
            EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// A folder upload lists the folder without following a link, then opens each
// file later: what is swapped in between is refused, and its bytes never
// leave: a file swapped for a link (to any file the user can read), or the
// picked folder itself swapped for a link to another folder or for another
// folder moved to its path.
TEST_F(TransferWorkers, AFolderUploadNeverReadsWhatIsSwappedInAfterTheListing)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QTemporaryDir &chosen, const QTemporaryDir &elsewhere)> swap;
    };
    const auto movePickedAway = [](const QTemporaryDir &chosen) {
        return QDir(chosen.path()).rename(u"Photos"_s, u"Photos.old"_s);
    };
    const std::vector<Case> cases = {
        {"a file swapped for a link",
         [](const QTemporaryDir &chosen, const QTemporaryDir &elsewhere) {
             return QFile::remove(chosen.filePath(u"Photos/b.txt"_s))
                    && QFile::link(elsewhere.filePath(u"other/b.txt"_s), chosen.filePath(u"Photos/b.txt"_s));
         }},
        {"the picked folder swapped for a link to another folder",
         [&](const QTemporaryDir &chosen, const QTemporaryDir &elsewhere) {
             return movePickedAway(chosen) && QFile::link(elsewhere.filePath(u"other"_s), chosen.filePath(u"Photos"_s));
         }},
        {"another folder moved to the picked folder's path",
         [&](const QTemporaryDir &chosen, const QTemporaryDir &elsewhere) {
             return movePickedAway(chosen) && QDir().rename(elsewhere.filePath(u"other"_s), chosen.filePath(u"Photos"_s));
         }},
    };
    fixture::FakeDevice &fake = sdk.nas().device();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir chosen;
        QTemporaryDir elsewhere;
        writeLocal(elsewhere.filePath(u"other/b.txt"_s), "never picked");
        // The first file is held at the device while the second, listed, waits.
        fake.uploads().faults().holdAfterBytes = heldAfter;
        writeLocal(chosen.filePath(u"Photos/a.bin"_s), patternBytes(4 * heldAfter, 41));
        writeLocal(chosen.filePath(u"Photos/b.txt"_s), "the picked file");
        const QString dst = u"/up"_s + QString::number(++n);
        device().addFolder(owner, dst);
        const qint64 receivedBefore = fake.uploads().bytesReceived();
        const qint64 root = createTask({.action = JobAction::upload, .dst = dst,
                                        .duplication = DuplicateOperation::override, .isFile = false,
                                        .name = u"Photos"_s, .size = 0, .src = chosen.path()});
        ASSERT_TRUE(processEventsUntil([&] { return fake.uploads().bytesReceived() - receivedBefore >= heldAfter; }));

        ASSERT_TRUE(c.swap(chosen, elsewhere));
        qint64 held = 0;
        qint64 swapped = 0;
        for (const JobData &file : jobTree(root)) {
            if (file.name == u"Photos/a.bin")
                held = file.id;
            else if (file.name == u"Photos/b.txt")
                swapped = file.id;
        }
        ASSERT_GT(held, 0);
        ASSERT_GT(swapped, 0);
        await(taskDao().pauseJob(held));
        fake.uploads().faults().holdAfterBytes.reset();
        ASSERT_TRUE(waitUntilSettled());
        // The device, which stopped reading the held connection, no longer sees it
        // end: it closes it, as later tests wait for every connection to end.
        for (QTcpSocket *connection : fake.uploads().findChildren<QTcpSocket *>())
            connection->abort();
        flushDeletes();
        ASSERT_TRUE(fake.uploads().findChildren<QTcpSocket *>().isEmpty());

        EXPECT_EQ(job(swapped).rStatus, TaskletStatus::pause);
        EXPECT_EQ(job(swapped).errMsg, u"sourceAccessError"_s);
        for (const fixture::UploadedPart &part : fake.uploads().parts())
            EXPECT_NE(part.fullPath, dst + u"/Photos/b.txt"_s);
        EXPECT_FALSE(device().space(owner).contains(dst + u"/Photos/b.txt"_s));
    }
}

// The folder picked for upload is the one the user picked, not the one found
// at its path when the task is first listed: another folder moved to the path
// in between, or a folder made again there (ext4 gives it the inode number
// back), is neither listed nor read, and nothing of it reaches the device.
TEST_F(TransferWorkers, AFolderUploadSendsNothingOfAFolderSwappedInAfterThePick)
{
    device().addFolder(owner, u"/picked"_s);
    for (const bool madeAgain : {false, true}) {
        SCOPED_TRACE(madeAgain ? "a folder made again at the path" : "another folder moved to the path");
        QTemporaryDir chosen;
        QTemporaryDir elsewhere;
        writeLocal(chosen.filePath(u"Photos/a.txt"_s), "the picked file");
        const std::optional<FolderIdentity> picked = folderIdentityAt(chosen.filePath(u"Photos"_s));
        ASSERT_TRUE(picked.has_value());
        // Without a birth time (a FUSE mount) a folder made again is known by its inode alone.
        if (madeAgain && picked->bornNs == 0)
            continue;
        if (madeAgain) {
            ASSERT_TRUE(QDir(chosen.filePath(u"Photos"_s)).removeRecursively());
        } else {
            ASSERT_TRUE(QDir(chosen.path()).rename(u"Photos"_s, u"Photos.old"_s));
            ASSERT_TRUE(QDir(elsewhere.path()).mkpath(u"other"_s));
            ASSERT_TRUE(QDir().rename(elsewhere.filePath(u"other"_s), chosen.filePath(u"Photos"_s)));
        }
        writeLocal(chosen.filePath(u"Photos/b.txt"_s), "never picked");

        const qint64 root = createTask({.action = JobAction::upload, .dst = u"/picked"_s,
                                        .duplication = DuplicateOperation::override, .isFile = false,
                                        .name = u"Photos"_s, .size = 0, .src = chosen.path(), .uname = std::nullopt,
                                        .pickedFolder = picked});
        ASSERT_TRUE(waitUntilSettled());
        EXPECT_EQ(job(root).rStatus, TaskletStatus::pause);
        EXPECT_EQ(job(root).errMsg, u"sourceAccessError"_s);
        EXPECT_EQ(jobTree(root).size(), 1);
        EXPECT_TRUE(deviceTree(device(), u"/picked"_s).empty());
    }
}

TEST_F(TransferWorkers, ALocalNameWithALineBreakNeverReachesAPartHead)
{
    writeLocal(local.filePath(u"bad\nUniq: 1.txt"_s), "payload");
    const qint64 id = createTask({.action = JobAction::upload, .dst = u"/names"_s,
                                  .duplication = DuplicateOperation::override, .isFile = true,
                                  .name = u"bad\nUniq: 1.txt"_s, .size = 7, .src = local.path()});
    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(job(id).rStatus, TaskletStatus::pause);
    EXPECT_EQ(job(id).errMsg, u"sourceAccessError"_s);
    EXPECT_TRUE(sdk.nas().device().uploads().parts().isEmpty());
}

TEST_F(TransferWorkers, DeviceNamesThatLeaveTheChosenFolderFailTheJobAndWriteNothing)
{
    const QString target = local.filePath(u"chosen"_s);
    QDir().mkpath(target);
    device().addFolder(owner, u"/names"_s);
    device().addFile(owner, u"/names/escape.txt"_s, "outside");
    device().addFolder(owner, u"/names/listed"_s);

    // A file job whose name climbs out of the chosen folder: refused when it is
    // created, and by the worker when an older client stored it.
    const TaskCreate::Fields climbing{.action = JobAction::download, .dst = target,
                                      .duplication = DuplicateOperation::override, .isFile = true,
                                      .name = u"../names/escape.txt"_s, .size = 7, .src = u"/"_s};
    EXPECT_THROW(createTask(climbing), std::invalid_argument);
    const qint64 file = storeTaskUnchecked(climbing);
    // A folder whose listing names an entry elsewhere on the device.
    const Json evil = {{"file_name", "passwd"}, {"absolute_path", "/names/listed/../../etc/passwd"},
                                {"is_file", true}, {"file_size", 7}};
    sdk.nas().device().server().faults().inject(
        u"/hollvue/fs/file/names/listed"_s,
        fixture::Fault::answer(fixture::HttpResponse::success(Json::array({evil}))));
    const qint64 folder = createTask({.action = JobAction::download, .dst = target,
                                      .duplication = DuplicateOperation::override, .isFile = false,
                                      .name = u"listed"_s, .size = 0, .src = u"/names"_s});
    ASSERT_TRUE(waitUntilSettled());

    for (const qint64 id : {file, folder}) {
        EXPECT_EQ(job(id).rStatus, TaskletStatus::pause);
        EXPECT_EQ(job(id).errMsg, u"serverError"_s);
    }
    EXPECT_EQ(jobTree(folder).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(local.filePath(u"names/escape.txt"_s)));
    EXPECT_TRUE(localTree(local.path()).empty());
}

// The system cuts a local name at NUL: "victim.bin\0junk" would be checked for
// a clash under its whole name and written as "victim.bin". Such a name is never
// written, whether it names the item chosen or an entry of a listed folder.
TEST_F(TransferWorkers, DeviceNamesWithControlCharactersNeverBecomeLocalNames)
{
    const QString target = local.filePath(u"nul"_s);
    writeLocal(target + u"/victim.bin"_s, "mine");
    writeLocal(target + u"/listed/victim.bin"_s, "mine too");
    const std::map<QString, QByteArray> before = localTree(target);
    device().addFolder(owner, u"/nul/listed"_s);
    for (const QString &name : {QString::fromUtf16(u"victim.bin\0junk", 15), u"victim.bin\njunk"_s}) {
        SCOPED_TRACE(name.toStdString());
        device().addFile(owner, u"/nul/"_s + name, "device bytes");
        device().addFile(owner, u"/nul/listed/"_s + name, "device bytes");
        const TaskCreate::Fields chosen{.action = JobAction::download, .dst = target,
                                        .duplication = DuplicateOperation::none, .isFile = true, .name = name,
                                        .size = 12, .src = u"/nul"_s};
        EXPECT_THROW(createTask(chosen), std::invalid_argument);
        const qint64 file = storeTaskUnchecked(chosen);
        const qint64 folder = createTask({.action = JobAction::download, .dst = target,
                                          .duplication = DuplicateOperation::none, .isFile = false,
                                          .name = u"listed"_s, .size = 0, .src = u"/nul"_s});
        ASSERT_TRUE(waitUntilSettled());
        for (const qint64 id : {file, folder}) {
            EXPECT_EQ(job(id).rStatus, TaskletStatus::pause);
            EXPECT_EQ(job(id).errMsg, u"serverError"_s);
        }
        EXPECT_EQ(localTree(target), before);
        device().take(owner, u"/nul/"_s + name);
        device().take(owner, u"/nul/listed/"_s + name);
    }
}

TEST_F(TransferWorkers, FolderListingsArePagedAndEnd)
{
    struct Row
    {
        int entries;
        int requests;
    };
    for (const Row row : {Row{99, 1}, Row{100, 2}, Row{250, 3}}) {
        SCOPED_TRACE(row.entries);
        const QString folder = u"/paged/n"_s + QString::number(row.entries);
        device().addFolder(owner, u"/paged"_s);
        device().addFolder(owner, folder);
        for (int i = 0; i < row.entries; ++i)
            device().addFile(owner, folder + u"/f"_s + QString::number(1000 + i), "x");
        sdk.nas().device().server().log().clear();
        const qint64 id = createTask({.action = JobAction::download, .dst = local.path(),
                                      .duplication = DuplicateOperation::override, .isFile = false,
                                      .name = folder.sliced(7), .size = 0, .src = u"/paged"_s});
        ASSERT_TRUE(waitUntilSettled());
        EXPECT_EQ(sdk.nas().device().server().log().withPath(u"/hollvue/fs/file"_s + folder).size(), row.requests);
        EXPECT_EQ(jobTree(id).size(), row.entries + 1);
        EXPECT_EQ(job(id).rStatus, TaskletStatus::complete);
    }

    // A device that answers every page with the same full page: the listing still ends.
    Json page = Json::array();
    for (int i = 0; i < 100; ++i)
        page.push_back({{"absolute_path", "/paged/loop/f" + std::to_string(i)}, {"is_file", true}, {"file_size", 1}});
    sdk.nas().device().server().faults().inject(u"/hollvue/fs/file/paged/loop"_s,
                                               fixture::Fault::answer(fixture::HttpResponse::success(page)));
    const qint64 looping = createTask({.action = JobAction::download, .dst = local.path(),
                                       .duplication = DuplicateOperation::override, .isFile = false,
                                       .name = u"loop"_s, .size = 0, .src = u"/paged"_s});
    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(job(looping).rStatus, TaskletStatus::pause);
    EXPECT_EQ(job(looping).errMsg, u"serverError"_s);
    EXPECT_EQ(sdk.nas().device().server().log().withPath(u"/hollvue/fs/file/paged/loop"_s).size(), 2);
}

} // namespace
