// Throughput of the transfer workers against the fake device on loopback,
// beside curl moving the same bytes to and from the same endpoints, the
// client's peak memory during the large transfers, and a folder of many small
// files. Reports figures; asserts nothing.
//
//     upload_1GiB ratio_vs_curl=0.91 mib_s=812 curl_mib_s=739
//     download_1GiB ratio_vs_curl=0.93 mib_s=850 curl_mib_s=790
//     peak_rss_mib=96
//     upload_small_files files_per_s=420
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/service/download_manager.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/sdk_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The variable counts mebibytes: 64 gives 64 << 20 = 67,108,864 bytes. Unset, non-numeric, zero or
// negative values fall back to 1 GiB.
const qint64 largeBytes = qEnvironmentVariableIntValue("TRANSFER_BENCH_MIB") > 0
                              ? qint64(qEnvironmentVariableIntValue("TRANSFER_BENCH_MIB")) << 20
                              : qint64(1) << 30;
constexpr int smallFiles = 10'000;
constexpr qint64 smallBytes = 4096;
const QString phone = QStringLiteral("13900000009");
const QString password = QStringLiteral("bench-pass");

// The bench's own output: the logs go to the console too, which is muted.
int resultFd = -1;

// Writes to the copy of standard output that main keeps before muting the original, so it must not
// be called before main has set resultFd.
void report(const QByteArray &line)
{
    // The newline is joined first so that a line goes out in a single write.
    const QByteArray text = line + '\n';
    [[maybe_unused]] const ssize_t written = ::write(resultFd, text.constData(), size_t(text.size()));
}

// Runs a coroutine to its end from ordinary code by turning a local event loop, then returns its
// value or rethrows its exception. A void task stores a bool in place of a value, so that
// completion can be seen the same way for both kinds.
template<class T>
T run(QCoro::Task<T> task)
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    // The wrapper takes parameters instead of captures: parameters live in the coroutine's frame,
    // while captures would die with this temporary lambda at the first suspension. The two
    // pointers stay valid because run does not leave its loop before one of them has been filled.
    [](QCoro::Task<T> task, decltype(result) *result, std::exception_ptr *error) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                *result = true;
            } else {
                *result = co_await std::move(task);
            }
        } catch (...) {
            *error = std::current_exception();
            *result = {};
        }
    }(std::move(task), &result, &error);
    QEventLoop loop;
    // A failed task leaves result empty, so error has to end the loop too. A task that finished
    // without suspending skips the loop altogether.
    while (!result && !error)
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// There is no time limit: a condition that never comes true blocks for good, so callers that can
// fail must include the failure in the condition, as the wait for the device's first line does.
void waitFor(const std::function<bool()> &done)
{
    // Wakes on events only; the timer looks again at conditions that events do not announce.
    QEventLoop loop;
    QTimer tick;
    // A change that no event announces is noticed up to about 50 ms late, which also bounds the
    // precision of transfer's end time.
    tick.start(50);
    while (!done())
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Seconds from task creation until no job of the user is unfinished.
double transfer(TaskCreate::Fields fields)
{
    TaskDao &tasks = database().taskDao();
    QElapsedTimer clock;
    clock.start();
    run(tasks.createTask({TaskCreate(std::move(fields))}));
    const std::unique_ptr<QueryWatch<qint64>> unfinished = tasks.watchRunningJob();
    // A positive count has to be seen first. Without this wait, a zero read before the new job
    // shows up would pass for a finished transfer.
    waitFor([&] { return unfinished->value() && *unfinished->value() > 0; });
    waitFor([&] { return unfinished->value() == 0; });
    return double(clock.nsecsElapsed()) / 1e9;
}

// Returns wall time including curl's own start-up. A failing curl is reported on standard error,
// but its time is still returned and enters the figures.
double runCurl(const QStringList &arguments)
{
    QProcess curl;
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"), arguments);
    // Blocks this thread without a time limit. The device can still answer, since it runs in a
    // process of its own.
    curl.waitForFinished(-1);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (curl.exitCode() != 0)
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
    return seconds;
}

// Reads the kernel's high-water mark of this process's resident memory, which leaves out curl and
// the device as separate processes. "VmHWM: 98304 kB" loses its six-character label, and 98304 /
// 1024 gives 96. Returns -1 when the line is absent.
qint64 peakRssMib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    }
    return -1;
}

// Fills one mebibyte with pseudo-random bytes and repeats it up to size, cutting the last block
// short: 4096 bytes take just the start of the block. The seed is fixed, so files of equal size
// have equal content.
void writeFile(const QString &path, qint64 size)
{
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    quint32 state = 11;
    for (char &byte : block) {
        // The unsigned arithmetic wraps modulo 2^32 by intent, and the top byte is taken because
        // the low bits of such a generator repeat quickly.
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (qint64 written = 0; written < size; written += block.size())
        file.write(block.constData(), std::min<qint64>(block.size(), size - written));
}

QByteArray figure(double value)
{
    return QByteArray::number(value, 'f', 2);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before the application object and the SDK exist, so that whatever they place under the
    // home folder goes to the temporary one.
    qputenv("HOME", home.path().toUtf8());
    // The copy must be made before standard output is pointed at /dev/null, or report would write
    // there as well.
    resultFd = ::dup(STDOUT_FILENO);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, STDOUT_FILENO);
    QCoreApplication app(argc, argv);

    const QString caFile = home.filePath(QStringLiteral("ca.pem"));
    QProcess device;
    device.start(QStringLiteral(TRANSFER_BENCH_DEVICE), {caFile, phone, password, QString::number(largeBytes)});
    // Also ends when the process has stopped; otherwise a device that fails to start would hang
    // the run. The line read next is then empty and fails the three-field check.
    waitFor([&] { return device.canReadLine() || device.state() == QProcess::NotRunning; });
    const QList<QByteArray> ready = device.readLine().trimmed().split(' ');
    if (ready.size() != 3 || ready[0] != "ready") {
        std::fprintf(stderr, "the fake device did not start\n");
        return 1;
    }
    // The portal address and certificate file are put in place before NasSdk::initialize and the
    // sign-in. The device writes the certificate before it prints its ready line, so the file
    // exists by now.
    SdkSettings settings = SdkSettings::current();
    settings.portalHost = QString::fromUtf8(ready[1]);
    settings.trustedCaFile = caFile;
    SdkSettings::setCurrent(settings);
    const QString deviceUrl = QStringLiteral("http://") + QString::fromUtf8(ready[2]) + QStringLiteral("/hollvue");

    run(database().userDao().getUserInfo());
    run(NasSdk::initialize());
    run(ServerManager::instance().ensureInitialized());
    LoginOptions options;
    options.nasSn = QStringLiteral("FAKENAS0001");
    if (!run(NasSdk::userRepository()->login(phone, NasUser::md5sum(password), options)).status()) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    // Transfers start once the LAN connection is chosen, so that the workers are compared with
    // curl over the wired address and not over a relay.
    waitFor([] { return ServerManager::instance().connectivity() == ServerConnectivity::lan; });
    run(DownloadManager::instance().ensureInitialized());
    // Read again after sign-in, because curl needs this session's id and serial number in its
    // query string.
    const SdkUserInfo user = run(database().userDao().getUserInfo())->userInfo;
    const QString session = QStringLiteral("?sid=") + user.sessionId + QStringLiteral("&nas=") + user.nasSN;

    // One large file up, by the workers and by curl.
    const QString files = home.filePath(QStringLiteral("files"));
    QDir().mkpath(files);
    writeFile(files + QStringLiteral("/big.bin"), largeBytes);
    const double uploadSeconds =
        transfer({.action = JobAction::upload, .dst = QStringLiteral("/bench/up"),
                  .duplication = DuplicateOperation::override, .isFile = true, .name = QStringLiteral("big.bin"),
                  .size = largeBytes, .src = files});
    // Drops the worker's upload so that curl starts from the same state. The wait holds curl back
    // until the device has answered, and reading the answer keeps it from satisfying the next
    // wait.
    device.write("clear\n");
    waitFor([&] { return device.canReadLine(); });
    device.readLine();
    // Builds the multipart form field with its own part headers: the target path, a start offset
    // of 0 and the full file size, so the whole file goes up as one piece.
    const QString part = QStringLiteral("file=@%1;type=application/octet-stream;headers=\"FullPath: /bench/up/curl.bin\";"
                                        "headers=\"StartPos: 0\";headers=\"FileSize: %2\";headers=\"Uniq: 1\"")
                             .arg(files + QStringLiteral("/big.bin"))
                             .arg(largeBytes);
    // The empty Expect header stops curl from asking for a 100-continue reply before it sends the
    // body, a pause that would count against it.
    const double curlUploadSeconds = runCurl({QStringLiteral("-sS"),
                                              QStringLiteral("-H"), QStringLiteral("Expect:"), QStringLiteral("-F"), part,
                                              deviceUrl + QStringLiteral("/fs/uploadMulti") + session});
    device.write("clear\n");
    waitFor([&] { return device.canReadLine(); });
    device.readLine();
    QFile::remove(files + QStringLiteral("/big.bin"));

    // The same size down.
    const double downloadSeconds =
        transfer({.action = JobAction::download, .dst = files, .duplication = DuplicateOperation::override,
                  .isFile = true, .name = QStringLiteral("down.bin"), .size = largeBytes, .src = QStringLiteral("/bench")});
    QFile::remove(files + QStringLiteral("/down.bin"));
    // Curl also writes to a file in the same folder, so both sides pay for the disk.
    const double curlDownloadSeconds =
        runCurl({QStringLiteral("-sS"), QStringLiteral("-o"), files + QStringLiteral("/curl.bin"),
                 deviceUrl + QStringLiteral("/fs/download/bench/down.bin") + session});
    QFile::remove(files + QStringLiteral("/curl.bin"));
    // The mark never falls, so it is read before the small files to cover the large transfers
    // alone.
    const qint64 peak = peakRssMib();

    // A folder of many small files up.
    const QString folder = files + QStringLiteral("/small");
    QDir().mkpath(folder);
    // Numbers are padded to five digits: 7 gives f00007.bin. The files come to 40,960,000 bytes in
    // all.
    for (int i = 0; i < smallFiles; ++i)
        writeFile(folder + QStringLiteral("/f%1.bin").arg(i, 5, 10, QLatin1Char('0')), smallBytes);
    const double smallSeconds = transfer({.action = JobAction::upload, .dst = QStringLiteral("/bench/up"),
                                          .duplication = DuplicateOperation::override, .isFile = false,
                                          .name = QStringLiteral("small"), .size = 0, .src = files});

    const double mib = double(largeBytes) / (1024 * 1024);
    // Curl's own rate beside ours tells a slow run of ours from a loaded machine.
    const auto reportAgainstCurl = [mib](const QByteArray &name, double seconds, double curlSeconds) {
        // The ratio is curl's time over ours, so below 1 means ours was slower. With 1024 MiB in
        // 2.0 s against 1.6 s it is 0.80, at 512 and 640 MiB/s.
        report(name + " ratio_vs_curl=" + figure(curlSeconds / seconds) + " mib_s="
               + QByteArray::number(qRound64(mib / seconds)) + " curl_mib_s="
               + QByteArray::number(qRound64(mib / curlSeconds)));
    };
    reportAgainstCurl("upload_1GiB", uploadSeconds, curlUploadSeconds);
    reportAgainstCurl("download_1GiB", downloadSeconds, curlDownloadSeconds);
    report("upload_small_files files_per_s=" + QByteArray::number(qRound64(smallFiles / smallSeconds)));
    report("peak_rss_mib=" + QByteArray::number(peak));
    // End of input makes the device quit its event loop; the wait gives it up to five seconds.
    device.closeWriteChannel();
    device.waitForFinished(5000);
    return 0;
}
