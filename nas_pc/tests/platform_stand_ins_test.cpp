// The desktop stand-ins of the start-up: the URL-scheme desktop entry, the
// single-instance hand-over of URLs, the update check's timing and the crash report.
#include "nas_pc/global/auto_updater.h"
#include "nas_pc/global/crash_reporter.h"
#include "nas_core/utils/protocol_handler.h"
#include "nas_pc/global/single_instance.h"
#include "nas_pc/global/url_scheme.h"
#include "nas_sdk/database/data_folder_lock.h"
#include "nas_sdk/tests/file_mode.h"
#include "nas_sdk/tests/foreign_local_name.h"
#include "nas_sdk/util/owner_only.h"
#include "nas_sdk/tests/log_capture.h"
#include "nas_sdk/tests/runtime_test_support.h"
#include "testing/http/http_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

TEST(UrlScheme, DesktopEntryStartsTheProgramWithTheUrl)
{
    const std::pair<QString, QString> cases[] = {
        // Quoted only when a character needs it: xdg-open's generic mode takes
        // quotes for part of the program's name.
        {u"/opt/quelbar/nas_client"_s, u"Exec=/opt/quelbar/nas_client %u"_s},
        {u"/opt/100%/nas_client"_s, u"Exec=/opt/100%%/nas_client %u"_s},
        {u"/home/a b/nas client"_s, u"Exec=\"/home/a b/nas client\" %u"_s},
        {u"/home/it's/nas_client"_s, u"Exec=\"/home/it's/nas_client\" %u"_s},
        // Quoted characters are escaped for the command line, then backslashes
        // again for the key's value; "%" is no field code.
        {u"/x/\"q\"$`\\%d"_s, u"Exec=\"/x/\\\\\"q\\\\\"\\\\$\\\\`\\\\\\\\%%d\" %u"_s},
    };
    for (const auto &[executable, exec] : cases) {
        SCOPED_TRACE(executable.toStdString());
        const std::optional<QByteArray> entry = urlSchemeDesktopEntry(u"quelbar"_s, executable);
        ASSERT_TRUE(entry);
        const QStringList lines = QString::fromUtf8(*entry).split(u'\n');
        EXPECT_TRUE(lines.contains(exec)) << entry->toStdString();
        EXPECT_TRUE(lines.contains(u"MimeType=x-scheme-handler/quelbar;"_s));
    }
    EXPECT_FALSE(urlSchemeDesktopEntry(u"quelbar"_s, u"/x/a\nExec=evil"_s));
}

TEST(UrlScheme, RegistrationWritesTheEntryOnceAndKeepsAnUnchangedOne)
{
    QTemporaryDir folder;
    const QString applications = folder.filePath(u"share/applications"_s);
    const QString defaults = folder.filePath(u"config/mimeapps.list"_s);
    ASSERT_TRUE(registerUrlScheme(u"quelbar"_s, applications, defaults, u"/opt/nas_client"_s));
    const QString path = applications + u"/quelbar-url-handler.desktop"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), urlSchemeDesktopEntry(u"quelbar"_s, u"/opt/nas_client"_s));
    file.close();
    const QDateTime written = QFileInfo(path).lastModified();
    const QDateTime defaultsWritten = QFileInfo(defaults).lastModified();
    ASSERT_TRUE(registerUrlScheme(u"quelbar"_s, applications, defaults, u"/opt/nas_client"_s));
    EXPECT_EQ(QFileInfo(path).lastModified(), written);
    EXPECT_EQ(QFileInfo(defaults).lastModified(), defaultsWritten);
    ASSERT_TRUE(registerUrlScheme(u"quelbar"_s, applications, defaults, u"/usr/bin/nas_client"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("/usr/bin/nas_client"));
}

// The umask of the process, set for one test and put back after it.
class UmaskFor
{
public:
    explicit UmaskFor(mode_t mask)
        : m_was(::umask(mask))
    {
    }
    ~UmaskFor() { ::umask(m_was); }

private:
    mode_t m_was;
};

// The desktop runs what the entry and the list of defaults name: under a
// umask that lets everyone write, no one else may still write them, nor the
// folders the client made for them. A file found keeps its rights, less
// others' writing.
TEST(UrlScheme, NoOneElseCanWriteWhatTheRegistrationWritesWhateverTheUmask)
{
    const struct
    {
        const char *name;
        std::optional<int> entryFound; // the mode of an earlier run's entry, same text; none: missing
        std::optional<int> listFound;  // the mode of the list found; none: missing
        int entryMode;
        int listMode;
    } cases[] = {
        {"new", std::nullopt, std::nullopt, 0644, 0644},
        {"left open to all", 0666, 0666, 0644, 0644},
        {"kept private", 0600, 0600, 0600, 0600},
    };
    const UmaskFor openToAll(0);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir home;
        const QString applications = home.filePath(u".local/share/applications"_s);
        const QString entry = applications + u"/quelbar-url-handler.desktop"_s;
        const QString defaults = home.filePath(u".config/mimeapps.list"_s);
        const auto place = [](const QString &path, const QByteArray &text, int mode) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
            file.close();
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        };
        if (row.entryFound)
            place(entry, *urlSchemeDesktopEntry(u"quelbar"_s, u"/opt/nas_client"_s), *row.entryFound);
        if (row.listFound)
            place(defaults, "[Default Applications]\ntext/html=browser.desktop\n", *row.listFound);

        ASSERT_TRUE(registerUrlScheme(u"quelbar"_s, applications, defaults, u"/opt/nas_client"_s));
        EXPECT_EQ(modeOf(entry), row.entryMode);
        EXPECT_EQ(modeOf(defaults), row.listMode);
        if (!row.entryFound) {
            for (const QString &made : {home.filePath(u".local"_s), home.filePath(u".local/share"_s), applications,
                                        home.filePath(u".config"_s)})
                EXPECT_EQ(modeOf(made), 0700) << made.toStdString();
        }
    }
}

// The handler becomes the scheme's default in the desktop's list, as
// `xdg-mime default` makes it; the user's other lines stay as they were.
TEST(UrlScheme, RegistrationMakesTheHandlerTheDefaultAndKeepsTheOtherDefaults)
{
    const QByteArray ours = "x-scheme-handler/quelbar=quelbar-url-handler.desktop";
    const std::pair<QByteArray, QByteArray> cases[] = {
        {{}, "[Default Applications]\n" + ours + '\n'},
        {"[Default Applications]\ntext/html=firefox-esr.desktop\n\n[Added Associations]\nimage/png=gimp.desktop;\n",
         "[Default Applications]\n" + ours
             + "\ntext/html=firefox-esr.desktop\n\n[Added Associations]\nimage/png=gimp.desktop;\n"},
        // Another program was the default: ours takes its place.
        {"[Added Associations]\nx-scheme-handler/quelbar=old.desktop;\n[Default Applications]\n"
         "x-scheme-handler/quelbar = old.desktop\ntext/html=firefox-esr.desktop\n",
         "[Added Associations]\nx-scheme-handler/quelbar=old.desktop;\n[Default Applications]\n" + ours
             + "\ntext/html=firefox-esr.desktop\n"},
        // No defaults yet, and no line break at the end.
        {"# mine\n[Added Associations]\nimage/png=gimp.desktop;",
         "# mine\n[Added Associations]\nimage/png=gimp.desktop;\n\n[Default Applications]\n" + ours + '\n'},
    };
    for (const auto &[before, after] : cases) {
        SCOPED_TRACE(before.toStdString());
        QTemporaryDir folder;
        const QString defaults = folder.filePath(u"mimeapps.list"_s);
        if (!before.isNull()) {
            QFile list(defaults);
            ASSERT_TRUE(list.open(QIODevice::WriteOnly));
            list.write(before);
        }
        ASSERT_TRUE(
            registerUrlScheme(u"quelbar"_s, folder.filePath(u"applications"_s), defaults, u"/opt/nas_client"_s));
        QFile list(defaults);
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        EXPECT_EQ(list.readAll(), after);
    }
}

// A list kept elsewhere behind a link stays a link, and the list it names gets the default.
TEST(UrlScheme, ALinkedListOfDefaultsStaysALink)
{
    QTemporaryDir folder;
    const QString kept = folder.filePath(u"dotfiles/mimeapps.list"_s);
    ASSERT_TRUE(QDir().mkpath(folder.filePath(u"dotfiles"_s)));
    QFile list(kept);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\ntext/html=firefox-esr.desktop\n");
    list.close();
    const QString defaults = folder.filePath(u"mimeapps.list"_s);
    ASSERT_TRUE(QFile::link(kept, defaults));
    ASSERT_TRUE(registerUrlScheme(u"quelbar"_s, folder.filePath(u"applications"_s), defaults, u"/opt/nas_client"_s));
    EXPECT_TRUE(QFileInfo(defaults).isSymLink());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), "[Default Applications]\nx-scheme-handler/quelbar=quelbar-url-handler.desktop\n"
                              "text/html=firefox-esr.desktop\n");
}

class SingleInstance : public ::testing::Test
{
protected:
    // Claims the instance for `handler`, moving time on in steps while the
    // claim waits; `meanwhile` runs at each step with the time waited so far.
    Launch claim(ProtocolHandler &handler, DataFolderLock &lock, const QStringList &arguments,
                 const std::function<void(std::chrono::milliseconds)> &meanwhile = {})
    {
        return runUntilDone(claimInstance(&handler, &lock, dataFolder, arguments,
                                          [this](QString message) { told.append(message); }),
                            [&](const bool &done) {
                                for (std::chrono::milliseconds waited{0}; !done && waited <= 10s;
                                     waited += kHandOverRetryStep) {
                                    if (meanwhile)
                                        meanwhile(waited);
                                    drainEvents();
                                    if (!done)
                                        time.clock->advance(kHandOverRetryStep);
                                }
                                drainEvents();
                                waitedFor = time.clock->now() - start;
                            });
    }

    VirtualTime time{Clock::current()->now()};
    const Clock::TimePoint start = time.clock->now();
    Clock::TimePoint::duration waitedFor{};
    QTemporaryDir folder;
    QString name = folder.filePath(u"instance"_s);
    QString dataFolder = folder.filePath(u"data"_s);
    QString database = dataFolder + u"/db.sqlite"_s;
    ProtocolHandler running{u"quelbar"_s, name};
    ProtocolHandler later{u"quelbar"_s, name};
    QStringList told; // what the user was told
};

TEST_F(SingleInstance, ALaterLaunchHandsItsUrlToTheRunningOne)
{
    EXPECT_FALSE(later.forwardToRunningInstance({u"nas_client"_s}));
    ASSERT_TRUE(running.listen({u"nas_client"_s, u"quelbar://start?x=1"_s}));
    EXPECT_EQ(running.initialUrl(), QUrl(u"quelbar://start?x=1"_s));
    QSignalSpy urls(&running, &ProtocolHandler::urlReceived);
    QSignalSpy activations(&running, &ProtocolHandler::activationRequested);

    ASSERT_TRUE(later.forwardToRunningInstance({u"nas_client"_s, u"quelbar://cloud/callback?code=abc"_s}));
    ASSERT_TRUE(processEventsUntil([&] { return activations.size() == 1; }));
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.at(0).at(0).toUrl(), QUrl(u"quelbar://cloud/callback?code=abc"_s));

    // Without a URL of the scheme, the launch only brings the window forward.
    for (const QString &argument : {u"https://example.org/"_s, u"--verbose"_s}) {
        activations.clear();
        ASSERT_TRUE(later.forwardToRunningInstance({u"nas_client"_s, argument}));
        ASSERT_TRUE(processEventsUntil([&] { return activations.size() == 1; }));
        EXPECT_EQ(urls.size(), 1);
    }
}

TEST_F(SingleInstance, ASocketLeftByADeadInstanceIsTakenOver)
{
    // What a crashed instance leaves behind: its socket's name taken, nobody answering.
    ASSERT_TRUE(QFile(name).open(QIODevice::WriteOnly));
    ASSERT_TRUE(running.listen({u"nas_client"_s}));
    EXPECT_FALSE(running.initialUrl());
    EXPECT_TRUE(later.forwardToRunningInstance({u"nas_client"_s}));
}

TEST_F(SingleInstance, AFloodOfSilentConnectionsNeitherPilesUpNorKeepsALaunchOut)
{
    CapturedLog log;
    ASSERT_TRUE(running.listen({u"nas_client"_s}));
    QSignalSpy urls(&running, &ProtocolHandler::urlReceived);
    std::vector<std::unique_ptr<QLocalSocket>> flood;
    // More than are held at once, fewer than the socket's backlog.
    for (int i = 0; i < 40; ++i) {
        flood.push_back(std::make_unique<QLocalSocket>());
        flood.back()->connectToServer(name);
        ASSERT_TRUE(flood.back()->waitForConnected(1000));
    }
    const auto held = [&flood] {
        return std::count_if(flood.begin(), flood.end(), [](const std::unique_ptr<QLocalSocket> &socket) {
            return socket->state() == QLocalSocket::ConnectedState;
        });
    };
    EXPECT_TRUE(processEventsUntil([&] { return held() <= ProtocolHandler::kMaxHeldConnections; }, 2s));

    // The flood still holds its connections: a launch hands its URL over all the same.
    ASSERT_TRUE(later.forwardToRunningInstance({u"nas_client"_s, u"quelbar://cloud/callback?code=abc"_s}));
    ASSERT_TRUE(processEventsUntil([&] { return urls.size() == 1; }, 2s));
    EXPECT_EQ(urls.at(0).at(0).toUrl(), QUrl(u"quelbar://cloud/callback?code=abc"_s));

    // Silent until the wait is over: every connection is dropped.
    time.clock->advance(ProtocolHandler::kLineWait);
    EXPECT_TRUE(processEventsUntil([&] { return held() == 0; }, 2s));

    // Logged at most once a second, with the count.
    time.clock->advance(ProtocolHandler::kDropReportInterval);
    drainEvents();
    static const QRegularExpression report(uR"(Single-instance socket: (\d+) connection\(s\) dropped)"_s);
    int reports = 0;
    int dropped = 0;
    for (const QString &line : log.text().split(u'\n')) {
        if (const QRegularExpressionMatch match = report.match(line); match.hasMatch()) {
            ++reports;
            dropped += match.captured(1).toInt();
        }
    }
    EXPECT_LE(reports, 3);
    EXPECT_EQ(dropped, 40);
}

TEST_F(SingleInstance, ASecondClientOnTheSameFolderEndsWithoutTouchingTheFirstOnesSocket)
{
    auto first = std::make_unique<DataFolderLock>(database);
    ASSERT_TRUE(first->tryLock());
    // The first client holds the folder but does not answer on its socket.
    ASSERT_TRUE(QFile(name).open(QIODevice::WriteOnly));

    DataFolderLock second(database);
    EXPECT_EQ(claim(later, second, {u"nas_client"_s, u"quelbar://cloud/callback?code=abc"_s}), Launch::Refused);
    EXPECT_TRUE(QFileInfo(name).isFile()) << "the first client's socket was removed";
    EXPECT_FALSE(QFileInfo::exists(database));
    // It tried for a while, then told the user which process holds the folder.
    EXPECT_GE(waitedFor, kHandOverRetry);
    EXPECT_LT(waitedFor, kHandOverRetry + 1s);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(u"process "_s + QString::number(QCoreApplication::applicationPid())))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(u"on this computer"_s));

    // Once the first client has ended, the folder and its abandoned socket are taken over.
    first.reset();
    EXPECT_EQ(claim(later, second, {u"nas_client"_s}), Launch::Running);
    EXPECT_TRUE(running.forwardToRunningInstance({u"nas_client"_s}));
    EXPECT_EQ(told.size(), 1);
}

// A launch while another client starts (the folder held, its socket not up
// yet) or stops (its socket gone, the folder not yet free) keeps its URL.
TEST_F(SingleInstance, ALaunchDuringAnotherClientsStartOrEndIsNotLost)
{
    const QStringList arguments{u"nas_client"_s, u"quelbar://cloud/callback?code=abc"_s};
    {
        SCOPED_TRACE("starting");
        DataFolderLock starting(database);
        ASSERT_TRUE(starting.tryLock());
        QSignalSpy urls(&running, &ProtocolHandler::urlReceived);
        DataFolderLock second(database);
        EXPECT_EQ(claim(later, second, arguments,
                        [&](std::chrono::milliseconds waited) {
                            if (waited == 1500ms) {
                                ASSERT_TRUE(running.listen({u"nas_client"_s}));
                            }
                        }),
                  Launch::HandedOver);
        ASSERT_TRUE(processEventsUntil([&] { return urls.size() == 1; }));
        EXPECT_EQ(urls.at(0).at(0).toUrl(), QUrl(arguments[1]));
    }
    {
        SCOPED_TRACE("stopping");
        auto stopping = std::make_unique<DataFolderLock>(database);
        ASSERT_TRUE(stopping->tryLock());
        DataFolderLock second(database);
        ProtocolHandler next{u"quelbar"_s, folder.filePath(u"next"_s)};
        EXPECT_EQ(claim(next, second, arguments,
                        [&](std::chrono::milliseconds waited) {
                            if (waited == 1500ms)
                                stopping.reset();
                        }),
                  Launch::Running);
        EXPECT_EQ(next.initialUrl(), QUrl(arguments[1]));
    }
    EXPECT_TRUE(told.isEmpty());
}

// A data folder restored from another computer's backup keeps that computer's
// lock: it is never taken over, and the user learns what holds the folder.
TEST_F(SingleInstance, ALockOfAnotherComputerIsNamedToTheUser)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(database).path()));
    QFile lock(database + u".lock"_s);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("4242\nnas_client\nbackup-host\n");
    lock.close();

    DataFolderLock folderLock(database);
    EXPECT_EQ(claim(later, folderLock, {u"nas_client"_s}), Launch::Refused);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(u"\"backup-host\""_s)) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(u"process 4242"_s));
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(database + u".lock"_s)));
    EXPECT_FALSE(QFileInfo::exists(name));
}

constexpr uid_t kNobody = 65534;

struct DataFolderCase
{
    const char *name;
    std::optional<mode_t> found; // the folder's mode as found; none: missing
    bool ofAnotherUser;
    Launch launch;
};

// The data folder holds the session: the client keeps it its user's alone, and
// refuses one of another user (who could read it) without touching it.
TEST_F(SingleInstance, TheDataFolderIsMadeTheUsersAloneOrRefused)
{
    const DataFolderCase cases[] = {
        {"made new", std::nullopt, false, Launch::Running},
        {"found open to all", 0777, false, Launch::Running},
        {"found readable by the group", 0750, false, Launch::Running},
        {"of another user, open to all", 0777, true, Launch::Refused},
    };
    for (const DataFolderCase &row : cases) {
        SCOPED_TRACE(row.name);
        if (row.ofAnotherUser && !canGiveFilesAway())
            continue;
        QDir(dataFolder).removeRecursively();
        told.clear();
        const QString preferences = dataFolder + u"/shared_preferences.ini"_s;
        if (row.found) {
            ASSERT_TRUE(QDir().mkdir(dataFolder));
            QFile file(preferences);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(::chmod(QFile::encodeName(preferences).constData(), 0666), 0);
            if (row.ofAnotherUser) {
                ASSERT_EQ(::chown(QFile::encodeName(preferences).constData(), kNobody, 0), 0);
                ASSERT_EQ(::chown(QFile::encodeName(dataFolder).constData(), kNobody, 0), 0);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(dataFolder).constData(), *row.found), 0);
        }
        const QString instance = folder.filePath(QString::fromLatin1(row.name));
        {
            ProtocolHandler launch{u"quelbar"_s, instance};
            DataFolderLock lock(database);
            EXPECT_EQ(claim(launch, lock, {u"nas_client"_s}), row.launch);
            if (row.launch == Launch::Running) {
                // Held: the lock file is there, its owner's alone.
                EXPECT_TRUE(QFileInfo::exists(lock.lockFilePath()));
                EXPECT_EQ(QFile::permissions(lock.lockFilePath()) & groupOrOther, QFileDevice::Permissions());
            }
        }
        struct stat status{};
        ASSERT_EQ(::stat(QFile::encodeName(dataFolder).constData(), &status), 0);
        if (row.launch == Launch::Running) {
            EXPECT_EQ(status.st_mode & 07777, 0700u);
            EXPECT_TRUE(told.isEmpty());
            continue;
        }
        EXPECT_EQ(status.st_mode & 07777, *row.found) << "the other user's folder was changed";
        EXPECT_FALSE(QFileInfo::exists(database + u".lock"_s));
        EXPECT_FALSE(QFileInfo::exists(instance));
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(dataFolder))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(u"belongs to another user"_s)) << told[0].toStdString();
    }
}

// A link on the way to the data folder, at its path or higher up, or in the
// target of such a link, leads to the folder used: one that another user owns
// (in a shared folder) could be pointed elsewhere once the folder is checked,
// and is refused; one of the user's own is followed.
TEST_F(SingleInstance, ALinkOnTheWayToTheDataFolderIsFollowedOnlyWhenItIsTheUsersOwn)
{
    struct Link
    {
        const char *at;
        const char *to;
        bool theirs;
    };
    const struct
    {
        const char *name;
        const char *data; // the data folder's path
        std::vector<Link> links;
        const char *used; // the folder it leads to
    } cases[] = {
        {"at the path", "data", {{"data", "own", false}}, "own"},
        {"at the path, another user's", "data", {{"data", "own", true}}, nullptr},
        {"higher up", "up/data", {{"up", "own", false}}, "own/data"},
        {"higher up, another user's", "up/data", {{"up", "own", true}}, nullptr},
        {"in a link's target, another user's", "data", {{"data", "up/data", false}, {"up", "own", true}}, nullptr},
        {"relative, up and back", "data", {{"data", "../case/./own", false}}, "own"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const bool theirs = std::any_of(row.links.begin(), row.links.end(), [](const Link &l) { return l.theirs; });
        if (theirs && !canGiveFilesAway())
            continue;
        QDir base(folder.filePath(u"case"_s));
        base.removeRecursively();
        ASSERT_TRUE(base.mkpath(u"own"_s));
        for (const Link &link : row.links) {
            const QString at = base.filePath(QString::fromLatin1(link.at));
            const QByteArray to = link.to[0] == '.' ? QByteArray(link.to)
                                                     : QFile::encodeName(base.filePath(QString::fromLatin1(link.to)));
            ASSERT_EQ(::symlink(to.constData(), QFile::encodeName(at).constData()), 0);
            if (link.theirs) {
                ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), kNobody, 0), 0);
            }
        }
        dataFolder = base.filePath(QString::fromLatin1(row.data));
        told.clear();
        ProtocolHandler launch{u"quelbar"_s, base.filePath(u"instance"_s)};
        DataFolderLock lock(dataFolder + u"/db.sqlite"_s);
        EXPECT_EQ(claim(launch, lock, {u"nas_client"_s}), row.used ? Launch::Running : Launch::Refused);
        if (row.used) {
            EXPECT_TRUE(QFileInfo::exists(base.filePath(QString::fromLatin1(row.used)) + u"/db.sqlite.lock"_s));
            continue;
        }
        EXPECT_FALSE(QFileInfo::exists(base.filePath(u"own/data"_s))) << "the folder was made";
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(dataFolder))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(u"a link to it"_s)) << told[0].toStdString();
    }
}

TEST_F(SingleInstance, AClientThatCannotTakeItsSocketSaysSoAndGoesOn)
{
    ProtocolHandler unreachable{u"quelbar"_s, folder.filePath(u"missing/folder/instance"_s)};
    DataFolderLock lock(database);
    EXPECT_EQ(claim(unreachable, lock, {u"nas_client"_s}), Launch::RunningWithoutSocket);
    EXPECT_TRUE(told.isEmpty());
}

TEST(UpdateCheck, FirstBackgroundCheckComesFiveSecondsAfterSetUpThenHourly)
{
    fixture::HttpServer feed;
    const std::optional<fixture::Endpoint> endpoint = feed.listen(QHostAddress(u"127.0.0.1"_s));
    ASSERT_TRUE(endpoint);
    feed.route("GET", u"/windows/appcast.xml"_s, [](const fixture::HttpRequest &) {
        fixture::HttpResponse response;
        response.body = R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>
            <item><title>Version 2.1.0</title><enclosure sparkle:version="2.1.0" url="x"/></item>
            </channel></rss>)";
        return response;
    });
    const auto checks = [&] { return feed.log().withPath(u"/windows/appcast.xml"_s).size(); };

    VirtualTime time(Clock::current()->now());
    AutoUpdater updater;
    QCoro::waitFor(update(&updater, endpoint->url().toString()));
    EXPECT_EQ(updater.feedURL().path(), u"/windows/appcast.xml"_s);
    drainEvents();
    time.clock->advance(4999ms);
    drainEvents();
    EXPECT_EQ(checks(), 0);
    time.clock->advance(1ms);
    EXPECT_TRUE(processEventsUntil([&] { return checks() == 1; }));
    time.clock->advance(3600s - 5s);
    EXPECT_TRUE(processEventsUntil([&] { return checks() == 2; }));
}

TEST(UpdateCheck, ACheckInFlightEndsWithTheUpdater)
{
    // Takes the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    auto updater = std::make_unique<AutoUpdater>();
    updater->setFeedURL(QUrl(u"http://127.0.0.1:%1/windows/appcast.xml"_s.arg(silent.serverPort())));
    const QCoro::Task<> check = updater->checkForUpdates(false);
    ASSERT_TRUE(processEventsUntil([&] { return silent.hasPendingConnections(); }));
    updater.reset();
    drainEvents();
    EXPECT_TRUE(check.isReady());
}

TEST(CrashReport, AFatalSignalLeavesAReportAndStillEndsTheProcess)
{
    QTemporaryDir folder;
    const QString reports = folder.filePath(u"crash"_s);
    ASSERT_TRUE(CrashReporter::start(reports));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        raise(SIGSEGV);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const QStringList files = QDir(reports).entryList({u"crash-*.txt"_s}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().endsWith(u"-%1.txt"_s.arg(child)));
    QFile report(QDir(reports).filePath(files.first()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    EXPECT_TRUE(text.contains("signal 11\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QByteArray("pid ") + QByteArray::number(child) + '\n'));
    EXPECT_TRUE(text.contains("backtrace:\n"));
    EXPECT_EQ(report.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions{});
}

} // namespace
