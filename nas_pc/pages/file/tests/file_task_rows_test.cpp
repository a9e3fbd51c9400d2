// Download and upload requests become the right task-store rows.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/shared_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TaskRows : public ::testing::Test
{
protected:
    void SetUp() override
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
        lines.sort();
        return lines;
    }

    FileBrowserEnvironment env;
};

TEST_F(TaskRows, DownloadsOfAFileAFolderAndAnEmptyFile)
{
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Documents/empty.txt"_s, QByteArray(""));
    const QString local = QDir::home().filePath(u"Downloads"_s);
    QStringList toasts;
    for (const DownloadItem &item : {DownloadItem{u"/Photos/a.jpg"_s, true, 0, std::nullopt},
                                     DownloadItem{u"/Movies"_s, false, 0, std::nullopt},
                                     DownloadItem{u"/Documents/empty.txt"_s, true, 0, std::nullopt},
                                     DownloadItem{u"/Documents/gone.txt"_s, true, 0, std::nullopt}}) {
        env.run(download(item, local));
        toasts += env.takeToasts();
    }
    const QString none = QString::number(int(DuplicateOperation::none));
    EXPECT_EQ(rows(), QStringList({u"download|"_s + local + u"|/Documents|empty.txt|0|file|"_s + none + u"|"_s,
                                   u"download|"_s + local + u"|/Photos|a.jpg|2048|file|"_s + none + u"|"_s,
                                   u"download|"_s + local + u"|/|Movies|0|folder|"_s + none + u"|"_s}));
    const QString created = u"The download task has created successfully. Please check the task center."_s;
    EXPECT_EQ(toasts, QStringList({created, created, created, u"文件不存在"_s}));
}

TEST_F(TaskRows, UploadsOfAFileAFolderAndAnEmptyFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"album"_s));
    for (const auto &[name, bytes] : {std::pair{"notes.txt", QByteArray("12345")}, std::pair{"empty.txt", QByteArray()}}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    env.run(upload({dir.filePath(u"notes.txt"_s), dir.filePath(u"album"_s), dir.filePath(u"empty.txt"_s)}, u"/Documents"_s),
            [] {
                if (DialogHost::instance()->openCount(u"normalDialog"_s) == 0)
                    return false;
                DialogHost::instance()->dismiss(u"normalDialog"_s, false); // "Skip"
                return true;
            });
    const QString source = QDir::toNativeSeparators(QFileInfo(dir.path()).absoluteFilePath());
    const QString skip = QString::number(int(DuplicateOperation::skip));
    EXPECT_EQ(rows(), QStringList({u"upload|/Documents|"_s + source + u"|album|0|folder|"_s + skip + u"|"_s,
                                   u"upload|/Documents|"_s + source + u"|empty.txt|0|file|"_s + skip + u"|"_s,
                                   u"upload|/Documents|"_s + source + u"|notes.txt|5|file|"_s + skip + u"|"_s}));
}

} // namespace
