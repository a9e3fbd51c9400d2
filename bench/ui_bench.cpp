// The application's start to its first page painted, with a stored user and
// 100,000 job rows in the task store, as a process of its own; a folder of
// 50,000 entries in the file list (first page, scrolling, sorting); and sorting
// of file names: 100,000 mixed Latin and Han names with the file list's comparison;
// the transfer list's running tab with 1,000 running jobs, as a process of its own;
// the photo timeline of 100,000 photos with thumbnails from the fake device, likewise;
// a 20-megapixel picture opened in the viewer, likewise.
#include "file_list_figures.h"
#include "photo_timeline_figures.h"
#include "photo_viewer_figures.h"
#include "poster_home_figures.h"
#include "transfer_list_figures.h"
#include "video_figures.h"
#include "nas_core/router/navigator.h"
#include "nas_core/utils/file_sort_util.h"
#include "nas_pc/app/app_identity.h"
#include "nas_pc/global/app_main.h"
#include "nas_pc/global/host_splash.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"

#include <QApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string_view>
#include <vector>

namespace {

QStringList mixedNames(int count)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(3, 14);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> han(0x4E00, 0x9FA5);
    std::uniform_int_distribution<int> letter(0, 51);
    std::uniform_int_distribution<int> digit(0, 9);
    const QString symbols = QStringLiteral("_-#() .");
    std::uniform_int_distribution<int> symbol(0, int(symbols.size()) - 1);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name;
        for (int n = length(random); n > 0; --n) {
            const int k = kind(random);
            if (k < 4) {
                name += QChar(han(random));
            }
            else if (k < 8) {
                const int l = letter(random);
                name += QChar(l < 26 ? u'a' + l : u'A' + (l - 26));
            }
            else if (k < 9) {
                name += QChar(u'0' + digit(random));
            } else {
                name += symbols[symbol(random)];
            }
        }
        names.append(name + QStringLiteral(".txt"));
    }
    return names;
}

void BM_CompareFileName(benchmark::State &state)
{
    const QStringList names = mixedNames(int(state.range(0)));
    // The pinyin of each character is spelt once per process; the first
    // sort pays for it, so it is left out of the figures.
    QStringList warm = names;
    std::sort(warm.begin(), warm.end(),
              [](const QString &a, const QString &b) { return FileSortUtil::compareFileName(a, b) < 0; });
    for (auto _ : state) {
        state.PauseTiming();
        QStringList sorted = names;
        state.ResumeTiming();
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return FileSortUtil::compareFileName(a, b) < 0; });
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_CompareFileName)->Arg(100000)->Unit(benchmark::kMillisecond);

// A smoke run (`--smoke`, passed on to every child through the environment)
// prints every figure once at a small size and fails when one is missing.
constexpr auto kSmokeArgument = "--smoke";
constexpr auto kSmokeVariable = "NAS_UI_BENCH_SMOKE";

bool smokeRun()
{
    return qEnvironmentVariableIsSet(kSmokeVariable);
}

// The figure's size, or a small one in a smoke run.
int sized(int full, int smoke)
{
    return smokeRun() ? smoke : full;
}

int storedJobs()
{
    return sized(100000, 1000);
}
constexpr auto kSeedArgument = "--seed-startup-home";
constexpr auto kStartArgument = "--startup-child";
constexpr auto kTransferListArgument = "--transfer-list-child";
constexpr auto kPhotoTimelineArgument = "--photo-timeline-child";
// Prints the file list's line only, without the start-up run and the benchmarks.
constexpr auto kFileListArgument = "--file-list";
constexpr auto kPhotoViewerArgument = "--photo-viewer-child";
// Prints the poster wall's home line only.
constexpr auto kPosterHomeArgument = "--poster-home";
constexpr auto kVideoArgument = "--video";

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// In the home folder of the run: the signed-in user and one finished download
// task of 100,000 jobs.
int seedStartupHome(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Where the client reads them, whatever this program is called.
    QCoreApplication::setApplicationName(QString::fromLatin1(AppIdentity::kApplicationName));
    SdkUserInfo user;
    user.nasSN = QStringLiteral("QV0001");
    user.uname = QStringLiteral("U1000");
    user.createTime = QStringLiteral("2024-01-01");
    user.nickName = QStringLiteral("Alice");
    user.disksizeMbytes = 4 * 1024 * 1024;
    user.diskfreeMbytes = 3 * 1024 * 1024;
    user.usedMbytes = 512 * 1024;
    QCoro::waitFor(database().userDao().login(user));

    TaskDao &tasks = database().taskDao();
    QCoro::waitFor(tasks.createTask({TaskCreate({.action = JobAction::download, .dst = QStringLiteral("/save"),
                                                 .duplication = DuplicateOperation::none, .isFile = false,
                                                 .name = QStringLiteral("Photos"), .size = 0,
                                                 .src = QStringLiteral("/")})}));
    const qint64 root = QCoro::waitFor(tasks.getTaskList({}, {})).first().id();
    QList<JobCompanion> files;
    for (int i = 1; i < storedJobs(); ++i)
        files << JobCompanion::insert(true, QStringLiteral("Photos/IMG_%1.jpg").arg(i), 4096);
    QCoro::waitFor(tasks.appendTask(root, files));
    QList<qint64> ids{root};
    for (const JobDetail &job : QCoro::waitFor(tasks.getSubTasksByJobId(root, storedJobs(), 0)))
        ids.append(job.id());
    QCoro::waitFor(tasks.completeJobs(ids));
    std::fflush(stdout);
    std::_Exit(0); // the database worker is not stopped
}

// Prints the steady clock's reading once the main page has painted with the
// host's splash gone, then ends the process. The page itself gets no
// paint event where its children cover it, so a paint of any of them counts.
class FirstPaintProbe : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        Navigator *root = Navigator::root();
        // The sign-in page may show while the stored user is still being read.
        if (!root || !root->current() || !root->current()->page() || root->current()->name() != u"/home")
            return false;
        const QWidget *page = root->current()->page();
        const auto *painted = static_cast<const QWidget *>(watched);
        if (painted != page && !page->isAncestorOf(painted))
            return false;
        const auto *splash = root->window()->findChild<HostSplash *>();
        if (splash && splash->isVisible())
            return false;
        // After this paint has been delivered.
        QMetaObject::invokeMethod(
            this,
            [route = root->current()->name().toStdString()] {
                std::printf("painted %lld %s\n", static_cast<long long>(steadyNanoseconds()), route.c_str());
                std::fflush(stdout);
                std::_Exit(0);
            },
            Qt::QueuedConnection);
        return false;
    }
};

int startAndReportFirstPaint(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstPaintProbe probe;
    app.installEventFilter(&probe);
    return runHost(app);
}

// A child's environment whose home and every standard folder are in `home`,
// under the offscreen platform unless another is set.
QProcessEnvironment freshHomeEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                 "XDG_DOCUMENTS_DIR", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(variable));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Runs the client twice in a fresh home: once to store the user and the jobs,
// once timed from its start to its first page painted.
bool reportStartupToFirstPage(const QString &self)
{
    QTemporaryDir home;
    QProcessEnvironment environment = freshHomeEnvironment(home);
    // Nothing leaves the machine: every address is a closed loopback port.
    environment.insert(QStringLiteral("NAS_SDK_SECURE_STORE"), QStringLiteral("file"));
    environment.insert(QStringLiteral("NAS_SDK_PORTAL_HOST"), QStringLiteral("127.0.0.1:9"));
    environment.insert(QStringLiteral("NAS_UPDATE_FEED_HOST"), QStringLiteral("http://127.0.0.1:9"));
    environment.insert(QStringLiteral("NAS_INSTANCE_NAME"), home.filePath(QStringLiteral("instance")));

    QProcess seed;
    seed.setProcessEnvironment(environment);
    seed.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    seed.start(self, {QString::fromLatin1(kSeedArgument)});
    if (!seed.waitForFinished(300'000) || seed.exitCode() != 0) {
        std::cerr << "startup_to_first_page: storing the jobs failed\n";
        return false;
    }

    QProcess client;
    client.setProcessEnvironment(environment);
    const qint64 started = steadyNanoseconds();
    client.start(self, {QString::fromLatin1(kStartArgument)});
    client.waitForFinished(120'000);
    const QByteArray output = client.readAllStandardOutput();
    const qsizetype at = output.lastIndexOf("painted ");
    if (at < 0) {
        std::cerr << "startup_to_first_page: no page was painted\n";
        return false;
    }
    const QList<QByteArray> fields = output.mid(at).trimmed().split(' '); // "painted", time, route
    if (fields.size() < 3 || fields[2] != "/home") {
        std::cerr << "startup_to_first_page: the main page did not open (" << output.mid(at).trimmed().toStdString()
                  << ")\n";
        return false;
    }
    std::cout << "startup_to_first_page ms=" << (fields[1].toLongLong() - started) / 1'000'000 << std::endl;
    return true;
}

// The line of figures that starts with `name` from a run of this program
// with `argument` in a fresh home, as a process of its own.
bool reportChildFigures(const QString &self, const char *argument, const QByteArray &name)
{
    QTemporaryDir home;
    QProcess child;
    child.setProcessEnvironment(freshHomeEnvironment(home));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QString::fromLatin1(argument)});
    child.waitForFinished(600'000);
    const QByteArray output = child.readAllStandardOutput();
    const qsizetype at = output.lastIndexOf(name + ' ');
    if (at < 0) {
        std::cerr << name.toStdString() << ": no figures\n";
        return false;
    }
    std::cout << output.mid(at).split('\n').first().trimmed().toStdString() << std::endl;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> arguments(argv, argv + argc);
    if (arguments.size() > 1 && std::string_view(arguments[1]) == kSmokeArgument) {
        qputenv(kSmokeVariable, "1");
        arguments.erase(arguments.begin() + 1);
        argc = int(arguments.size());
        argv = arguments.data();
    }
    if (argc > 1 && std::string_view(argv[1]) == kSeedArgument)
        return seedStartupHome(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == kStartArgument)
        return startAndReportFirstPaint(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == kPhotoViewerArgument)
        return reportPhotoViewerFigures(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == kTransferListArgument)
        return reportTransferListFigures(argc, argv, sized(1000, 50));
    if (argc > 1 && std::string_view(argv[1]) == kPosterHomeArgument)
        return reportPosterHomeFigures(argc, argv, sized(5000, 100));
    if (argc > 1 && std::string_view(argv[1]) == kPhotoTimelineArgument)
        return reportPhotoTimelineFigures(argc, argv, sized(100'000, 1000));
    if (argc > 1 && std::string_view(argv[1]) == kVideoArgument)
        return reportVideoFigures(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == kFileListArgument) {
        reportFileListFigures(argc, argv, sized(50'000, 500));
        return 0;
    }
    bool everyFigure = true;
    {
        QCoreApplication app(argc, argv);
        const QString self = QCoreApplication::applicationFilePath();
        everyFigure &= reportStartupToFirstPage(self);
        everyFigure &= reportChildFigures(self, kTransferListArgument, "transfer_list");
        everyFigure &= reportChildFigures(self, kPhotoTimelineArgument, "photo_timeline");
        everyFigure &= reportChildFigures(self, kPhotoViewerArgument, "photo_viewer");
        everyFigure &= reportChildFigures(self, kPosterHomeArgument, "poster_home");
        everyFigure &= reportChildFigures(self, kVideoArgument, "video");
        if (smokeRun())
            everyFigure &= reportChildFigures(self, kFileListArgument, "file_list");
    }
    if (smokeRun())
        return everyFigure ? 0 : 1;
    reportFileListFigures(argc, argv, 50'000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
