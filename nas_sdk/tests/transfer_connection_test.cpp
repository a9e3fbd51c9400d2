// The upload connection: the bytes it writes, how it reads the device's reply
// lines, its watchdog on virtual time, TLS, and cancelling a file.
#include "connected_sdk_support.h"
#include "foreign_local_name.h"
#include "nas_sdk/download/service/nas_socket.h"
#include "nas_sdk/download/service/nas_socket_exception.h"
#include "nas_sdk/download/service/reply_line_splitter.h"
#include "nas_sdk/download/service/upload_manager.h"
#include "nas_sdk/download/service/upload_request.h"
#include "nas_sdk/download/task/local_file.h"
#include "nas_sdk/util/sdk_settings.h"
#include "testing/device/fake_device.h"
#include "testing/http/test_certificate_authority.h"
#include "testing/test_main/run_until_idle.h"
#include "transfer_test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <typeinfo>
#include <variant>

using namespace std::chrono;
using namespace Qt::StringLiterals;

namespace {

const QByteArray boundaryLine = "--jahmqkiggiwepeb\r\n";

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A file as a download leaves it: made by the writer, with what its job keeps
// of it to know it again where the file system reports every file under another
// owner (a share that maps owners).
std::optional<MadeFile> writeThroughWriter(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    LocalFileWriter writer(dir.path(), name, 0);
    writer.write(bytes);
    const std::optional<MadeFile> made = writer.fileToRecord();
    writer.close();
    return made;
}

QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 23);
    return bytes;
}

// The write calls this thread has made so far; absent where the system does not count them.
std::optional<qint64> writeCallsOfThisThread()
{
    QFile counters(u"/proc/thread-self/io"_s);
    if (!counters.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : counters.readAll().split('\n')) {
        if (line.startsWith("syscw:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return std::nullopt;
}

// The verdicts and the ending one connection reported.
struct Heard
{
    QList<UploadVerdict> verdicts;
    std::exception_ptr ending;
    // Ends the following with this record: the socket may outlive it.
    QObject following;

    NasSocket::MessageCallback callback()
    {
        return [this](const UploadVerdict &verdict) { verdicts.append(verdict); };
    }
    void follow(NasSocket &socket)
    {
        QObject::connect(&socket, &NasSocket::outcome, &following, [this](std::exception_ptr e) { ending = e; });
    }
    QList<qint64> confirmed() const
    {
        QList<qint64> ids;
        for (const UploadVerdict &verdict : verdicts) {
            if (const auto *complete = std::get_if<CompleteSubTasksMessage>(&verdict))
                ids += complete->ids;
        }
        return ids;
    }
};

template<class Ending>
bool endedWith(const std::exception_ptr &ending)
{
    try {
        if (ending)
            std::rethrow_exception(ending);
    } catch (const Ending &) {
        return true;
    } catch (...) {
    }
    return false;
}

class UploadConnection : public ::testing::Test
{
protected:
    void SetUp() override { signIn(QStringLiteral("sid-1"), QStringLiteral("SN1")); }

    static void signIn(const QString &sid, const QString &serial)
    {
        await(database().userDao().login(transferUser(sid, serial)));
    }

    QTemporaryDir dir;
};

TEST(UploadRequest, GoldenRequestHeadPartHeadAndClosingBoundary)
{
    EXPECT_EQ(upload_request::requestHead(1700000000123, QStringLiteral("sid-1"), QStringLiteral("SN1"), "localhost"),
              "POST /hollvue/fs/uploadMulti?uuid=1700000000123&sid=sid-1&nas=SN1 HTTP/1.1\r\n"
              "Host: localhost\r\n"
              "Content-Type: multipart/form-data; boundary=jahmqkiggiwepeb\r\n"
              "\r\n");
    EXPECT_EQ(upload_request::partHead({12, QStringLiteral("\\docs\\a b.txt"), 4000, 10000,
                                        QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8))}),
              "--jahmqkiggiwepeb\r\n"
              "Content-Disposition: form-data; name=\"file\"\r\n"
              "CreateTime: 2024-03-05 06:07:08\r\n"
              "FullPath: /docs/a b.txt\r\n"
              "StartPos: 4000\r\n"
              "FileSize: 10000\r\n"
              "Uniq: 12\r\n"
              "\r\n");
    EXPECT_EQ(upload_request::partHead({3, QStringLiteral("/a.txt"), 0, 10, std::nullopt}),
              boundaryLine + "Content-Disposition: form-data; name=\"file\"\r\nFullPath: /a.txt\r\nStartPos: 0\r\n"
                             "FileSize: 10\r\nUniq: 3\r\n\r\n");
    EXPECT_EQ(upload_request::closingBoundary(), "--jahmqkiggiwepeb--\r\n");
    // A line break in a name would smuggle header lines into the part.
    EXPECT_FALSE(upload_request::partHead({3, QStringLiteral("/a\r\nUniq: 9.txt"), 0, 1, std::nullopt}));
    EXPECT_FALSE(upload_request::partHead({3, QStringLiteral("/a\n.txt"), 0, 1, std::nullopt}));
}

TEST(ReplyLineSplitter, ReassemblesLinesFromAnyChunking)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> chunks;
        QList<QByteArray> lines;
    };
    const QByteArray twelve = R"({"status":true,"msg":"","uniq":12})";
    const std::vector<Case> cases = {
        {"one chunk", {twelve + "\r\n"}, {twelve}},
        {"two chunks", {twelve.first(10), twelve.sliced(10) + "\r\n"}, {twelve}},
        {"five chunks", {twelve.first(3), twelve.sliced(3, 4), twelve.sliced(7, 9), twelve.sliced(16), "\r\n"}, {twelve}},
        {"CR and LF apart", {"{\"a\":1", "}\r", "\n{\"b\":2}\r\n"}, {"{\"a\":1}\r", "\n{\"b\":2}"}},
        {"two lines and end", {twelve + "\r\n" + twelve + "\r\nend\r\n"}, {twelve, twelve, "end"}},
        {"last line without a break", {"{\"uniq\":1", "}"}, {"{\"uniq\":1}"}},
        {"end without a break", {"EnD"}, {"EnD"}},
        {"a broken line keeps the next whole", {"garbage{\r\n{\"uniq\"", ":2}\r\n"}, {"garbage{", "{\"uniq\":2}"}},
        {"a character split between chunks", {"{\"msg\":\"\xE6\x96", "\x87\"}\r\n"}, {"{\"msg\":\"\xE6\x96\x87\"}"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReplyLineSplitter splitter;
        QList<QByteArray> lines;
        for (const QByteArray &chunk : c.chunks)
            lines += splitter.feed(chunk);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(ReplyLineSplitter, ALongLineFedByteByByteIsDecodedOnlyWhenItEnds)
{
    // Braces, brackets, quotes and escapes inside the message must not end the line early.
    QByteArray message;
    while (message.size() < 200'000)
        message += R"(x{y}[z]\\\"w)";
    const QByteArray line = R"({"status":true,"uniq":7,"msg":")" + message + R"("})";
    ReplyLineSplitter splitter;
    QList<QByteArray> lines;
    // Decoding the unfinished line again for every byte takes minutes; once, milliseconds.
    const auto started = std::chrono::steady_clock::now();
    for (qsizetype at = 0; at < line.size(); ++at) {
        lines += splitter.feed(QByteArrayView(line).sliced(at, 1));
        ASSERT_EQ(lines.isEmpty(), at + 1 < line.size()) << "at byte " << at;
        ASSERT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "at byte " << at;
    }
    EXPECT_EQ(lines, QList<QByteArray>{line});
}

TEST(ReplyLineSplitter, ALineOverTheCapIsDroppedUpToItsEnd)
{
    // What follows the cap would read as a confirmation of its own.
    const QByteArray overlong =
        QByteArray(ReplyLineSplitter::maxPendingBytes + 1, 'x') + R"({"status":true,"uniq":666})" + "\r\n";
    const QByteArray next = R"({"status":true,"uniq":9})";
    const QByteArray stream = overlong + next + "\r\n";
    ReplyLineSplitter splitter;
    QList<QByteArray> lines;
    for (qsizetype at = 0; at < stream.size(); at += 64 * 1024)
        lines += splitter.feed(QByteArrayView(stream).sliced(at, std::min<qsizetype>(64 * 1024, stream.size() - at)));
    EXPECT_EQ(lines, QList<QByteArray>{next});
}

TEST(LocalFiles, EachFileSystemErrorHasItsOwnKind)
{
    struct Row
    {
        int error;
        TaskError kind;
    };
    for (const Row row : {Row{ENOENT, TaskError::sourceNotExists}, Row{ENOTDIR, TaskError::sourceNotExists},
                          Row{EACCES, TaskError::sourceAccessError}, Row{EPERM, TaskError::sourceAccessError},
                          Row{EROFS, TaskError::sourceAccessError}, Row{ENOSPC, TaskError::diskNoSpaceError},
                          Row{EDQUOT, TaskError::diskNoSpaceError}, Row{EEXIST, TaskError::unknown},
                          Row{EIO, TaskError::unknown}}) {
        SCOPED_TRACE(row.error);
        EXPECT_EQ(taskErrorOf(FileSystemError(row.error, u"write"_s, u"/x"_s)), row.kind);
    }
}

TEST(LocalFiles, AReadTakesTheStorageGivenOnlyWhenNothingElseHoldsIt)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, u"chunks"_s, pattern(300));
    LocalFileReader reader(path);
    reader.setRange(0, 300);

    QByteArray first = reader.read(100);
    const char *storage = first.constData();
    const QByteArray second = reader.read(100, std::move(first));
    EXPECT_EQ(second, pattern(200).sliced(100));
    EXPECT_EQ(second.constData(), storage);

    // Still held elsewhere, as by a socket that has not sent it yet: left as it is.
    QByteArray given = second;
    const QByteArray third = reader.read(100, std::move(given));
    EXPECT_EQ(third, pattern(300).sliced(200));
    EXPECT_NE(third.constData(), storage);
    EXPECT_EQ(second, pattern(200).sliced(100));
}

TEST(LocalFiles, AFileShorterThanAnnouncedFailsTheReadInsteadOfEndingEarly)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, u"short"_s, pattern(50));
    LocalFileReader reader(path);
    reader.setRange(10, 100);
    EXPECT_EQ(reader.read(1000), pattern(50).sliced(10));
    EXPECT_THROW(reader.read(1000), FileSystemError);
    reader.setRange(0, 20); // a file that grew is read only up to the announced end
    EXPECT_EQ(reader.read(1000), pattern(20));
    EXPECT_TRUE(reader.read(1000).isEmpty());
}

TEST(LocalFiles, ALargeChunkReachesTheFileInWritesOfAtMost32KiB)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"large"_s);
    const QByteArray bytes = pattern(32 * 32 * 1024 + 100);
    LocalFileWriter writer(dir.path(), u"large"_s, 0);
    const std::optional<qint64> before = writeCallsOfThisThread();
    if (!before)
        GTEST_SKIP() << "the system does not count write calls";
    writer.write(bytes);
    const qint64 calls = *writeCallsOfThisThread() - *before;
    writer.close();
    EXPECT_EQ(calls, 33);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);
}

TEST(LocalFiles, TheWriterAppendsToARegularFileAfterTheBytesKept)
{
    for (const bool ownersMapped : {false, true}) {
        SCOPED_TRACE(ownersMapped ? "on a share that maps owners" : "on an ordinary file system");
        std::optional<AnotherOwnerReported> mapped;
        if (ownersMapped)
            mapped.emplace();
        QTemporaryDir dir;
        const std::optional<MadeFile> made = writeThroughWriter(dir, u"partial"_s, "abcdef");
        LocalFileWriter writer(dir.path(), u"partial"_s, 3, made);
        writer.write("XY");
        writer.close();
        QFile written(dir.filePath(u"partial"_s));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), "abcXY");
    }
}

// A download writes only a regular file of one name that the user owns.
TEST(LocalFiles, ADownloadFileIsALoneRegularFileOfTheUsersOwn)
{
    constexpr uid_t user = 1000;
    struct Row
    {
        const char *name;
        mode_t type;
        nlink_t names;
        uid_t owner;
        bool taken;
    };
    for (const Row row : {Row{"the user's file", S_IFREG, 1, user, true},
                          Row{"another user's file", S_IFREG, 1, user + 1, false},
                          Row{"root's file", S_IFREG, 1, 0, false},
                          Row{"a file with a second name", S_IFREG, 2, user, false},
                          Row{"a FIFO", S_IFIFO, 1, user, false}, Row{"a folder", S_IFDIR, 1, user, false},
                          Row{"a link", S_IFLNK, 1, user, false}}) {
        SCOPED_TRACE(row.name);
        struct stat info = {};
        info.st_mode = row.type | 0600;
        info.st_nlink = row.names;
        info.st_uid = row.owner;
        EXPECT_EQ(isOwnLoneFile(info, user), row.taken);
    }
}

// Only a regular file with no other name is written; anything else is refused
// as an access error at once (a FIFO without reader included) and left as it was.
TEST(LocalFiles, TheWriterRefusesWhatIsNoFileOfItsOwn)
{
    struct Case
    {
        const char *name;
        ForeignKind kind;
    };
    for (const Case c : {Case{"link", ForeignKind::link}, Case{"second name", ForeignKind::secondName},
                         Case{"folder", ForeignKind::folder}, Case{"FIFO with a reader", ForeignKind::fifoWithReader},
                         Case{"FIFO", ForeignKind::fifo}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const ForeignName foreign(c.kind, dir.filePath(u"target"_s), elsewhere.path());
        EXPECT_TRUE(returnsWithoutWaiting(dir.filePath(u"target"_s), O_RDONLY, [&] {
            try {
                LocalFileWriter writer(dir.path(), u"target"_s, 0);
                writer.write("the download's bytes");
                writer.close();
                ADD_FAILURE() << "written";
            } catch (const FileSystemError &error) {
                EXPECT_EQ(taskErrorOf(error), TaskError::sourceAccessError) << error.what();
            }
        }));
        EXPECT_TRUE(foreign.leftAsItWas());
    }
}

// In a shared download folder another user may put a file at the download's
// name and read what is written into it; resumed, its bytes would start the download.
TEST(LocalFiles, AnotherUsersFileIsNeitherWrittenNorResumed)
{
    if (!canGiveFilesAway())
        GTEST_SKIP() << "only root can give a file to another user";
    QTemporaryDir dir;
    const ForeignName foreign(ForeignKind::othersFile, dir.filePath(u"target"_s), dir.path());
    EXPECT_FALSE(localTarget(dir.path(), u"target"_s).writable);
    try {
        LocalFileWriter writer(dir.path(), u"target"_s, 0);
        writer.write("the download's bytes");
        ADD_FAILURE() << "written";
    } catch (const FileSystemError &error) {
        EXPECT_EQ(taskErrorOf(error), TaskError::sourceAccessError) << error.what();
    }
    EXPECT_TRUE(foreign.leftAsItWas());
}

// On a mount that reports its files under another owner, a file the writer
// made is its own, to write and to resume, as long as it is as the writer left
// it (its record, which the job keeps): a file that stood at the name before,
// a made file given a second name since, one written by another party since,
// or one put at the name after the made one was removed (ext4 gives the inode
// number again) is refused as it is.
TEST(LocalFiles, UnderAnotherReportedOwnerTheWriterKeepsOnlyTheFilesItMade)
{
    QTemporaryDir dir;
    const QString before = writeFile(dir, u"before.bin"_s, "the user's own file");
    const AnotherOwnerReported mount;
    std::optional<MadeFile> made;
    {
        LocalFileWriter writer(dir.path(), u"Photos/made.bin"_s, 0);
        writer.write("abcdef");
        made = writer.fileToRecord();
        writer.close();
    }
    ASSERT_TRUE(made.has_value());
    EXPECT_FALSE(localTarget(dir.path(), u"Photos/made.bin"_s).writable);
    const LocalTarget target = localTarget(dir.path(), u"Photos/made.bin"_s, made);
    EXPECT_EQ(target.length, 6);
    EXPECT_TRUE(target.writable);
    {
        LocalFileWriter writer(dir.path(), u"Photos/made.bin"_s, 3, made);
        writer.write("XY");
        made = writer.fileToRecord();
        writer.close();
    }
    EXPECT_EQ(readFile(dir.filePath(u"Photos/made.bin"_s)), "abcXY");

    struct Case
    {
        const char *name;
        QString at;
        std::function<void()> change;
        QByteArray content;
    };
    const QString madePath = dir.filePath(u"Photos/made.bin"_s);
    const std::vector<Case> cases = {
        {"a file that stood there before", u"before.bin"_s, [] {}, "the user's own file"},
        {"a made file given a second name", u"Photos/made.bin"_s,
         [&] {
             ASSERT_EQ(::link(QFile::encodeName(madePath).constData(),
                              QFile::encodeName(dir.filePath(u"secondName.bin"_s)).constData()),
                       0);
         },
         "abcXY"},
        {"a made file written by another party", u"Photos/made.bin"_s,
         [&] {
             ASSERT_TRUE(QFile::remove(dir.filePath(u"secondName.bin"_s)));
             QFile file(madePath);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("theirs");
         },
         "abcXYtheirs"},
        {"another party's file put at the name of the removed one", u"Photos/made.bin"_s,
         [&] {
             ASSERT_TRUE(QFile::remove(madePath));
             writeFile(dir, u"Photos/made.bin"_s, "their file");
         },
         "their file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const LocalTarget found = localTarget(dir.path(), c.at, made);
        EXPECT_EQ(found.length, c.content.size());
        EXPECT_FALSE(found.writable);
        try {
            LocalFileWriter writer(dir.path(), c.at, 0, made);
            ADD_FAILURE() << "opened";
        } catch (const FileSystemError &error) {
            EXPECT_EQ(taskErrorOf(error), TaskError::sourceAccessError) << error.what();
        }
        EXPECT_EQ(readFile(dir.filePath(c.at)), c.content);
    }
}

// An upload of a FIFO would wait for a writer for ever, with its worker.
// A process killed while storing bytes leaves its file grown beyond its
// record, by no more than the bytes it was storing: that file is the job's to
// resume; a file put at the name after it was removed, even with its inode
// number and a size within those bytes, is not, and is left as it is.
TEST(LocalFiles, UnderAnotherReportedOwnerAFileKilledWhileStoringIsResumedAndOneMadeAgainIsNot)
{
    const AnotherOwnerReported mount;
    struct Case
    {
        const char *name;
        bool madeAgain;
    };
    for (const Case c : {Case{"grown by the bytes being stored", false}, Case{"made again at the name", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"made.bin"_s);
        std::optional<MadeFile> made;
        {
            LocalFileWriter writer(dir.path(), u"made.bin"_s, 0);
            writer.write("abcdef");
            made = writer.fileToRecord()->changingBetween(6, 100);
            if (!c.madeAgain)
                writer.write("ghij");
            writer.close();
        }
        if (made->bornNs == 0)
            GTEST_SKIP() << "the file system gives no birth time";
        if (c.madeAgain) {
            ASSERT_TRUE(QFile::remove(path));
            writeFile(dir, u"made.bin"_s, "their file");
        }
        const QByteArray before = readFile(path);
        EXPECT_EQ(localTarget(dir.path(), u"made.bin"_s, made).writable, !c.madeAgain);
        try {
            LocalFileWriter writer(dir.path(), u"made.bin"_s, 6, made);
            writer.write("GHIJ");
            writer.close();
            EXPECT_FALSE(c.madeAgain) << "opened";
            EXPECT_EQ(readFile(path), "abcdefGHIJ");
        } catch (const FileSystemError &error) {
            EXPECT_TRUE(c.madeAgain) << error.what();
            EXPECT_EQ(taskErrorOf(error), TaskError::sourceAccessError) << error.what();
            EXPECT_EQ(readFile(path), before);
        }
    }
}

TEST(LocalFiles, TheReaderRefusesWhatIsNoRegularFileWithoutWaiting)
{
    struct Case
    {
        const char *name;
        ForeignKind kind;
        TaskError error;
    };
    for (const Case c : {Case{"folder", ForeignKind::folder, TaskError::unknown},
                         Case{"FIFO", ForeignKind::fifo, TaskError::sourceAccessError}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const ForeignName foreign(c.kind, dir.filePath(u"source"_s), dir.path());
        EXPECT_TRUE(returnsWithoutWaiting(dir.filePath(u"source"_s), O_WRONLY, [&] {
            try {
                LocalFileReader reader(dir.filePath(u"source"_s));
                ADD_FAILURE() << "opened";
            } catch (const FileSystemError &error) {
                EXPECT_EQ(taskErrorOf(error), c.error) << error.what();
            }
        }));
    }
}

// Opened without waiting for a FIFO's other end, a regular file's descriptor
// then waits as any file's does: a network or FUSE file system may honour the
// flag and answer a read or write with "try again".
TEST(LocalFiles, AFileKnownRegularIsReadAndWrittenWaiting)
{
    QTemporaryDir dir;
    // Reopened with its record, as a download resumes it where the file
    // system reports it under another owner.
    const std::optional<MadeFile> made = writeThroughWriter(dir, u"Photos/a.jpg"_s, "picture");
    const QString path = dir.filePath(u"Photos/a.jpg"_s);
    const auto flagsWhileOpen = [&path](auto open) {
        const auto opened = open(); // held while the flags are read
        return descriptorFlagsOf(path);
    };
    struct Case
    {
        const char *name;
        std::optional<int> flags;
    };
    for (const Case &c :
         {Case{"reader", flagsWhileOpen([&] { return std::make_unique<LocalFileReader>(path); })},
          Case{"reader below a picked folder",
               flagsWhileOpen([&] {
                   return std::make_unique<LocalFileReader>(PickedFolder{dir.path(), folderIdentityAt(dir.path())},
                                                     u"Photos/a.jpg"_s);
               })},
          Case{"writer",
               flagsWhileOpen([&] { return std::make_unique<LocalFileWriter>(dir.path(), u"Photos/a.jpg"_s, 7, made); })}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.flags.has_value());
        EXPECT_EQ(*c.flags & O_NONBLOCK, 0);
    }
}

// The files and folders that stand in a picked folder when it is listed.
QStringList listedNames(const PickedFolder &picked, const QString &below)
{
    QStringList names;
    for (const LocalEntry &entry : listPickedFolder(picked, below))
        names.append(entry.name + (entry.isFile ? u" "_s + QString::number(entry.size) : u"/"_s));
    return names;
}

// Below a folder the user picked for upload, a link (put there after the
// folder was listed) leads to a file or folder the user never picked: neither
// the listing of a sub-folder nor the reader follows it.
TEST(LocalFiles, TheListingAndTheReaderBelowAPickedFolderFollowNoLink)
{
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    const PickedFolder picked{root.path(), folderIdentityAt(root.path())};
    writeFile(elsewhere, u"secret.txt"_s, "never picked");
    ASSERT_TRUE(QDir(root.path()).mkpath(u"2024"_s));
    writeFile(root, u"2024/a.jpg"_s, "picture");
    ASSERT_TRUE(QFile::link(elsewhere.filePath(u"secret.txt"_s), root.filePath(u"linked.txt"_s)));
    ASSERT_TRUE(QFile::link(elsewhere.path(), root.filePath(u"linkedFolder"_s)));

    EXPECT_EQ(listedNames(picked, QString()), QStringList{u"2024/"_s});
    EXPECT_EQ(listedNames(picked, u"2024"_s), QStringList{u"a.jpg 7"_s});
    LocalFileReader own(picked, u"2024/a.jpg"_s);
    own.setRange(0, 7);
    EXPECT_EQ(own.read(100), "picture");
    struct Case
    {
        const char *name;
        QString below;
        TaskError error;
        bool listed = false; // a folder listed, else a file read
    };
    for (const Case &c : {Case{"a linked file", u"linked.txt"_s, TaskError::sourceAccessError},
                          Case{"a linked folder on the way", u"linkedFolder/secret.txt"_s, TaskError::sourceAccessError},
                          Case{"a missing file", u"2024/b.jpg"_s, TaskError::sourceNotExists},
                          Case{"a missing folder on the way", u"2023/a.jpg"_s, TaskError::sourceNotExists},
                          Case{"a linked folder listed", u"linkedFolder"_s, TaskError::sourceAccessError, true},
                          Case{"a missing folder listed", u"2023"_s, TaskError::sourceNotExists, true}}) {
        SCOPED_TRACE(c.name);
        try {
            if (c.listed)
                listPickedFolder(picked, c.below);
            else
                LocalFileReader reader(picked, c.below);
            ADD_FAILURE() << "opened";
        } catch (const FileSystemError &error) {
            EXPECT_EQ(taskErrorOf(error), c.error) << error.what();
        }
    }
}

// A picked folder swapped after it was picked, for a link to another folder,
// for another folder moved to its path, or for a folder made again there (ext4
// gives it the inode number back), is not the folder the user picked: nothing
// in it is listed or read.
TEST(LocalFiles, APickedFolderSwappedAfterItsListingIsNeitherListedNorRead)
{
    enum class Swap { link, movedIn, madeAgain };
    struct Case
    {
        const char *name;
        Swap swap;
    };
    for (const Case c : {Case{"a link to another folder", Swap::link}, Case{"another folder moved in", Swap::movedIn},
                         Case{"a folder made again at its path", Swap::madeAgain}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        QTemporaryDir elsewhere;
        ASSERT_TRUE(QDir(root.path()).mkpath(u"Photos/2024"_s));
        const PickedFolder picked{root.filePath(u"Photos"_s), folderIdentityAt(root.filePath(u"Photos"_s))};
        // Without a birth time (a FUSE mount) a folder made again is known by its inode alone.
        if (c.swap == Swap::madeAgain && picked.identity->bornNs == 0)
            continue;
        writeFile(root, u"Photos/a.txt"_s, "picked");
        ASSERT_TRUE(QDir(elsewhere.path()).mkpath(u"other/2024"_s));
        writeFile(elsewhere, u"other/a.txt"_s, "never picked");
        ASSERT_EQ(listedNames(picked, QString()), (QStringList{u"2024/"_s, u"a.txt 6"_s}));

        if (c.swap == Swap::madeAgain) {
            ASSERT_TRUE(QDir(picked.path).removeRecursively());
            ASSERT_TRUE(QDir(root.path()).mkpath(u"Photos/2024"_s));
            writeFile(root, u"Photos/a.txt"_s, "never picked");
        } else {
            ASSERT_TRUE(QDir(root.path()).rename(u"Photos"_s, u"Photos.old"_s));
            if (c.swap == Swap::link)
                ASSERT_TRUE(QFile::link(elsewhere.filePath(u"other"_s), picked.path));
            else
                ASSERT_TRUE(QDir().rename(elsewhere.filePath(u"other"_s), picked.path));
        }
        for (const QString &below : {QString(), u"2024"_s}) {
            try {
                listPickedFolder(picked, below);
                ADD_FAILURE() << "listed " << below.toStdString();
            } catch (const FileSystemError &error) {
                EXPECT_EQ(taskErrorOf(error), TaskError::sourceAccessError) << error.what();
            }
        }
        try {
            LocalFileReader reader(picked, u"a.txt"_s);
            ADD_FAILURE() << "read";
        } catch (const FileSystemError &error) {
            EXPECT_EQ(taskErrorOf(error), TaskError::sourceAccessError) << error.what();
        }
        // The folder now at the path, picked, is read.
        const PickedFolder pickedNow{picked.path, folderIdentityAt(picked.path)};
        EXPECT_EQ(listedNames(pickedNow, QString()), (QStringList{u"2024/"_s, u"a.txt 12"_s}));
    }
}

TEST_F(UploadConnection, WritesTheRequestThenEachPartWithItsBytesFromTheStart)
{
    VirtualTime time(toTimePoint(QDateTime::fromMSecsSinceEpoch(1700000000123)));
    RawPeer peer;
    Heard heard;
    const std::shared_ptr<NasSocket> socket = NasSocket::create(peer.url(), heard.callback());
    const QByteArray small = pattern(10);
    const QByteArray large = pattern(10000);
    QList<SendProgressMessage> reports;
    auto record = [&reports](const SendProgressMessage &report) { reports.append(report); };

    auto first = Upload::start({5, QStringLiteral("/up/small.txt"), 0, writeFile(dir, u"small"_s, small)}, false,
                               socket, database().taskDao(), record);
    ASSERT_TRUE(waitForFuture(first->future()));
    auto second = Upload::start({6, QStringLiteral("\\up\\large.bin"), 4000, writeFile(dir, u"large"_s, large)},
                                false, socket, database().taskDao(), record);
    ASSERT_TRUE(waitForFuture(second->future()));
    await(socket->close());

    const QByteArray expected =
        "POST /hollvue/fs/uploadMulti?uuid=1700000000123&sid=sid-1&nas=SN1 HTTP/1.1\r\nHost: localhost\r\n"
        "Content-Type: multipart/form-data; boundary=jahmqkiggiwepeb\r\n\r\n"
        + boundaryLine
        + "Content-Disposition: form-data; name=\"file\"\r\nFullPath: /up/small.txt\r\nStartPos: 0\r\n"
          "FileSize: 10\r\nUniq: 5\r\n\r\n"
        + small + boundaryLine
        + "Content-Disposition: form-data; name=\"file\"\r\nFullPath: /up/large.bin\r\nStartPos: 4000\r\n"
          "FileSize: 10000\r\nUniq: 6\r\n\r\n"
        + large.sliced(4000) + "--jahmqkiggiwepeb--\r\n";
    ASSERT_TRUE(processEventsUntil([&] { return peer.received().size() >= expected.size(); }));
    EXPECT_EQ(peer.received(), expected);
    // Each file's first report says where it starts.
    ASSERT_EQ(reports.size(), 4);
    EXPECT_EQ(std::tuple(reports[0].id, reports[0].bytes, reports[0].done, reports[0].size), std::tuple(5, 0, 0, 10));
    EXPECT_EQ(std::tuple(reports[1].id, reports[1].bytes, reports[1].done, reports[1].size), std::tuple(5, 10, 10, 10));
    EXPECT_EQ(std::tuple(reports[2].id, reports[2].bytes, reports[2].done, reports[2].size),
              std::tuple(6, 0, 4000, 10000));
    EXPECT_EQ(std::tuple(reports[3].id, reports[3].bytes, reports[3].done, reports[3].size),
              std::tuple(6, 6000, 10000, 10000));
    EXPECT_TRUE(heard.verdicts.isEmpty()); // written is not stored: only the device's reply confirms
}

TEST_F(UploadConnection, ReadsTheDevicesVerdictsAndHowTheConnectionEnds)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> replies; // each sent once the previous one was read
        QList<qint64> confirmed;
        std::function<bool(const QList<UploadVerdict> &)> verdicts;
        std::function<bool(const std::exception_ptr &)> ending;
    };
    auto none = [](const QList<UploadVerdict> &v) { return v.isEmpty() || std::holds_alternative<CompleteSubTasksMessage>(v[0]); };
    const std::vector<Case> cases = {
        {"confirmations, a split line, an ignored line and END",
         {"HTTP/1.1 200 OK\r\n\r\n{\"status\":true,\"msg\":\"\",\"uniq\":12}\r\n{\"sta",
          "tus\":true,\"uniq\":13}\r\n{\"status\":true,\"uniq\":0}\r\nnot json\r\n{\"status\":true,\"uniq\":14}\r\nEND\r\n"},
         {12, 13, 14}, none, endedWith<NasSocketResponseEnd>},
        {"file name too long",
         {"{\"status\":false,\"msg\":\"MSG_FILENAME_TOO_LONG\",\"uniq\":7}\r\n"}, {},
         [](const QList<UploadVerdict> &v) {
             return v.size() == 1 && std::holds_alternative<FileNameTooLongMessage>(v[0])
                    && std::get<FileNameTooLongMessage>(v[0]).id == 7;
         },
         endedWith<NasSocketResponseError>},
        {"disk write disabled", {"{\"status\":false,\"msg\":\"MSG_DISK_WRITE_DISABLE\",\"uniq\":3}\r\n"}, {},
         [](const QList<UploadVerdict> &v) { return v.size() == 1 && std::holds_alternative<DiskWriteDisableMessage>(v[0]); },
         endedWith<NasSocketResponseError>},
        {"HTTP error status", {"HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n\r\n"}, {},
         [](const QList<UploadVerdict> &v) {
             return v.size() == 1 && std::holds_alternative<UploadRefusedMessage>(v[0])
                    && std::get<UploadRefusedMessage>(v[0]).status == 503;
         },
         [](const std::exception_ptr &e) {
             try {
                 std::rethrow_exception(e);
             } catch (const NasSocketHttpError &error) {
                 return error.status() == 503;
             } catch (...) {
                 return false;
             }
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer peer;
        Heard heard;
        const std::shared_ptr<NasSocket> socket = NasSocket::create(peer.url(), heard.callback());
        heard.follow(*socket);
        await(socket->write(QByteArray()));
        ASSERT_TRUE(processEventsUntil([&] { return peer.connections() == 1; }));
        for (const QByteArray &reply : c.replies) {
            const qsizetype before = heard.verdicts.size();
            peer.reply(reply);
            processEventsUntil([&] { return heard.verdicts.size() > before || heard.ending; });
        }
        ASSERT_TRUE(processEventsUntil([&] { return bool(heard.ending); }));
        EXPECT_EQ(heard.confirmed(), c.confirmed);
        EXPECT_TRUE(c.verdicts(heard.verdicts));
        EXPECT_TRUE(c.ending(heard.ending));
        EXPECT_TRUE(socket->isDestroyed());
    }
}

TEST_F(UploadConnection, TheDeviceClosingItIsDone)
{
    RawPeer peer;
    Heard heard;
    const std::shared_ptr<NasSocket> socket = NasSocket::create(peer.url(), heard.callback());
    heard.follow(*socket);
    await(socket->write(QByteArray()));
    ASSERT_TRUE(processEventsUntil([&] { return peer.connections() == 1; }));
    peer.close();
    ASSERT_TRUE(processEventsUntil([&] { return bool(heard.ending); }));
    EXPECT_TRUE(endedWith<NasSocketDone>(heard.ending));
    // A destroyed connection writes nothing more, the closing boundary included.
    await(socket->close());
    EXPECT_FALSE(peer.received().contains("--jahmqkiggiwepeb--"));
}

TEST_F(UploadConnection, WatchdogEndsTheConnectionAfterMoreThanThirtySecondsOfSilence)
{
    VirtualTime time(toTimePoint(QDateTime(QDate(2026, 1, 5), QTime(9, 0))));
    RawPeer peer;
    Heard heard;
    const std::shared_ptr<NasSocket> socket = NasSocket::create(peer.url(), heard.callback());
    heard.follow(*socket);
    await(socket->write(QByteArray()));
    ASSERT_TRUE(processEventsUntil([&] { return peer.connections() == 1; }));

    auto advance = [&](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            time.clock->advance(std::chrono::seconds(1));
            drainEvents();
        }
    };
    advance(20);
    peer.reply("{\"status\":true,\"uniq\":0}\r\n"); // received data counts as activity
    ASSERT_TRUE(processEventsUntil([&] { return socket->isDestroyed() || !peer.received().isEmpty(); }));
    drainEvents();
    advance(30);
    EXPECT_FALSE(heard.ending) << "30 seconds of silence are allowed";
    advance(1);
    EXPECT_TRUE(endedWith<NasSocketResponseTimeout>(heard.ending));
    EXPECT_TRUE(socket->isDestroyed());
}

TEST_F(UploadConnection, CancellingAFileSettlesItAndWritesNothingOfIt)
{
    RawPeer peer;
    Heard heard;
    const std::shared_ptr<NasSocket> socket = NasSocket::create(peer.url(), heard.callback());
    const std::shared_ptr<Upload> upload =
        Upload::start({9, QStringLiteral("/c.bin"), 0, writeFile(dir, u"c"_s, pattern(100))}, false, socket,
                      database().taskDao(), {});
    Cancelable<void>(upload->future(), [upload] { upload->completeError(std::make_exception_ptr(CanceledError())); })
        .cancel();
    ASSERT_TRUE(waitForFuture(upload->future()));
    EXPECT_THROW(upload->future().waitForFinished(), CanceledError);
    ASSERT_TRUE(processEventsUntil([&] { return socket->isDestroyed(); }));
    drainEvents();
    EXPECT_FALSE(peer.received(0).contains(boundaryLine));
}

// The fake device over TLS on the wired address, with the user signed in there.
class TlsUploadConnection : public UploadConnection
{
protected:
    void SetUp() override
    {
        UploadConnection::SetUp();
        ASSERT_TRUE(authority);
        device.state().addUser({QStringLiteral("13900000001"), QStringLiteral("U1000"), QString(), true, QString()});
        const QHostAddress address(QString::fromLatin1(fixture::FakeDevice::wiredAddress));
        const auto endpoint = device.server().listenTls(
            address, authority->issueServerIdentity({QStringLiteral("localhost")}, {address}));
        ASSERT_TRUE(endpoint);
        signIn(device.state().openSession(QStringLiteral("13900000001")), device.state().serial());
        // Capitals in the scheme still mean TLS; the address's own port is used.
        url = QUrl(QStringLiteral("HTTPS://127.0.0.2:") + QString::number(endpoint->port));
    }

    void TearDown() override
    {
        SdkSettings settings = SdkSettings::current();
        settings.trustedCaFile.clear();
        SdkSettings::setCurrent(settings);
    }

    // The HTTP client's trust, which the connection shares.
    void trustAuthority()
    {
        const QString caFile = dir.filePath(u"ca.pem"_s);
        ASSERT_TRUE(authority->writeCertificatePem(caFile));
        SdkSettings settings = SdkSettings::current();
        settings.trustedCaFile = caFile;
        SdkSettings::setCurrent(settings);
    }

    std::optional<fixture::TestCertificateAuthority> authority = fixture::TestCertificateAuthority::create();
    fixture::FakeDevice device;
    QUrl url;
};

TEST_F(TlsUploadConnection, GoesToTheAddressPortAndTrustsOnlyWhatTheHttpClientTrusts)
{
    Heard untrusted;
    const std::shared_ptr<NasSocket> refused = NasSocket::create(url, untrusted.callback());
    EXPECT_THROW(await(refused->write(QByteArray())), NasSocketError);
    EXPECT_TRUE(refused->isDestroyed());

    trustAuthority();
    Heard heard;
    const std::shared_ptr<NasSocket> socket = NasSocket::create(url, heard.callback());
    heard.follow(*socket);
    const QByteArray bytes = pattern(300000);
    auto upload = Upload::start({21, QStringLiteral("/tls/file.bin"), 0, writeFile(dir, u"tls"_s, bytes)}, false,
                                socket, database().taskDao(), {});
    ASSERT_TRUE(waitForFuture(upload->future()));
    EXPECT_NO_THROW(upload->future().waitForFinished());
    await(socket->close());
    ASSERT_TRUE(processEventsUntil([&] { return bool(heard.ending); }, seconds(3)));
    EXPECT_TRUE(endedWith<NasSocketResponseEnd>(heard.ending));
    EXPECT_EQ(heard.confirmed(), QList<qint64>{21});
    EXPECT_EQ(device.content().space(u"U1000"_s).value(u"/tls/file.bin"_s).content, bytes);
}

QCoro::Task<> streamInto(std::shared_ptr<NasSocket> socket, NasSocket::ChunkSource source, bool *whole, bool *done)
{
    *whole = co_await socket->addStream(std::move(source));
    *done = true;
}

// Over TLS the bytes the socket has encrypted but not yet sent count against
// its queue too: a device or relay slower than the disk does not make the
// connection take the whole file into memory.
TEST_F(TlsUploadConnection, AStreamWaitsOnceTheEncryptedBytesFillTheQueue)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    constexpr qint64 offered = 64 * mebibyte;
    trustAuthority();
    // The device takes one MiB and then nothing more.
    device.uploads().faults().holdAfterBytes = mebibyte;
    Heard heard;
    const std::shared_ptr<NasSocket> socket = NasSocket::create(url, heard.callback());
    await(socket->write(*upload_request::partHead({1, QStringLiteral("/held.bin"), 0, offered, std::nullopt})));
    qint64 taken = 0;
    NasSocket::ChunkSource source = [&taken]() {
        if (taken == offered)
            return QByteArray();
        taken += mebibyte;
        return QByteArray(mebibyte, 'h');
    };
    bool whole = false;
    bool done = false;
    streamInto(socket, std::move(source), &whole, &done);
    ASSERT_TRUE(processEventsUntil([&] { return device.uploads().bytesReceived() >= mebibyte; }));
    runUntilIdle();

    // What the device took, its buffers and the system's, and the socket's queue.
    EXPECT_FALSE(done);
    EXPECT_LT(taken, 16 * mebibyte);
    await(socket->destroy());
    ASSERT_TRUE(processEventsUntil([&] { return done; }));
    EXPECT_FALSE(whole);
}

} // namespace
