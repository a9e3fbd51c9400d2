/*
 * Tests the logger from the single line up to its folder: line format, buffering, routes,
 * permissions, rotation, cleaning and one folder for each thread. Most tests build a LogImpl in a
 * temporary folder, wait for init(), log, move a virtual clock and then read the files back. As
 * that clock moves only when told to, time stamps, timer writes and the names of rotated files can
 * be compared exactly. Console output is captured around the log calls, both to check it and to
 * keep it out of the test's output. The last test goes through Log and a real worker thread
 * instead.
 */
#include "nas_sdk/log/log.h"
#include "nas_sdk/log/log_io.h"
#include "nas_sdk/log/log_file_output.h"
#include "nas_sdk/log/log_line.h"
#include "nas_sdk/tests/file_mode.h"
#include "nas_sdk/tests/runtime_test_support.h"
#include "nas_sdk/worker/worker_thread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;

namespace {

// Local time in whole milliseconds, which is what the names of rotated files show; the 456
// microseconds added below appear in the log lines only.
const QDateTime kStartTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123));
const Clock::TimePoint kLogStart = toTimePoint(kStartTime) + 456us;

// A missing file and an empty one both give an empty array, so tests that must tell them apart ask
// for existence too.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the folder if needed and appends, so a second call makes the file grow. A failed ASSERT
// here ends this helper, not the test that called it.
void writeFile(const QString &path, const QByteArray &content, const QDateTime &modified = QDateTime())
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(content);
    // Flushed before the time is set, because a later write would move the modification time to
    // the present again.
    ASSERT_TRUE(file.flush());
    if (modified.isValid()) {
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
}

// The loggers are locals of the test bodies, so they go before these members do, while their
// folder and clock still exist.
class LogFiles : public ::testing::Test
{
protected:
    LogImpl::Location location(const QString &worker, bool isMain = false) const
    {
        return LogImpl::Location{documents.path(), worker, isMain};
    }
    QString root() const { return LogImpl::logRoot(documents.path()); }
    QString latest(const QString &folder) const
    {
        return root() + QLatin1Char('/') + folder + QStringLiteral("/latest.log");
    }

    QTemporaryDir documents;
    VirtualTime time{kLogStart};
};

// Takes each kind of argument log() is given here through to both file and console: text, a
// callable, ordered JSON, a variant map and a number. The trace line must leave no mark in either.
TEST_F(LogFiles, LinesCarryLabelLocalTimeAndText)
{
    LogImpl log(location(QStringLiteral("main")));
    QCoro::waitFor(log.init());

    testing::internal::CaptureStdout();
    log.log(LogLevel::info, QStringLiteral("hello"));
    log.log(LogLevel::trace, "dropped");
    log.log(LogLevel::debug, [] { return QStringLiteral("computed"); });
    // The ordered type keeps "b" before "a"; a sorting JSON type would swap them.
    log.log(LogLevel::info, nlohmann::ordered_json{{"b", 1}, {"a", {1, 2.5}}});
    log.log(LogLevel::info, QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}});
    // 456 + 544 microseconds make a full millisecond, so the time reads .124 and its three
    // microsecond digits are left out.
    time.clock->advance(544us);
    log.log(LogLevel::error, 42);
    const std::string console = testing::internal::GetCapturedStdout();

    const QByteArray expected = "[I] TIME: 2024-05-06T07:08:09.123456 hello\n"
                                "[D] TIME: 2024-05-06T07:08:09.123456 computed\n"
                                "[I] TIME: 2024-05-06T07:08:09.123456 {\"b\":1,\"a\":[1,2.5]}\n"
                                "[I] TIME: 2024-05-06T07:08:09.123456 {\"k\":\"v\"}\n"
                                "[E] TIME: 2024-05-06T07:08:09.124 42\n";
    EXPECT_EQ(readFile(latest(QStringLiteral("main"))), expected) << "an error line writes the buffer at once";
    EXPECT_EQ(QByteArray::fromStdString(console), expected);
}

// The order of the cases matters: the seconds, the minute and the day change between them, and the
// last case goes back to an earlier time. A date or second carried over from the call before would
// show up as a wrong text. 61 seconds after 23:59:59.999 is 00:01:00.999 on the next day.
TEST(LogTime, EachTimeReadsItsOwnSecondAcrossSecondMinuteAndDayChanges)
{
    const QDateTime lastOfDay(QDate(2024, 5, 6), QTime(23, 59, 59, 999));
    const struct
    {
        Clock::TimePoint time;
        const char *text;
    } cases[] = {
        {toTimePoint(lastOfDay) + 999us, "2024-05-06T23:59:59.999999"},
        {toTimePoint(lastOfDay), "2024-05-06T23:59:59.999"},
        {toTimePoint(lastOfDay) + 1ms, "2024-05-07T00:00:00.000"},
        {toTimePoint(lastOfDay) + 1ms + 7us, "2024-05-07T00:00:00.000007"},
        {toTimePoint(lastOfDay) + 61s, "2024-05-07T00:01:00.999"},
        {toTimePoint(lastOfDay), "2024-05-06T23:59:59.999"},
    };
    for (const auto &[time, text] : cases)
        EXPECT_EQ(formatLogTime(time).toStdString(), text);
}

// Three things write the file buffer: the timer two seconds on, a warning, and the line after the
// 2000th waiting one.
TEST_F(LogFiles, BufferIsWrittenEveryTwoSecondsAtWarningsAndBeyond2000Lines)
{
    LogImpl log(location(QStringLiteral("Buffered")));
    QCoro::waitFor(log.init());
    const QString file = latest(QStringLiteral("Buffered"));

    testing::internal::CaptureStdout();
    log.log(LogLevel::info, "one");
    // One millisecond short of the two seconds, so the line is still held back.
    time.clock->advance(1999ms);
    EXPECT_TRUE(readFile(file).isEmpty());
    time.clock->advance(1ms);
    EXPECT_EQ(readFile(file).count('\n'), 1);

    log.log(LogLevel::info, "two");
    // The warning takes the waiting "two" along, which makes three lines in the file.
    log.log(LogLevel::warning, "three");
    EXPECT_EQ(readFile(file).count('\n'), 3);

    // The clock stands still here, so the timer can't write these lines; 2000 of them are still
    // within the limit.
    for (int i = 0; i < 2000; ++i)
        log.log(LogLevel::debug, "bulk");
    EXPECT_EQ(readFile(file).count('\n'), 3);
    log.log(LogLevel::debug, "one too many");
    // 3 lines from before plus all 2001 held ones: the line that goes over the limit is written
    // with the rest.
    EXPECT_EQ(readFile(file).count('\n'), 2004);
    testing::internal::GetCapturedStdout();
}

// With the batched route even an error line waits, on the console as well as in the file, so that
// the caller's thread does no output.
TEST_F(LogFiles, BatchedErrorLineWaitsForTheTimerOrTheEndOfTheLogger)
{
    // Held by pointer so that the test can end the logger and look at what it wrote on its way
    // out.
    auto log = std::make_unique<LogImpl>(location(QStringLiteral("Replies")));
    QCoro::waitFor(log->init());
    const QString file = latest(QStringLiteral("Replies"));

    testing::internal::CaptureStdout();
    log->log(LogLevel::error, "every reply", LogRoute::batched);
    // The capture ends before the clock moves, which separates what the call printed from what the
    // timer prints.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no console write on the caller's thread";
    EXPECT_TRUE(readFile(file).isEmpty()) << "no file write on the caller's thread";
    testing::internal::CaptureStdout();
    time.clock->advance(2s);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[E] TIME: 2024-05-06T07:08:09.123456 every reply\n");
    EXPECT_EQ(readFile(file), "[E] TIME: 2024-05-06T07:08:09.123456 every reply\n");

    // A line written at once takes the waiting ones with it, in order.
    testing::internal::CaptureStdout();
    log->log(LogLevel::error, "next reply", LogRoute::batched);
    log->log(LogLevel::info, "a page opened");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[E] TIME: 2024-05-06T07:08:11.123456 next reply\n"
                                                      "[I] TIME: 2024-05-06T07:08:11.123456 a page opened\n");

    // The two lines before are already on the console, so this capture should see nothing but the
    // last reply. The file still lacks them, as an info line doesn't force a write.
    testing::internal::CaptureStdout();
    log->log(LogLevel::error, "last reply", LogRoute::batched);
    EXPECT_FALSE(readFile(file).contains("last reply"));
    log.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[E] TIME: 2024-05-06T07:08:11.123456 last reply\n")
        << "written when the logger goes";
    EXPECT_TRUE(readFile(file).endsWith(" last reply\n")) << "written when the logger goes";
}

// A console line is scrubbed like the others although it never gets to the file: the number shows
// as ***5678.
TEST_F(LogFiles, ConsoleOnlyLinesNeverReachTheFile)
{
    LogImpl log(location(QStringLiteral("Typing")));
    QCoro::waitFor(log.init());

    testing::internal::CaptureStdout();
    log.log(LogLevel::debug, QStringLiteral("phoneNumber :+8613812345678"), LogRoute::consoleOnly);
    // An error writes the file buffer at once, so a console-only line put there by mistake would
    // be written along with it.
    log.log(LogLevel::error, "a real error");
    const std::string console = testing::internal::GetCapturedStdout();
    // Gives the two-second timer its chance as well before the file is read.
    time.clock->advance(2s);

    EXPECT_NE(console.find("[D] TIME: 2024-05-06T07:08:09.123456 phoneNumber :***5678\n"), std::string::npos)
        << console;
    EXPECT_EQ(readFile(latest(QStringLiteral("Typing"))), "[E] TIME: 2024-05-06T07:08:09.123456 a real error\n");
}

TEST_F(LogFiles, FolderAndFilesAreTheOwnersAlone)
{
    // Left readable by everyone by an earlier version: taken back.
    const QString file = latest(QStringLiteral("Private"));
    // One byte over 1 MiB, so init() rotates the file, and both the renamed old one and its
    // replacement can be checked.
    writeFile(file, QByteArray(1048577, 'x'));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_EQ(modeOf(file), 0644);
    // Mode 0705: others may list and enter the folder until a logger starts in it.
    QFile::setPermissions(root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);

    LogImpl log(location(QStringLiteral("Private")));
    QCoro::waitFor(log.init());
    LogImpl fresh(location(QStringLiteral("Fresh")));
    QCoro::waitFor(fresh.init());

    EXPECT_EQ(modeOf(root()), 0700);
    EXPECT_EQ(modeOf(root() + QStringLiteral("/Private")), 0700);
    EXPECT_EQ(modeOf(root() + QStringLiteral("/Fresh")), 0700);
    EXPECT_EQ(modeOf(file), 0600) << "the new file after the rotation";
    EXPECT_EQ(modeOf(root() + QStringLiteral("/Private/2024-05-06-07-08-09-123.log")), 0600);
    EXPECT_EQ(modeOf(latest(QStringLiteral("Fresh"))), 0600);

    // A file removed under the logger comes back owner-only too.
    ASSERT_TRUE(QFile::remove(latest(QStringLiteral("Fresh"))));
    // A minute goes by so that the logger can notice the missing file; the error line is then
    // written without waiting for the buffer.
    time.clock->advance(60s);
    testing::internal::CaptureStdout();
    fresh.log(LogLevel::error, "again");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(modeOf(latest(QStringLiteral("Fresh"))), 0600);

    LogImpl kept(location(QStringLiteral("Kept")));
    // Nine bytes are far below the rotation limit, so this file is carried on, and its mode 0604
    // has to be narrowed in place.
    writeFile(latest(QStringLiteral("Kept")), "old line\n");
    ASSERT_TRUE(QFile::setPermissions(latest(QStringLiteral("Kept")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    QCoro::waitFor(kept.init());
    EXPECT_EQ(modeOf(latest(QStringLiteral("Kept"))), 0600) << "an old latest.log kept going";
}

// The limit has to hold inside a burst too, where no timer runs between two lines. A file may end
// with the line that crosses the limit, but not with more after it.
TEST_F(LogFiles, BurstOfLinesNeverTakesAFileMoreThanOneLinePastTheLimit)
{
    LogImpl log(location(QStringLiteral("Burst")));
    QCoro::waitFor(log.init());

    // 3.5 MiB of lines within one millisecond, some of them error lines.
    const QByteArray payload(150, 'p');
    // Each line has 189 bytes plus the digits of its number, 3,868,890 bytes in all. Three files
    // of 1 MiB can't hold that, hence at least four below.
    constexpr int kLines = 20000;
    testing::internal::CaptureStdout();
    // Every 97th line is an error and writes the buffer early, so batches of different sizes meet
    // the limit.
    for (int i = 0; i < kLines; ++i)
        log.log(i % 97 == 0 ? LogLevel::error : LogLevel::info, QString::number(i) + u' ' + QString::fromLatin1(payload));
    testing::internal::GetCapturedStdout();
    // Writes the lines that came after the last error.
    time.clock->advance(2s);

    const QFileInfoList files = QDir(root() + QStringLiteral("/Burst")).entryInfoList(QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 4);
    qint64 longestLine = 0;
    int lines = 0;
    for (const QFileInfo &info : files) {
        for (const QByteArray &line : readFile(info.filePath()).split('\n')) {
            // split() removed the line end, so one byte is added back.
            longestLine = std::max<qint64>(longestLine, line.size() + 1);
            // The empty piece behind the last line end is not a line.
            lines += line.isEmpty() ? 0 : 1;
        }
    }
    for (const QFileInfo &info : files)
        EXPECT_LE(info.size(), LogFileOutput::kMaxFileSize + longestLine) << info.fileName().toStdString();
    EXPECT_EQ(lines, kLines) << "no line lost across the files";
    // The clock stood still during the burst, so each rotation had the same time for its name;
    // without the number the files would collide.
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/Burst/2024-05-06-07-08-09-123-1.log")))
        << "rotations within one millisecond get names of their own";
}

TEST_F(LogFiles, AHugeLineIsCutAndOnlyTheNewestRotatedFilesStay)
{
    LogImpl log(location(QStringLiteral("Huge")));
    QCoro::waitFor(log.init());
    testing::internal::CaptureStdout();
    // 4,194,304 characters go in and 65,536 are kept, which leaves the 4,128,768 the line reports
    // as cut.
    log.log(LogLevel::error, QString(4 * 1024 * 1024, u'x'));
    log.log(LogLevel::error, QStringLiteral("after the huge line"));
    testing::internal::GetCapturedStdout();

    const QByteArrayList lines = readFile(latest(QStringLiteral("Huge"))).split('\n');
    // Two lines and the empty piece after the last line end.
    ASSERT_EQ(lines.size(), 3);
    // The 200 leave room for the header and the note about the cut.
    EXPECT_LT(lines.at(0).size(), kMaxLogTextChars + 200);
    EXPECT_TRUE(lines.at(0).endsWith("(4128768 more characters cut)"));
    EXPECT_TRUE(lines.at(1).endsWith("after the huge line"));

    // Lines just under the cap, one millisecond apart: far more rotations than files kept.
    const QString line(kMaxLogTextChars - 100, u'y');
    testing::internal::CaptureStdout();
    // Each line takes about 65,470 bytes, so 16 fit into 1 MiB and the 17th goes over: 680 lines
    // make about 40 rotations.
    for (int i = 0; i < 40 * 17; ++i) {
        log.log(LogLevel::error, line);
        time.clock->advance(1ms);
    }
    testing::internal::GetCapturedStdout();
    QStringList files = QDir(root() + QStringLiteral("/Huge")).entryList(QDir::Files, QDir::Name);
    // Taken out of the list, as the limit counts rotated files only.
    EXPECT_TRUE(files.removeOne(QStringLiteral("latest.log")));
    EXPECT_EQ(files.size(), LogFileOutput::kMaxRotatedFiles);
    // The newest stayed: the last rotation was a few lines ago.
    const QDateTime lastRotation = QDateTime::fromString(files.last().chopped(4), QStringLiteral("yyyy-MM-dd-HH-mm-ss-zzz"));
    // The clock moved on after the last line, so the difference is above zero. A rotation comes
    // about every 17 ms, so 40 ms is a generous bound.
    EXPECT_GT(lastRotation.msecsTo(toLocalDateTime(Clock::current()->now())), 0);
    EXPECT_LT(lastRotation.msecsTo(toLocalDateTime(Clock::current()->now())), 40);
}

// A line logged before init() is kept but not lost: neither init() nor the passing of time writes
// it, the next line does. It then bears the time of that writing, 07:08:14, not the time of its
// own call five seconds earlier.
TEST_F(LogFiles, LinesBeforeReadyWaitForTheNextLine)
{
    LogImpl log(location(QStringLiteral("Pending")));
    testing::internal::CaptureStdout();
    log.log(LogLevel::info, "early");
    EXPECT_FALSE(log.isReady());

    QCoro::waitFor(log.init());
    time.clock->advance(5s);
    EXPECT_TRUE(readFile(latest(QStringLiteral("Pending"))).isEmpty());

    log.log(LogLevel::error, "next");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(readFile(latest(QStringLiteral("Pending"))),
              QByteArray("[I] TIME: 2024-05-06T07:08:14.123456 early\n"
                         "[E] TIME: 2024-05-06T07:08:14.123456 next\n"));
}

struct RotationCase
{
    const char *name;
    // Bytes that latest.log already holds when the logger starts.
    qint64 size;
    bool rotated;
};

class LogRotationAtStart : public LogFiles, public ::testing::WithParamInterface<RotationCase>
{
};

// The limit itself is still allowed: 1048576 bytes stay, 1048577 are renamed and an empty
// latest.log takes their place.
TEST_P(LogRotationAtStart, OnlyAboveOneMebibyte)
{
    const QString file = latest(QStringLiteral("Rotating"));
    writeFile(file, QByteArray(GetParam().size, 'x'));

    LogImpl log(location(QStringLiteral("Rotating")));
    QCoro::waitFor(log.init());

    const QString rotated = root() + QStringLiteral("/Rotating/2024-05-06-07-08-09-123.log");
    EXPECT_EQ(QFileInfo::exists(rotated), GetParam().rotated);
    EXPECT_EQ(QFileInfo(file).size(), GetParam().rotated ? 0 : GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LogRotationAtStart,
                         ::testing::Values(RotationCase{"AtTheLimit", 1048576, false},
                                           RotationCase{"OneByteOver", 1048577, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The start finds the file exactly at the limit and leaves it. A byte added from outside then goes
// uncounted by the logger's own writes, so the size check made every minute has to find it.
TEST_F(LogFiles, FileThatGrowsPastTheLimitRotatesAtTheNextMinuteCheck)
{
    const QString file = latest(QStringLiteral("Growing"));
    writeFile(file, QByteArray(1048576, 'x'));
    LogImpl log(location(QStringLiteral("Growing")));
    QCoro::waitFor(log.init());

    writeFile(file, "y");
    time.clock->advance(59s);
    // Over the limit for 59 seconds already, but the check isn't due yet.
    EXPECT_EQ(QFileInfo(file).size(), 1048577);
    time.clock->advance(1s);
    // Named after the moment of the check, a minute past the start, not after the growth.
    const QString rotated = root() + QStringLiteral("/Growing/2024-05-06-07-09-09-123.log");
    EXPECT_EQ(QFileInfo(rotated).size(), 1048577);

    testing::internal::CaptureStdout();
    log.log(LogLevel::error, "after rotation");
    testing::internal::GetCapturedStdout();
    // Shows that the logger moved on to the new file and doesn't write to the renamed one.
    EXPECT_TRUE(readFile(file).endsWith("after rotation\n"));
}

// Only a logger started with isMain set cleans, and it goes through the folders of all workers,
// not just its own. A file has to be older than kMaxAgeSeconds to go; one of exactly that age
// stays.
TEST_F(LogFiles, MainThreadCleansOldFilesAndEmptyFoldersButNotTheFolderInUse)
{
    const QDateTime now = kStartTime;
    // Old enough to be removed by age, yet it is the file this logger writes to.
    writeFile(latest(QStringLiteral("main")), "old but in use\n", now.addDays(-30));
    writeFile(root() + QStringLiteral("/main/2024-04-01-00-00-00-000.log"), "x", now.addDays(-8));
    writeFile(root() + QStringLiteral("/Other/exactly-seven.log"), "x", now.addSecs(-LogImpl::kMaxAgeSeconds));
    writeFile(root() + QStringLiteral("/Other/eight.log"), "x", now.addDays(-8));
    writeFile(root() + QStringLiteral("/Stale/eight.log"), "x", now.addDays(-8));
    QDir().mkpath(root() + QStringLiteral("/Empty"));

    LogImpl log(location(QStringLiteral("main"), true));
    QCoro::waitFor(log.init());

    EXPECT_TRUE(QFileInfo::exists(latest(QStringLiteral("main"))));
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/main/2024-04-01-00-00-00-000.log")));
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/Other/exactly-seven.log")));
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/Other/eight.log")));
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/Stale/eight.log")));
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/Stale"))) << "emptied folders go at a later start";
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/Empty")));
}

// isMain is left false, so init() must touch neither the old file nor the empty folder that the
// test before sees removed.
TEST_F(LogFiles, OtherWorkersNeverClean)
{
    const QString old = root() + QStringLiteral("/Other/eight.log");
    writeFile(old, "x", kStartTime.addDays(-8));
    QDir().mkpath(root() + QStringLiteral("/Empty"));

    LogImpl log(location(QStringLiteral("UploadService")));
    QCoro::waitFor(log.init());
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/Empty")));
}

// Characters that can't stand in a file name are dropped, not replaced, so "a/b" becomes "ab";
// letters outside ASCII stay.
TEST(LogFolderName, DropsForbiddenCharactersAndNamesUnnamedWorkersByTime)
{
    const std::vector<std::pair<QString, QString>> named{
        {QStringLiteral("main"), QStringLiteral("main")},
        {QStringLiteral("DownloadFolderService"), QStringLiteral("DownloadFolderService")},
        {QStringLiteral("a/b\\c:d*e?f\"g<h>i|j"), QStringLiteral("abcdefghij")},
        {QStringLiteral("工作/线程"), QStringLiteral("工作线程")},
    };
    for (const auto &[worker, folder] : named)
        EXPECT_EQ(LogImpl::folderName(worker), folder) << worker.toStdString();

    // A name made of forbidden characters alone ends up empty, so it is treated like no name.
    for (const QString &unnamed : {QString(), QStringLiteral("/:*")}) {
        const QString folder = LogImpl::folderName(unnamed);
        // A UUID without braces has 36 characters; with them it would be 38.
        EXPECT_EQ(folder.size(), 36);
        EXPECT_EQ(QUuid::fromString(folder).version(), QUuid::Time);
        EXPECT_NE(folder, LogImpl::folderName(unnamed)) << "a new one at each start";
    }
}

// Uses the real documents folder, since Log picks its place by itself for the calling thread. The
// worker's name loses its slash on the way to the folder UploadService.
TEST(LogInstance, EachWorkerWritesToItsOwnFolder)
{
    const QString root = LogImpl::logRoot(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    testing::internal::CaptureStdout();
    Log::e("from the main thread");
    startWorkerThread(QStringLiteral("Upload/Service"), [] {
        Log::e("from the upload worker");
        // Gets the waiting loop below to look at the file again.
        wakeMainThread();
    });
    const QString workerFile = root + QStringLiteral("/UploadService/latest.log");
    const bool written =
        processEventsUntil([&] { return readFile(workerFile).contains("from the upload worker"); });
    // The capture ends after the wait, because the worker prints from its own thread at a time of
    // its choosing.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(written);
    EXPECT_TRUE(readFile(root + QStringLiteral("/main/latest.log")).contains("from the main thread"));
}

} // namespace
