// Kill safety: a client process killed with SIGKILL half-way through a 64 MiB
// transfer (or ended otherwise), then started again, ends with a byte-identical copy.
#include "owner_mapping_mount.h"
#include "runtime_test_support.h"
#include "testing/device/download_endpoint.h"
#include "testing/portal/fake_nas.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString phone = u"13900000001"_s;
const QString password = u"kill-safety"_s;
const QString owner = u"U1000"_s;
constexpr qint64 fileSize = 64 * 1024 * 1024;
constexpr qint64 rate = 32 * 1024 * 1024;

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray patternBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (qint64 i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// One run of the client process.
struct ClientRun
{
    qint64 size = fileSize;
    bool anotherOwnerReported = false;
    bool killedAfterMaking = false;
    QString home;        // empty: the test's own
    QString localFolder; // empty: "files" in the test's home
};

class KillSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        nas = fixture::FakeNas::start({}, &error);
        ASSERT_TRUE(nas) << error.toStdString();
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
        nas->device().state().addUser({phone, owner, digest, true, u"owner"_s});
        ASSERT_TRUE(nas->writeCaCertificate(home.filePath(u"ca.pem"_s)));
        QDir().mkpath(home.filePath(u"files"_s));
    }

    // Starts the client process on the same task store as every earlier run
    // with the same home.
    std::unique_ptr<QProcess> startClient(const char *action, const QString &name, const ClientRun &run = {})
    {
        const QString homePath = run.home.isEmpty() ? home.path() : run.home;
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (run.anotherOwnerReported)
            environment.insert(u"ANOTHER_OWNER_REPORTED"_s, u"1"_s);
        if (run.killedAfterMaking)
            environment.insert(u"KILLED_AFTER_MAKING"_s, u"1"_s);
        environment.insert(u"HOME"_s, homePath);
        environment.insert(u"NAS_SDK_PORTAL_HOST"_s, nas->portalHost());
        environment.insert(u"NAS_SDK_TRUSTED_CA_FILE"_s, home.filePath(u"ca.pem"_s));
        process->setProcessEnvironment(environment);
        process->start(QString::fromUtf8(KILL_HELPER),
                       {QString::fromLatin1(action), nas->device().state().serial(), phone, password,
                        run.localFolder.isEmpty() ? home.filePath(u"files"_s) : run.localFolder, u"/kill"_s, name,
                        QString::number(run.size)});
        return process;
    }

    // A download into `localFolder`, where every file is reported under
    // another owner, ended at each point a run of the client can end at, then
    // resumed by the next run (see the test below).
    void resumesAfterEveryEnding(const QString &localFolder, bool anotherOwnerReported);

    static bool waitForExit(QProcess &process)
    {
        return processEventsUntil([&] { return process.state() == QProcess::NotRunning; }, 60s);
    }

    QTemporaryDir home;
    std::unique_ptr<fixture::FakeNas> nas;
};

TEST_F(KillSafety, AnUploadKilledHalfWayResumesToAByteIdenticalCopy)
{
    const QByteArray bytes = patternBytes(fileSize);
    QFile file(home.filePath(u"files/up.bin"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == fileSize);
    file.close();
    fixture::UploadEndpoint &uploads = nas->device().uploads();
    uploads.faults().bytesPerSecond = rate;

    std::unique_ptr<QProcess> first = startClient("upload", u"up.bin"_s);
    ASSERT_TRUE(processEventsUntil([&] { return uploads.bytesReceived() >= fileSize / 2; }, 60s))
        << first->readAllStandardError().toStdString();
    first->kill();
    ASSERT_TRUE(waitForExit(*first));
    EXPECT_EQ(first->exitStatus(), QProcess::CrashExit);
    EXPECT_LT(nas->device().content().space(owner).value(u"/kill/up.bin"_s).content.size(), fileSize);

    uploads.faults().bytesPerSecond.reset();
    std::unique_ptr<QProcess> second = startClient("upload", u"up.bin"_s);
    ASSERT_TRUE(waitForExit(*second));
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    EXPECT_EQ(sha256(nas->device().content().space(owner).value(u"/kill/up.bin"_s).content), sha256(bytes));
    // Resumed, and from no further than the killed run's bytes reached.
    ASSERT_EQ(uploads.parts().size(), 2);
    EXPECT_GT(uploads.parts().last().startPos, 0);
    EXPECT_LE(uploads.parts().last().startPos, uploads.parts().first().received);
}

TEST_F(KillSafety, ADownloadKilledHalfWayResumesToAByteIdenticalCopy)
{
    const QByteArray bytes = patternBytes(fileSize);
    nas->device().content().addFolder(owner, u"/kill"_s);
    nas->device().content().addFile(owner, u"/kill/down.bin"_s, bytes);
    fixture::DownloadEndpoint &downloads = nas->device().downloads();
    downloads.bytesPerSecond = rate;

    std::unique_ptr<QProcess> first = startClient("download", u"down.bin"_s);
    ASSERT_TRUE(processEventsUntil([&] { return downloads.bytesSent() >= fileSize / 2; }, 60s))
        << first->readAllStandardError().toStdString();
    first->kill();
    ASSERT_TRUE(waitForExit(*first));
    EXPECT_EQ(first->exitStatus(), QProcess::CrashExit);

    downloads.bytesPerSecond.reset();
    nas->device().server().log().clear();
    std::unique_ptr<QProcess> second = startClient("download", u"down.bin"_s);
    ASSERT_TRUE(waitForExit(*second));
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    QFile local(home.filePath(u"files/down.bin"_s));
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_EQ(sha256(local.readAll()), sha256(bytes));
    const QList<fixture::HttpRequest> requests = nas->device().server().log().withPath(u"/hollvue/fs/download/kill/down.bin"_s);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_GT(requests.first().queryValue(u"start"_s).value_or(u"0"_s).toLongLong(), 0);
}

// On a share that reports every file under another owner, a download cut off
// is resumed by the next run of the client: the job's record of the file it
// made outlives the process.
TEST_F(KillSafety, ADownloadCutOffOnAShareReportingAnotherOwnerResumesAfterARestart)
{
    constexpr qint64 size = 600'000;
    const QByteArray bytes = patternBytes(size);
    nas->device().content().addFolder(owner, u"/kill"_s);
    nas->device().content().addFile(owner, u"/kill/cut.bin"_s, bytes);
    nas->device().server().faults().inject(QString::fromLatin1(fixture::DownloadEndpoint::downloadPattern),
                                           fixture::Fault::truncatedBody().once());

    std::unique_ptr<QProcess> first = startClient("download", u"cut.bin"_s, {.size = size, .anotherOwnerReported = true});
    ASSERT_TRUE(waitForExit(*first));
    EXPECT_EQ(first->exitCode(), 0) << first->readAllStandardError().toStdString();
    QFile local(home.filePath(u"files/cut.bin"_s));
    const qint64 partial = local.size();
    ASSERT_GT(partial, 0);
    ASSERT_LT(partial, size);

    nas->device().server().log().clear();
    std::unique_ptr<QProcess> second = startClient("download", u"cut.bin"_s, {.size = size, .anotherOwnerReported = true});
    ASSERT_TRUE(waitForExit(*second));
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_EQ(sha256(local.readAll()), sha256(bytes));
    // Resumed, from no further than the first run's bytes reached (its last
    // progress may not have been stored before it ended).
    const QList<fixture::HttpRequest> requests = nas->device().server().log().withPath(u"/hollvue/fs/download/kill/cut.bin"_s);
    ASSERT_FALSE(requests.isEmpty());
    for (const fixture::HttpRequest &request : requests) {
        EXPECT_GT(request.queryValue(u"start"_s).value_or(u"0"_s).toLongLong(), 0);
        EXPECT_LE(request.queryValue(u"start"_s).value_or(u"0"_s).toLongLong(), partial);
    }
}

// How a run of the client ends before its download is complete.
enum class Ending {
    killedHalfWay,     // kill -9, a crash
    terminatedHalfWay, // the SIGTERM of a desktop logout
    hungUpHalfWay,     // the SIGHUP of a closed terminal
    killedAfterMaking, // right after the download's file was made, before anything else
};

void KillSafety::resumesAfterEveryEnding(const QString &localFolder, bool anotherOwnerReported)
{
    constexpr qint64 size = 16 * 1024 * 1024;
    struct Case
    {
        const char *name;
        Ending ending;
    };
    const QByteArray bytes = patternBytes(size);
    fixture::DownloadEndpoint &downloads = nas->device().downloads();
    nas->device().content().addFolder(owner, u"/kill"_s);
    int number = 0;
    for (const Case c : {Case{"killed half-way", Ending::killedHalfWay},
                         Case{"ended by SIGTERM half-way", Ending::terminatedHalfWay},
                         Case{"ended by SIGHUP half-way", Ending::hungUpHalfWay},
                         Case{"killed right after making its file", Ending::killedAfterMaking}}) {
        SCOPED_TRACE(c.name);
        const QString name = u"ended-"_s + QString::number(++number) + u".bin"_s;
        const QString devicePath = u"/kill/"_s + name;
        nas->device().content().addFile(owner, devicePath, bytes);
        // A task store of its own: the helper makes its one task in an empty one.
        QTemporaryDir caseHome;
        const ClientRun run{.size = size, .anotherOwnerReported = anotherOwnerReported,
                      .killedAfterMaking = c.ending == Ending::killedAfterMaking, .home = caseHome.path(),
                      .localFolder = localFolder};

        const qint64 sentBefore = downloads.bytesSent();
        downloads.bytesPerSecond = rate / 4;
        std::unique_ptr<QProcess> first = startClient("download", name, run);
        if (c.ending != Ending::killedAfterMaking) {
            ASSERT_TRUE(processEventsUntil([&] { return downloads.bytesSent() - sentBefore >= size / 2; }, 60s))
                << first->readAllStandardError().toStdString();
            if (c.ending == Ending::killedHalfWay)
                first->kill();
            else
                ::kill(pid_t(first->processId()), c.ending == Ending::terminatedHalfWay ? SIGTERM : SIGHUP);
        }
        ASSERT_TRUE(waitForExit(*first));
        const bool killed = c.ending == Ending::killedHalfWay || c.ending == Ending::killedAfterMaking;
        // Ended by a signal of the desktop, it ends as it does when its window is closed.
        EXPECT_EQ(first->exitStatus(), killed ? QProcess::CrashExit : QProcess::NormalExit);
        if (!killed) {
            EXPECT_EQ(first->exitCode(), 0) << first->readAllStandardError().toStdString();
        }
        const QString path = localFolder + u'/' + name;
        const qint64 partial = QFileInfo(path).size();
        ASSERT_TRUE(QFileInfo::exists(path));
        if (c.ending == Ending::killedAfterMaking) {
            ASSERT_EQ(partial, 0);
        } else {
            ASSERT_GT(partial, 0);
        }

        downloads.bytesPerSecond.reset();
        nas->device().server().log().clear();
        ClientRun again = run;
        again.killedAfterMaking = false;
        std::unique_ptr<QProcess> second = startClient("download", name, again);
        ASSERT_TRUE(waitForExit(*second));
        EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
        // Left running, to go on, whatever ended the run.
        const QByteArray output = second->readAllStandardOutput();
        EXPECT_TRUE(output.contains("left status 5 error ''")) << output.toStdString();
        QFile local(path);
        ASSERT_TRUE(local.open(QIODevice::ReadOnly));
        EXPECT_EQ(sha256(local.readAll()), sha256(bytes));
        const QList<fixture::HttpRequest> requests =
            nas->device().server().log().withPath(u"/hollvue/fs/download"_s + devicePath);
        ASSERT_EQ(requests.size(), 1);
        const qint64 resumedAt = requests.first().queryValue(u"start"_s).value_or(u"0"_s).toLongLong();
        if (c.ending != Ending::killedAfterMaking) {
            EXPECT_GT(resumedAt, 0);
        }
        EXPECT_LE(resumedAt, partial);
    }
}

// On a share that reports every file under another owner, a download ended
// at any point resumes after a restart to a byte-identical copy: the job's own
// file is never refused, and a desktop's signal ends the client as closing its
// window does, leaving the job running. Here on the local disk, which gives
// files a birth time, with every file reported under another owner.
TEST_F(KillSafety, ADownloadEndedAtAnyPointOnAShareMappingOwnersResumesToAByteIdenticalCopy)
{
    resumesAfterEveryEnding(home.filePath(u"files"_s), true);
}

// The same on a real owner-mapping mount (bindfs), which gives no birth time:
// the job's record, kept current as the bytes are stored, is what the file
// still matches after a kill.
TEST_F(KillSafety, ADownloadEndedAtAnyPointOnAnOwnerMappingMountResumesToAByteIdenticalCopy)
{
    const OwnerMappingMount mount;
    if (mount.unavailable())
        GTEST_SKIP() << mount.unavailable()->toStdString();
    resumesAfterEveryEnding(mount.path(), false);
}

} // namespace
