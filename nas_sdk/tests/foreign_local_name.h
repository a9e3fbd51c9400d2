#pragma once

// What a test puts at a local file's name that is no file of the download's
// own, and the check that a refused download left it as it was.
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

enum class ForeignKind {
    link,           // to a file elsewhere
    secondName,     // a file elsewhere under a second (hard) name
    folder,         // an empty folder
    fifo,           // no process reads it
    fifoWithReader, // the test reads it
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
        if (kind == ForeignKind::link || kind == ForeignKind::secondName) {
            QFile file(m_other);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(otherContent) == otherContent.size());
        }
        int result = 0;
        switch (kind) {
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
    QString m_other;
    QByteArray m_path;
    mode_t m_type = 0;
    int m_reader = -1;
};
