// The global initialisation against the fake device in a fresh home folder:
// what it starts and in which order, the disk-full hook, the language events,
// the splash channel and the window preparation; and the client program's
// first steps, its link handler as the desktop finds it included.
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/router/locator.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/app/my_app.h"
#include "nas_pc/global/app_main.h"
#include "nas_pc/global/database_error_hook.h"
#include "nas_pc/global/global.h"
#include "nas_pc/global/host_splash.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/sqlite_database.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/strategy_model.h"
#include "nas_sdk/tests/connected_sdk_support.h"
#include "nas_sdk/worker/port_registry.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString phone = u"13900000001"_s;
const QString password = u"secret-pass"_s;

constexpr std::array kWorkerServices{u"DownloadServiceIsolate", u"UploadServiceIsolate",
                                     u"UploadFolderServiceIsolate", u"DownloadFolderServiceIsolate"};

bool workersStarted()
{
    for (const char16_t *service : kWorkerServices) {
        if (!PortRegistry::lookup(QString::fromUtf16(service)).isValid())
            return false;
    }
    return true;
}

// The event-loop turn at which each effect of the initialisation was first seen.
struct Startup
{
    int repositoryTurn = -1;
    int switchesTurn = -1;
    int workersTurn = -1;
    int hookTurn = -1;
    bool finished = false;
    std::exception_ptr error;
    std::unique_ptr<fixture::FakeNas> nas;
};

void seen(int &turn, bool effect, int now)
{
    if (turn < 0 && effect)
        turn = now;
}

// The fake device with its owner signed in (the stored user row) and its
// cloud-drive switch off, then Global::init, watched turn by turn. Once per program.
Startup &startup()
{
    static Startup *run = [] {
        auto *run = new Startup;
        QString error;
        run->nas = fixture::FakeNas::start({}, &error);
        if (!run->nas)
            throw std::runtime_error("fake device: " + error.toStdString());
        const QString passwordMd5 =
            QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
        run->nas->device().state().addUser({phone, u"U1000"_s, passwordMd5, true, u"owner"_s});
        run->nas->device().content().strategy["strategyObj_svr"]["nasModuleStrategy"]["pan"]["enabled"] = false;
        pointSdkAt(*run->nas);
        // A suite that ran before may have left its own device signed in.
        signOutStoredUser();

        const auto reply = await(NasUser::login(phone, NasUser::md5sum(password), std::nullopt,
                                                run->nas->device().state().serial()));
        if (!reply.status() || !reply.data().userInfo())
            throw std::runtime_error("the owner's sign-in failed: " + reply.toString().toStdString());
        await(database().userDao().login(*reply.data().userInfo()));

        [](Startup *run) -> QCoro::Task<> {
            try {
                co_await Global::init();
            } catch (...) {
                run->error = std::current_exception();
            }
            run->finished = true;
        }(run);
        int turn = 0;
        processEventsUntil([&] {
            ++turn;
            seen(run->repositoryTurn, NasSdk::userRepository() != nullptr, turn);
            seen(run->switchesTurn, Locator::instance().isRegistered<StrategyModel>(), turn);
            seen(run->workersTurn, workersStarted(), turn);
            seen(run->hookTurn, bool(database().errorHook), turn);
            return run->finished;
        }, 60s);
        return run;
    }();
    return *run;
}

TEST(GlobalInit, StartsTheServicesThenTheWorkersThenInstallsTheHook)
{
    Startup &run = startup();
    ASSERT_TRUE(run.finished);
    ASSERT_FALSE(run.error);

    ASSERT_GE(run.repositoryTurn, 0);
    EXPECT_TRUE(NasSdk::userRepository()->isLogin());
    EXPECT_LE(run.repositoryTurn, run.switchesTurn);
    EXPECT_LT(run.switchesTurn, run.workersTurn);
    EXPECT_LE(run.workersTurn, run.hookTurn);
    // No photo library on this platform: no backup worker.
    EXPECT_FALSE(PortRegistry::lookup(u"BackupServiceIsolate"_s).isValid());
}

TEST(GlobalInit, LoadsTheSwitchesOfTheDevice)
{
    ASSERT_TRUE(startup().finished);
    auto *strategy = Locator::instance().find<StrategyModel>();
    ASSERT_NE(strategy, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return !strategy->isPanCloud.value(); }));
    EXPECT_TRUE(strategy->isAria2Enable.value());
}

TEST(GlobalInit, TwoDiskFullErrorsLeaveOneDialogAndOtherErrorsNone)
{
    ASSERT_TRUE(startup().finished);
    MyApp window;
    window.show();
    const QString tag = QString::fromLatin1(DatabaseErrorHook::kTag);

    database().errorHook(SqliteError(19 | (1 << 8), "UNIQUE constraint failed")); // a constraint failure
    EXPECT_EQ(window.dialogHost().openCount(), 0);

    const SqliteError full(13, "database or disk is full");
    database().errorHook(full);
    database().errorHook(full);
    EXPECT_EQ(window.dialogHost().openCount(), 1);
    EXPECT_EQ(window.dialogHost().openCount(tag), 1);
    // The notice is a narrow card, at most 368 wide.
    QList<QFrame *> shown = window.findChildren<QFrame *>(u"dialogCard"_s);
    shown.removeIf([](const QFrame *card) { return !card->isVisible(); });
    ASSERT_EQ(shown.size(), 1);
    EXPECT_LE(shown.front()->width(), 368);

    window.dialogHost().back(); // a tap outside or Escape closes it
    EXPECT_EQ(window.dialogHost().openCount(tag), 0);
}

TEST(GlobalInit, EveryLanguageChangeFiresOneLocaleEvent)
{
    ASSERT_TRUE(startup().finished);
    int events = 0;
    const EventSubscription listening = NasEventBus::on<AppLocaleChangeEvent>([&](const auto &) { ++events; });
    auto &fileManager = nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager);
    fileManager.setLocaleRaw(u"zh_CN"_s);
    fileManager.setLocaleRaw(u"en"_s);
    EXPECT_EQ(events, 2);
}

TEST(Splash, HidesOnTheHostsAnswerAndStartUpGoesOnWithoutOne)
{
    VirtualTime time(Clock::current()->now());
    {
        // No host answers the channel: the failure is only printed.
        bool done = false;
        [](bool *done) -> QCoro::Task<> {
            co_await hideSplashScreen();
            *done = true;
        }(&done);
        time.clock->advance(100ms);
        EXPECT_TRUE(processEventsUntil([&] { return done; }));
    }
    MyApp window;
    QPointer<HostSplash> splash = new HostSplash(&window);
    window.show();
    EXPECT_TRUE(splash->isVisible());
    hideSplashScreen();
    time.clock->advance(99ms);
    EXPECT_TRUE(splash->isVisible());
    time.clock->advance(1ms);
    EXPECT_TRUE(processEventsUntil([&] { return !splash || splash->isHidden(); }));
}

TEST(Window, ComesBackToNormalAndNeverGetsSmallerThanTheMinimum)
{
    for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen, Qt::WindowMinimized}) {
        SCOPED_TRACE(int(state));
        QWidget window;
        window.resize(1200, 800);
        window.setWindowState(state);
        QCoro::waitFor(initialWindowManager(&window));
        EXPECT_EQ(window.windowState(), Qt::WindowNoState);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.minimumSize(), MyApp::kMinimumSize);
        window.resize(800, 600);
        EXPECT_EQ(window.size(), MyApp::kMinimumSize);
    }
}

constexpr int kClientWaitMs = 60'000;

// The client program's environment in the fresh home `home`, with every
// standard folder there, no session bus, and every address a closed loopback
// port: nothing leaves the machine.
QProcessEnvironment clientEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"DBUS_SESSION_BUS_ADDRESS", "NAS_INSTANCE_NAME", "NAS_APPLICATIONS_DIR",
                                 "NAS_SDK_DATA_DIR", "NAS_SDK_CONFIG"})
        environment.remove(QString::fromLatin1(variable));
    const QString runtime = home.filePath(u"runtime"_s);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    environment.insert(u"NAS_SDK_SECURE_STORE"_s, u"file"_s);
    environment.insert(u"NAS_SDK_PORTAL_HOST"_s, u"127.0.0.1:9"_s);
    environment.insert(u"NAS_UPDATE_FEED_HOST"_s, u"http://127.0.0.1:9"_s);
    return environment;
}

// Reads `process`'s read channel into `output` until it holds `text` or the
// process ends; true when it holds it.
bool readUntil(QProcess &process, const QByteArray &text, QByteArray &output)
{
    const QDeadlineTimer deadline(kClientWaitMs);
    while (!output.contains(text) && process.waitForReadyRead(int(deadline.remainingTime())))
        output += process.readAll();
    return output.contains(text);
}

// Runs one of the desktop's tools to its end: its output, both channels.
QByteArray runTool(const QProcessEnvironment &environment, const QString &program, const QStringList &arguments,
                   int *exitCode)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    tool.waitForFinished(kClientWaitMs);
    *exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return tool.readAll();
}

// Qt's messages are scrubbed from the program's first line: the application
// object, while it is built, quotes a style named on the command line.
TEST(ClientProgram, QtMessagesWhileTheApplicationIsBuiltShowNoSessionKey)
{
    QTemporaryDir home;
    QProcessEnvironment environment = clientEnvironment(home);
    environment.insert(u"QT_FORCE_STDERR_LOGGING"_s, u"1"_s);
    QProcess client;
    client.setProcessEnvironment(environment);
    client.setWorkingDirectory(home.path());
    client.setReadChannel(QProcess::StandardError);
    client.start(QString::fromUtf8(NAS_CLIENT_PROGRAM), {u"-style"_s, u"missing?sid=S3ss10nK3y&nas=NAS0123456"_s});

    QByteArray errors;
    readUntil(client, "invalid style override", errors);
    client.kill();
    client.waitForFinished();
    errors += client.readAllStandardError();
    ASSERT_TRUE(errors.contains("invalid style override")) << errors.toStdString();
    EXPECT_FALSE(errors.contains("S3ss10nK3y")) << errors.toStdString();
    EXPECT_FALSE(errors.contains("NAS0123456")) << errors.toStdString();
}

// A data folder the client cannot use stops it before anything else, saying
// which folder, why, and where another is chosen, in the system's language
// (the chosen one is kept in that folder).
TEST(ClientProgram, ADataFolderItCannotUseIsNamedWithWhyInTheSystemsLanguage)
{
    const struct
    {
        const char *language;
        QString why;
    } cases[] = {{"C", u"is not a folder"_s}, {"zh_CN.UTF-8", u"不是文件夹"_s}};
    for (const auto &tried : cases) {
        SCOPED_TRACE(tried.language);
        QTemporaryDir home;
        QProcessEnvironment environment = clientEnvironment(home);
        for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            environment.remove(QString::fromLatin1(variable));
        environment.insert(u"LANG"_s, QString::fromLatin1(tried.language));
        const QString notAFolder = home.filePath(u"data-file"_s);
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        environment.insert(u"NAS_SDK_DATA_DIR"_s, notAFolder);
        QProcess client;
        client.setProcessEnvironment(environment);
        client.setWorkingDirectory(home.path());
        client.setReadChannel(QProcess::StandardError);
        client.start(QString::fromUtf8(NAS_CLIENT_PROGRAM));
        const auto stopClient = qScopeGuard([&client] {
            client.kill();
            client.waitForFinished();
        });
        QByteArray errors;
        ASSERT_TRUE(readUntil(client, "NAS_SDK_DATA_DIR", errors)) << errors.toStdString();
        readUntil(client, "\n", errors);
        const QString told = QString::fromUtf8(errors);
        EXPECT_TRUE(told.contains(notAFolder)) << errors.toStdString();
        EXPECT_TRUE(told.contains(tried.why)) << errors.toStdString();
        EXPECT_TRUE(told.contains(u"dataFolder"_s)) << errors.toStdString();
    }
}

// Without a display to open its window on, the client says so itself and
// ends, before Qt gives up with its own advice to reinstall.
TEST(ClientProgram, WithoutADisplayTheClientSaysItNeedsOne)
{
    QTemporaryDir home;
    QProcessEnvironment environment = clientEnvironment(home);
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(variable));
    QProcess client;
    client.setProcessEnvironment(environment);
    client.setWorkingDirectory(home.path());
    client.start(QString::fromUtf8(NAS_CLIENT_PROGRAM));
    ASSERT_TRUE(client.waitForFinished(kClientWaitMs));
    const QByteArray errors = client.readAllStandardError();
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(client.exitCode(), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains("needs a display")) << errors.toStdString();
    EXPECT_FALSE(errors.contains("Reinstalling")) << errors.toStdString();
}

// A desktop's tool that finds the link handler and opens links: the program
// that names the scheme's default, the one that opens a link, and what its
// environment needs.
struct LinkTool
{
    const char *name;
    QStringList query;
    QStringList open;
    std::function<void(QProcessEnvironment &)> environment;
};

// The link handler as the desktop sees it, with no session bus, through the
// desktop's own tools: gio, and xdg-open in its generic mode (no desktop
// named, as under LXDE, LXQt or a plain window manager), which runs the
// entry's command line itself. After the client's start-up the tool names it
// as the default for the scheme, the user's other defaults stay, and a link
// opened with the tool goes to the running client through its
// single-instance hand-over.
TEST(ClientProgram, TheDesktopsToolsFindTheLinkHandlerAndHandTheLinkToTheRunningClient)
{
    const LinkTool tools[] = {
        {"gio", {u"gio"_s, u"mime"_s, u"x-scheme-handler/quelbar"_s}, {u"gio"_s, u"open"_s}, {}},
        {"xdg-open",
         {u"xdg-mime"_s, u"query"_s, u"default"_s, u"x-scheme-handler/quelbar"_s},
         {u"xdg-open"_s},
         [](QProcessEnvironment &environment) {
             for (const char *variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                          "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "BROWSER"})
                 environment.remove(QString::fromLatin1(variable));
             // xdg-open hands links to entries only with a display named; none answers there.
             environment.insert(u"DISPLAY"_s, u":249"_s);
         }},
    };
    for (const LinkTool &tool : tools) {
        SCOPED_TRACE(tool.name);
        const QString query = QStandardPaths::findExecutable(tool.query.first());
        const QString open = QStandardPaths::findExecutable(tool.open.first());
        if (query.isEmpty() || open.isEmpty()) {
            ADD_FAILURE() << tool.name << " is not installed (scripts/install-deps installs it)";
            continue;
        }
        QTemporaryDir home;
        const QByteArray otherDefaults = "[Default Applications]\ntext/html=firefox-esr.desktop\n\n"
                                         "[Added Associations]\nimage/png=gimp.desktop;\n";
        ASSERT_TRUE(QDir().mkpath(home.filePath(u"config"_s)));
        QFile list(home.filePath(u"config/mimeapps.list"_s));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(otherDefaults);
        list.close();
        QProcessEnvironment environment = clientEnvironment(home);
        if (tool.environment)
            tool.environment(environment);
        QProcess client;
        client.setProcessEnvironment(environment);
        client.setWorkingDirectory(home.path());
        client.start(QString::fromUtf8(NAS_CLIENT_PROGRAM));
        const auto stopClient = qScopeGuard([&client] {
            client.kill();
            client.waitForFinished();
        });
        QByteArray output;
        ASSERT_TRUE(readUntil(client, "default for x-scheme-handler/quelbar", output)) << output.toStdString();

        int exitCode = -1;
        const QByteArray found = runTool(environment, query, tool.query.mid(1), &exitCode);
        EXPECT_EQ(exitCode, 0) << found.toStdString();
        EXPECT_TRUE(found.contains("quelbar-url-handler.desktop")) << found.toStdString();
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        const QByteArray defaults = list.readAll();
        list.close();
        EXPECT_TRUE(defaults.contains("text/html=firefox-esr.desktop\n")) << defaults.toStdString();
        EXPECT_TRUE(defaults.contains("[Added Associations]\nimage/png=gimp.desktop;\n")) << defaults.toStdString();

        const QByteArray opened = runTool(environment, open,
                                          tool.open.mid(1) << u"quelbar://baidu#access_token=T0k3nOfTheDrive"_s,
                                          &exitCode);
        EXPECT_EQ(exitCode, 0) << opened.toStdString();
        EXPECT_TRUE(readUntil(client, "handed over a link to quelbar://baidu", output)) << output.toStdString();
        EXPECT_FALSE(output.contains("T0k3nOfTheDrive"));
    }
}

// A desktop's signal to end (the SIGTERM of a logout, the SIGHUP of a closed
// terminal) ends the client as closing its window does: it exits normally,
// its task store closed (SQLite removes the write-ahead log at the last close).
TEST(ClientProgram, TheDesktopsSignalsToEndItEndItAsClosingItsWindowDoes)
{
    for (const auto &[name, signal] : {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGHUP", SIGHUP}}) {
        SCOPED_TRACE(name);
        QTemporaryDir home;
        QProcess client;
        client.setProcessEnvironment(clientEnvironment(home));
        client.setWorkingDirectory(home.path());
        client.start(QString::fromUtf8(NAS_CLIENT_PROGRAM));
        const auto stopClient = qScopeGuard([&client] {
            client.kill();
            client.waitForFinished();
        });
        // The task store is open once its write-ahead log is there.
        QString log;
        const auto findLog = [&] {
            QDirIterator files(home.path(), {u"db.sqlite-wal"_s}, QDir::Files, QDirIterator::Subdirectories);
            log = files.hasNext() ? files.next() : QString();
            return !log.isEmpty();
        };
        ASSERT_TRUE(QTest::qWaitFor(findLog, kClientWaitMs)) << client.readAll().toStdString();

        ASSERT_EQ(::kill(pid_t(client.processId()), signal), 0);
        ASSERT_TRUE(client.waitForFinished(kClientWaitMs));
        EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(client.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(log));
        EXPECT_TRUE(QFileInfo::exists(log.chopped(4)));
    }
}

// The installed desktop entry names the program where the install put it,
// whatever prefix the install was given; the path is quoted only when it
// needs quotes.
TEST(ClientProgram, TheInstalledEntryNamesTheProgramUnderTheInstallsPrefix)
{
    QTemporaryDir folder;
    const std::pair<QString, QString> cases[] = {
        {folder.filePath(u"plain"_s), u"Exec=%1/bin/nas_client %u"_s},
        {folder.filePath(u"with space"_s), u"Exec=\"%1/bin/nas_client\" %u"_s},
    };
    for (const auto &[prefix, exec] : cases) {
        SCOPED_TRACE(prefix.toStdString());
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QString::fromUtf8(NAS_CMAKE_COMMAND),
                      {u"--install"_s, QString::fromUtf8(NAS_BINARY_DIR), u"--prefix"_s, prefix, u"--component"_s,
                       u"desktop_entry"_s});
        ASSERT_TRUE(install.waitForFinished(kClientWaitMs));
        ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
        QFile entry(prefix + u"/share/applications/com.quelbar.QuelbarVexor.desktop"_s);
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
        EXPECT_TRUE(lines.contains(exec.arg(prefix))) << lines.join(u'\n').toStdString();
    }
}

// An install writes only under its prefix: after the README's install through
// sudo, what that install left in the build folder is root's, and a later
// install of the user's own (`--prefix ~/.local`) must still put the program,
// its entry and its icon in place. The second install runs with the build
// folder read-only, in a mount namespace of its own, bar CMake's own list of
// what it installed.
TEST(ClientProgram, AnInstallWritesOnlyUnderItsPrefix)
{
    const QString unshare = QStandardPaths::findExecutable(u"unshare"_s);
    if (unshare.isEmpty())
        GTEST_SKIP() << "no unshare to make the build folder read-only";
    QTemporaryDir folder;
    const QString build = QString::fromUtf8(NAS_BINARY_DIR);
    // The mount points must exist: CMake's list, and the file that stands in for it.
    const QString list = folder.filePath(u"install_manifest.txt"_s);
    for (const QString &path : {build + u"/install_manifest.txt"_s, list}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append)) << path.toStdString();
    }
    const struct
    {
        const char *name;
        bool buildFolderReadOnly;
    } installs[] = {{"system", false}, {"user", true}};
    for (const auto &run : installs) {
        SCOPED_TRACE(run.name);
        const QString prefix = folder.filePath(QString::fromLatin1(run.name));
        const QStringList cmakeInstall{QString::fromUtf8(NAS_CMAKE_COMMAND), u"--install"_s, build, u"--prefix"_s,
                                       prefix};
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        if (run.buildFolderReadOnly)
            install.start(unshare, QStringList{u"-r"_s, u"-m"_s, u"sh"_s, u"-c"_s,
                                               u"mount --bind -o ro \"$1\" \"$1\" || exit 125; "
                                               "mount --bind \"$2\" \"$1/install_manifest.txt\" || exit 125; "
                                               "shift 2; exec \"$@\""_s,
                                               u"sh"_s, build, list}
                                       + cmakeInstall);
        else
            install.start(cmakeInstall.first(), cmakeInstall.mid(1));
        ASSERT_TRUE(install.waitForFinished(kClientWaitMs));
        const QByteArray output = install.readAll();
        if (install.exitCode() == 125 || output.startsWith("unshare:"))
            GTEST_SKIP() << "no mount namespace here: " << output.toStdString();
        EXPECT_EQ(install.exitCode(), 0) << output.toStdString();
        const QString entry = prefix + u"/share/applications/com.quelbar.QuelbarVexor.desktop"_s;
        for (const QString &installed : {prefix + u"/bin/nas_client"_s, entry,
                                         prefix + u"/share/icons/hicolor/scalable/apps/com.quelbar.QuelbarVexor.svg"_s})
            EXPECT_TRUE(QFileInfo::exists(installed)) << installed.toStdString();
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("Exec=" + QFile::encodeName(prefix) + "/bin/nas_client %u"));
        EXPECT_EQ(file.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther), QFileDevice::Permissions());
    }
}

} // namespace
