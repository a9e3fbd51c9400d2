#pragma once

// What a test puts at a local file's name that is no file of the download's
// own, and the check that a refused download left it as it was.
#include "nas_sdk/download/task/local_file.h"
#include "testing/test_main/real_time_guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

enum class ForeignKind {
    link,           // to a file elsewhere
    secondName,     // a file elsewhere under a second (hard) name
    folder,         // an empty folder
    fifo,           // no process reads it
    fifoWithReader, // the test reads it
    othersFile,     // a file of another user (root only: see canGiveFilesAway)
};

// Whether this process may give a file to another user, as a test of another
// user's file needs.
inline bool canGiveFilesAway()
{
    return ::geteuid() == 0;
}

// While it lives, every file is reported under another owner ("nobody"), as
// sshfs without idmap, NFS with squashing or CIFS without unix extensions
// report the files of the folder they mount.
class AnotherOwnerReported
{
public:
    AnotherOwnerReported()
        : m_kept(std::exchange(reportedOwnerOf, [](const struct stat &) -> uid_t { return nobody; }))
    {
    }
    ~AnotherOwnerReported() { reportedOwnerOf = m_kept; }
    AnotherOwnerReported(const AnotherOwnerReported &) = delete;
    AnotherOwnerReported &operator=(const AnotherOwnerReported &) = delete;

    static constexpr uid_t nobody = 65534;

private:
    uid_t (*m_kept)(const struct stat &);
};

class ForeignName
{
public:
    // Puts one at `path`; a link or a second name leads to the file "other" in `elsewhere`.
    ForeignName(ForeignKind kind, const QString &path, const QString &elsewhere)
        : m_other(elsewhere + QStringLiteral("/other"))
    {
        QDir().mkpath(QFileInfo(path).path());
        const QByteArray target = QFile::encodeName(path);
        const QByteArray other = QFile::encodeName(m_other);
        if (kind == ForeignKind::othersFile)
            m_other = path;
        if (kind == ForeignKind::link || kind == ForeignKind::secondName || kind == ForeignKind::othersFile) {
            QFile file(m_other);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(otherContent) == otherContent.size());
        }
        int result = 0;
        switch (kind) {
        case ForeignKind::othersFile:
            result = ::chown(target.constData(), otherUser, otherUser);
            break;
        case ForeignKind::link:
            result = ::symlink(other.constData(), target.constData());
            break;
        case ForeignKind::secondName:
            result = ::link(other.constData(), target.constData());
            break;
        case ForeignKind::folder:
            result = ::mkdir(target.constData(), 0700);
            break;
        case ForeignKind::fifo:
        case ForeignKind::fifoWithReader:
            result = ::mkfifo(target.constData(), 0600);
            break;
        }
        EXPECT_EQ(result, 0) << "errno " << errno;
        if (kind == ForeignKind::fifoWithReader) {
            m_reader = ::open(target.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            EXPECT_GE(m_reader, 0) << "errno " << errno;
        }
        m_path = target;
        m_type = typeAt(m_path);
    }

    ~ForeignName()
    {
        if (m_reader >= 0)
            ::close(m_reader);
    }

    ForeignName(const ForeignName &) = delete;
    ForeignName &operator=(const ForeignName &) = delete;

    // Still what was put, the other file's bytes as they were, and nothing
    // written to the FIFO's reader.
    ::testing::AssertionResult leftAsItWas() const
    {
        if (typeAt(m_path) != m_type)
            return ::testing::AssertionFailure() << "the name now holds something else";
        QFile other(m_other);
        if (other.exists() && (!other.open(QIODevice::ReadOnly) || other.readAll() != otherContent))
            return ::testing::AssertionFailure() << "the other name's file changed";
        char byte;
        if (m_reader >= 0 && ::read(m_reader, &byte, 1) > 0)
            return ::testing::AssertionFailure() << "bytes reached the FIFO's reader";
        return ::testing::AssertionSuccess();
    }

private:
    static mode_t typeAt(const QByteArray &path)
    {
        struct stat info;
        return ::lstat(path.constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
    }

    inline static const QByteArray otherContent = "the user's own file";
    static constexpr uid_t otherUser = AnotherOwnerReported::nobody;
    QString m_other;
    QByteArray m_path;
    mode_t m_type = 0;
    int m_reader = -1;
};

// Runs `open`, which opens the FIFO at `fifo` for reading or writing: one that
// waits for the FIFO's other end is let go by opening that end (`otherEnd`,
// O_RDONLY or O_WRONLY) and fails with a message of its own, instead of
// holding the test until its time-out.
template<class Open>
::testing::AssertionResult returnsWithoutWaiting(const QString &fifo, int otherEnd, Open open)
{
    std::future<void> opening = std::async(std::launch::async, std::move(open));
    if (opening.wait_for(std::chrono::seconds(5) * realTimeGuardFactor) == std::future_status::ready) {
        opening.get();
        return ::testing::AssertionSuccess();
    }
    const int end = ::open(QFile::encodeName(fifo).constData(), otherEnd | O_NONBLOCK | O_CLOEXEC);
    opening.wait();
    if (end >= 0)
        ::close(end);
    return ::testing::AssertionFailure() << "the open waited for the FIFO's other end";
}

// The status flags of this process's descriptor of `path`, when it holds one.
inline std::optional<int> descriptorFlagsOf(const QString &path)
{
    const QByteArray target = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    for (int fd = 0; fd < 4096; ++fd) {
        char named[4096];
        const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), named, sizeof named);
        if (length > 0 && QByteArray(named, length) == target)
            return ::fcntl(fd, F_GETFL);
    }
    return std::nullopt;
}
