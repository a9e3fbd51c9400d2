// Kill safety: a client process killed with SIGKILL half-way through a 64 MiB
// transfer, then started again, ends with a byte-identical copy.
#include "runtime_test_support.h"
#include "testing/device/download_endpoint.h"
#include "testing/portal/fake_nas.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>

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

    // Starts the client process on the same task store as every earlier run.
    std::unique_ptr<QProcess> startClient(const char *action, const QString &name, qint64 size = fileSize,
                                          bool anotherOwnerReported = false)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (anotherOwnerReported)
            environment.insert(u"ANOTHER_OWNER_REPORTED"_s, u"1"_s);
        environment.insert(u"HOME"_s, home.path());
        environment.insert(u"NAS_SDK_PORTAL_HOST"_s, nas->portalHost());
        environment.insert(u"NAS_SDK_TRUSTED_CA_FILE"_s, home.filePath(u"ca.pem"_s));
        process->setProcessEnvironment(environment);
        process->start(QString::fromUtf8(KILL_HELPER),
                       {QString::fromLatin1(action), nas->device().state().serial(), phone, password,
                        home.filePath(u"files"_s), u"/kill"_s, name, QString::number(size)});
        return process;
    }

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

    std::unique_ptr<QProcess> first = startClient("download", u"cut.bin"_s, size, true);
    ASSERT_TRUE(waitForExit(*first));
    EXPECT_EQ(first->exitCode(), 0) << first->readAllStandardError().toStdString();
    QFile local(home.filePath(u"files/cut.bin"_s));
    const qint64 partial = local.size();
    ASSERT_GT(partial, 0);
    ASSERT_LT(partial, size);

    nas->device().server().log().clear();
    std::unique_ptr<QProcess> second = startClient("download", u"cut.bin"_s, size, true);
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

} // namespace
