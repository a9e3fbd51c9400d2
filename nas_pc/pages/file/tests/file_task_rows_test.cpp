// Download and upload requests become the right task-store rows.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_task/src/task_error_description.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks the rows that download() and upload() leave in the task store when they run against the
// fake device. Each test sends its requests through env.run(), which returns when the request is
// done, and then compares rows() with literal strings. The rows live in the shared database rather
// than in the fixture, so they are cleared before each test and between cases that share one. The
// last test signs the user out and in again around its requests.
class TaskRows : public ::testing::Test
{
protected:
    void SetUp() override { clearRows(); }

    // The ids are gathered first and deleted in one call. The list asks for downloads and uploads
    // alone, so jobs of another action stay in the store.
    void clearRows()
    {
        QList<qint64> ids;
        for (const JobDetail &job : env.run(database().taskDao().getTaskList({JobAction::download, JobAction::upload}, {})))
            ids.append(job.id());
        env.run(database().taskDao().deleteJob(ids));
    }

    // "action dst|src|name|size|file or folder|duplication|owner" of every row.
    QStringList rows()
    {
        QStringList lines;
        for (const JobDetail &job : env.run(database().taskDao().getTaskList({JobAction::download, JobAction::upload}, {}))) {
            lines.append(QStringList{job.task.action == JobAction::download ? u"download"_s : u"upload"_s, job.task.dst,
                                     job.task.src, job.job.name, QString::number(job.job.size),
                                     job.isFile() ? u"file"_s : u"folder"_s,
                                     QString::number(int(job.job.duplication)), job.uname()}
                             .join(u'|'));
        }
        // Sorting makes the result independent of the store's order, so expected lists must be
        // written sorted too. After the same local folder, /Documents comes before /Photos, and a
        // source of / comes last because the separator that follows it sorts after letters.
        lines.sort();
        return lines;
    }

    FileBrowserEnvironment env;
};

TEST_F(TaskRows, DownloadsOfAFileAFolderAndAnEmptyFile)
{
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Documents/empty.txt"_s, QByteArray(""));
    // The rows are checked as the requests made them: once an earlier test has
    // started the transfer workers, the folder worker would size the folder
    // from its listing.
    fixture::HttpServer &server = FileBrowserEnvironment::device().server();
    server.faults().inject(u"/hollvue/fs/file/Movies"_s, fixture::Fault::hold());
    const QString local = QDir::home().filePath(u"Downloads"_s);
    QStringList toasts;
    // 2048 appears in none of these items, so the size in a.jpg's row has to come from the device.
    // The last item names a file the device lacks: it gets a toast and no row.
    for (const DownloadItem &item : {DownloadItem{u"/Photos/a.jpg"_s, true, 0, std::nullopt},
                                     DownloadItem{u"/Movies"_s, false, 0, std::nullopt},
                                     DownloadItem{u"/Documents/empty.txt"_s, true, 0, std::nullopt},
                                     DownloadItem{u"/Documents/gone.txt"_s, true, 0, std::nullopt}}) {
        env.run(download(item, local));
        toasts += env.takeToasts();
    }
    const QString none = QString::number(int(DuplicateOperation::none));
    // A path is split into its parent and its name: /Photos/a.jpg becomes /Photos and a.jpg,
    // /Movies becomes / and Movies. Each line ends in the separator because the owner field is
    // empty.
    EXPECT_EQ(rows(), QStringList({u"download|"_s + local + u"|/Documents|empty.txt|0|file|"_s + none + u"|"_s,
                                   u"download|"_s + local + u"|/Photos|a.jpg|2048|file|"_s + none + u"|"_s,
                                   u"download|"_s + local + u"|/|Movies|0|folder|"_s + none + u"|"_s}));
    const QString created = u"The download task has created successfully. Please check the task center."_s;
    EXPECT_EQ(toasts, QStringList({created, created, created, u"文件不存在"_s}));
    server.faults().clear();
    server.releaseHeldReplies();
}

// The question about names that exist comes only when one of the dropped
// names is in the folder; without one the rows leave clashes to the transfer.
TEST_F(TaskRows, UploadsAskAboutExistingNamesOnlyWhenOneIsThere)
{
    struct UploadCase
    {
        const char *name;
        QString target;
        bool asked;
        // Expected in all three rows, also for names without a clash: /Holds has only notes.txt,
        // yet album and empty.txt get skip as well.
        DuplicateOperation duplication;
    };
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Holds"_s);
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Holds/notes.txt"_s, "old");
    const UploadCase cases[] = {
        {"into a folder that holds one of the names", u"/Holds"_s, true, DuplicateOperation::skip},
        {"into a folder without them", u"/Documents"_s, false, DuplicateOperation::none},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"album"_s));
    for (const auto &[name, bytes] : {std::pair{"notes.txt", QByteArray("12345")}, std::pair{"empty.txt", QByteArray()}}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString source = QDir::toNativeSeparators(QFileInfo(dir.path()).absoluteFilePath());
    for (const UploadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases upload the same three names; without this the second would find six rows.
        clearRows();
        bool asked = false;
        env.run(upload({dir.filePath(u"notes.txt"_s), dir.filePath(u"album"_s), dir.filePath(u"empty.txt"_s)}, c.target),
                [&asked] {
                    // The pump calls this repeatedly while the upload waits. False means that no
                    // dialog is open yet, so asked stays false when the question never comes.
                    if (DialogHost::instance()->openCount(u"normalDialog"_s) == 0)
                        return false;
                    asked = true;
                    DialogHost::instance()->dismiss(u"normalDialog"_s, false); // "Skip"
                    return true;
                });
        EXPECT_EQ(asked, c.asked);
        const QString rule = QString::number(int(c.duplication));
        const QString prefix = u"upload|"_s + c.target + u"|"_s + source + u"|"_s;
        EXPECT_EQ(rows(), QStringList({prefix + u"album|0|folder|"_s + rule + u"|"_s,
                                       prefix + u"empty.txt|0|file|"_s + rule + u"|"_s,
                                       prefix + u"notes.txt|5|file|"_s + rule + u"|"_s}));
    }
}

// With nobody signed in the task store takes no task: the page says why and
// claims no success.
TEST_F(TaskRows, ATaskRefusedForWantOfAUserShowsWhy)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"notes.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    // The file object lives until the test ends, so it is closed by hand to have its five bytes on
    // disk before the upload.
    file.close();
    const QString local = QDir::home().filePath(u"Downloads"_s);
    struct RefusedCase
    {
        const char *name;
        // A function rather than a task, because a QCoro task starts running as soon as it is
        // created; the request must not begin before the logout below.
        std::function<QCoro::Task<>()> request;
    };
    const RefusedCase cases[] = {
        {"download", [&] { return download(DownloadItem{u"/Photos/a.jpg"_s, true, 0, std::nullopt}, local); }},
        {"upload", [&] { return upload({dir.filePath(u"notes.txt"_s)}, u"/Documents"_s); }},
    };
    env.run(database().userDao().logout());
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.name);
        env.takeToasts();
        env.run(c.request(), [] {
            // Asked or not, existing names are skipped.
            if (DialogHost::instance()->openCount(u"normalDialog"_s) == 0)
                return false;
            DialogHost::instance()->dismiss(u"normalDialog"_s, false);
            return true;
        });
        // The list must hold this one entry, so a success toast next to the reason fails the test
        // too.
        EXPECT_EQ(env.takeToasts(), QStringList{description(TaskError(TaskError::needLogin))});
    }
    ConnectedSdk::instance().signIn();
    EXPECT_TRUE(rows().isEmpty());
}

} // namespace
