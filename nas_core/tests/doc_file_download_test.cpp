/*
 * Runs DocFileDownload::downloadDoc() against a pretend device and pretend openers, and checks its
 * outcome, the calls it made and the files it left. The fixture's open() blocks until the
 * coroutine ends, so a test reads as a plain sequence of calls. The recorded lists and counters
 * add up over a whole test, and the temporary folder stays as well, so a later open() can find the
 * copy an earlier one left.
 */
#include "nas_core/utils/doc_file_download.h"
#include "nas_sdk/util/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;
using Outcome = DocFileDownload::Outcome;

namespace {

class DocFileDownloadTest : public ::testing::Test
{
protected:
    // A device that serves `bytes` bytes per download.
    DocFileDownload::Downloader device(qint64 bytes, bool succeeds = true)
    {
        // The captures live in the closure, not in the coroutine, so the downloader must outlive
        // the task it returns. The two strings are taken by value and so stay valid across a
        // suspension.
        return [this, bytes, succeeds](QString url, QString target) -> QCoro::Task<bool> {
            downloads.append(url);
            QFile file(target);
            // The bytes are written even when `succeeds` is false, which gives a test a file of
            // the right size from a failed download. The file closes as the coroutine returns,
            // before the waiting side goes on.
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray(bytes, 'x'));
            co_return succeeds;
        };
    }

    Outcome open(const DocFile &file, DocFileDownload::Downloader download, bool opens = true)
    {
        DocFileDownload::Openers openers{
            [this, opens](const QString &path) {
                opened.append(path);
                return opens;
            },
            [this](QString path) -> QCoro::Task<bool> {
                fallback.append(path);
                co_return fallbackOpens;
            },
        };
        // waitFor() runs an event loop until the task is done, which keeps `file` and `openers`
        // alive for as long as the coroutine may use them.
        return QCoro::waitFor(DocFileDownload::downloadDoc(u"http://127.0.0.1/doc"_s, file, std::move(download),
                                                           [this] { ++openFailures; }, openers, folder.path()));
    }

    QTemporaryDir folder;
    QStringList downloads;
    QStringList opened;
    QStringList fallback;
    bool fallbackOpens = true;
    int openFailures = 0;
};

TEST_F(DocFileDownloadTest, DownloadsOnceAndOpensTheLocalCopy)
{
    const DocFile report{u"U1001"_s, u"/docs/report.pdf"_s, 10};
    EXPECT_EQ(open(report, device(10)), Outcome::opened);
    EXPECT_EQ(open(report, device(10)), Outcome::opened);
    // The second call finds a 10-byte copy that matches the size in `report`, so the device is not
    // asked again.
    EXPECT_EQ(downloads.size(), 1);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], opened[1]);
    EXPECT_TRUE(opened[0].startsWith(folder.path() + u'/'));
    EXPECT_TRUE(opened[0].endsWith(u"/report.pdf"_s));
    EXPECT_EQ(QFileInfo(opened[0]).size(), 10);
}

TEST_F(DocFileDownloadTest, SameNameFromAnotherPathOwnerOrSizeIsFetchedAgain)
{
    // The last three entries each differ from the first in exactly one thing: path, owner or size.
    const DocFile files[] = {
        {u"U1001"_s, u"/docs/report.pdf"_s, 10},
        {u"U1001"_s, u"/other/report.pdf"_s, 10},
        {u"U1002"_s, u"/docs/report.pdf"_s, 10},
        {u"U1001"_s, u"/docs/report.pdf"_s, 12},
    };
    for (const DocFile &file : files)
        EXPECT_EQ(open(file, device(file.size)), Outcome::opened);
    EXPECT_EQ(downloads.size(), 4);
    // Four different local paths, so no copy overwrites another even though all are called
    // report.pdf.
    EXPECT_EQ(QSet<QString>(opened.begin(), opened.end()).size(), 4);
}

TEST_F(DocFileDownloadTest, APartialOrFailedDownloadIsNeverAPresentFile)
{
    const DocFile report{u"U1001"_s, u"/docs/report.pdf"_s, 10};
    // First 4 of the 10 bytes arrive with success reported, then all 10 with failure reported.
    // Neither a good answer nor a right size is enough alone.
    EXPECT_EQ(open(report, device(4)), Outcome::downloadFailed);
    EXPECT_EQ(open(report, device(10, false)), Outcome::downloadFailed);
    EXPECT_TRUE(opened.isEmpty());
    // An empty path would make the check below pass for nothing, since no file exists under it.
    EXPECT_TRUE(DocFileDownload::localPath(report, folder.path()).size() > 0);
    EXPECT_FALSE(QFileInfo::exists(DocFileDownload::localPath(report, folder.path())));

    EXPECT_EQ(open(report, device(10)), Outcome::opened);
    EXPECT_EQ(downloads.size(), 3);
}

TEST_F(DocFileDownloadTest, OnlyDocumentsAreFetchedAndNamesAreSanitised)
{
    // The upper-case PDF is refused along with the others, so the extension is matched by case.
    // The empty download list shows that the refusal comes before the device is asked.
    for (const QString &path : {u"/apps/setup.exe"_s, u"/docs/Report.PDF"_s, u"/docs/script.sh"_s, u"/docs/noext"_s})
        EXPECT_EQ(open({u"U1001"_s, path, 1}, device(1)), Outcome::notADocument) << path.toStdString();
    EXPECT_TRUE(downloads.isEmpty());

    // The last path component loses its leading dots, backslash, colon, line break and question
    // mark, which leaves "evilname.txt".
    EXPECT_EQ(open({u"U1001"_s, u"/docs/..\\evil:na\nme?.txt"_s, 1}, device(1)), Outcome::opened);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0]).fileName(), u"evilname.txt"_s);
    // Dropping the last part of the file's directory must give the root, so each copy lies exactly
    // one folder below it.
    EXPECT_EQ(QFileInfo(opened[0]).dir().absolutePath().section(u'/', 0, -2), QFileInfo(folder.path()).absoluteFilePath());

    // Nothing is left before the extension here, so the name falls back to "document".
    EXPECT_EQ(open({u"U1001"_s, u"/docs/..txt"_s, 1}, device(1)), Outcome::opened);
    EXPECT_EQ(QFileInfo(opened[1]).fileName(), u"document.txt"_s);
}

// The previews are the user's documents: nobody else reads them, whatever the
// umask, and a folder an older version left readable is closed when used again.
TEST_F(DocFileDownloadTest, TheLocalCopyIsTheOwnersAlone)
{
    const DocFile fresh{u"U1001"_s, u"/docs/fresh.pdf"_s, 10};
    const DocFile older{u"U1001"_s, u"/docs/older.pdf"_s, 10};
    // Asking for the path beforehand lets the test plant a copy exactly where the download would
    // put it.
    const QString olderCopy = DocFileDownload::localPath(older, folder.path());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(olderCopy).path()));
    QFile::setPermissions(QFileInfo(olderCopy).path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                           | QFileDevice::ExeOther);
    QFile copy(olderCopy);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    // Ten bytes match the size in `older`, so the planted copy counts as present and only `fresh`
    // is downloaded.
    copy.write(QByteArray(10, 'x'));
    copy.close();

    EXPECT_EQ(open(fresh, device(10)), Outcome::opened);
    EXPECT_EQ(open(older, device(10)), Outcome::opened);

    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(downloads.size(), 1);
    for (const QString &path : opened) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(QFile::permissions(QFileInfo(path).path()) & groupOrOther, QFileDevice::Permissions());
        // Without the execute right on the folder, the owner could not reach the file inside
        // either.
        EXPECT_TRUE(QFile::permissions(QFileInfo(path).path()) & QFileDevice::ExeOwner);
    }
    // This is the downloaded copy, so its rights are those the download gave it: readable by the
    // owner and executable by nobody.
    EXPECT_EQ(QFile::permissions(opened[0]) & (groupOrOther | QFileDevice::ExeOwner), QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(opened[0]) & QFileDevice::ReadOwner);
}

TEST_F(DocFileDownloadTest, AFileTheSystemCannotOpenGoesToTheFallback)
{
    // The system opener refuses, which counts one open failure, and the fallback then takes the
    // file; the outcome is still openFailed.
    EXPECT_EQ(open({u"U1001"_s, u"/docs/a.docx"_s, 3}, device(3), false), Outcome::openFailed);
    EXPECT_EQ(fallback.size(), 1);
    EXPECT_EQ(openFailures, 1);

    // Neither opener takes it: the caller learns that no application did,
    // also for the copy already there.
    fallbackOpens = false;
    EXPECT_EQ(open({u"U1001"_s, u"/docs/a.docx"_s, 3}, device(3), false), Outcome::noApplication);
    EXPECT_EQ(downloads.size(), 1);
    EXPECT_EQ(fallback.size(), 2);
    EXPECT_EQ(openFailures, 2);
}

} // namespace
