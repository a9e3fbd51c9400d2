// DownloadSdk and the task creation against the fake device: the list split,
// the one poll, reads that overlap, and links, magnets and torrent files.
#include "download_test_support.h"
#include "nas_aria2/src/i18n/strings.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/loading_overlay.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/download/aria2/aria2_create.h"
#include "nas_pc/pages/download/download_sdk.h"
#include "nas_pc/pages/download/m3u8/m3u8_actions.h"
#include "testing/http/fault.h"

#include <QTemporaryDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using nas_file_manager::i18n::t;

// The file goes under /data/U1000/下载, so a name with a slash, such as "Show/e01.mkv", gives the
// task a folder of its own. Only "complete" has all 1000 bytes; every other status stands at 100
// of 1000.
fixture::Aria2Seed task(const char *gid, const char *status, const QString &file = u"a.bin"_s)
{
    fixture::Aria2Seed seed;
    seed.gid = QString::fromLatin1(gid);
    seed.status = QString::fromLatin1(status);
    seed.files = {u"/data/U1000/下载/"_s + file};
    seed.totalLength = 1000;
    seed.completedLength = QString::fromLatin1(status) == u"complete" ? 1000 : 100;
    seed.speed = 10;
    return seed;
}

// Keeps the list's order, so a comparison with the result checks the sorting as well as the
// members.
QStringList gids(const ObservableList<SdkAria2ListItem> &list)
{
    QStringList listed;
    for (const SdkAria2ListItem &item : list.items())
        listed.append(item.gid());
    return listed;
}

// GoogleTest builds a new fixture object for each test, so the lists and the poll start afresh,
// while the device behind env is shared and has to be reset by its constructor.
class DownloadSdkTest : public ::testing::Test
{
protected:
    DownloadEnvironment env;
};

TEST_F(DownloadSdkTest, OneReadSplitsTheSixStatusesIntoTheThreeTables)
{
    // The status doubles as the gid, so the expected lists below read as statuses.
    for (const char *status : {"active", "paused", "waiting", "complete", "error", "removed"})
        DownloadEnvironment::addTask(task(status, status));
    env.run(env.sdk().getAri2List());
    EXPECT_EQ(gids(env.sdk().downloadingList), (QStringList{u"active"_s, u"paused"_s, u"waiting"_s}));
    // The tables overlap: paused and waiting tasks are in downloadingList and in waitingList as
    // well.
    EXPECT_EQ(gids(env.sdk().waitingList), (QStringList{u"paused"_s, u"waiting"_s}));
    // Stopped tasks come out in the reverse of the order they were added: "complete" went in first
    // and is listed last.
    EXPECT_EQ(gids(env.sdk().completedList), (QStringList{u"removed"_s, u"error"_s, u"complete"_s}));
    // The counters are the device's, whatever the type asked for.
    EXPECT_EQ(env.sdk().numActive.value(), 1);
    // Two is paused plus waiting; the three stopped ones are complete, error and removed.
    EXPECT_EQ(env.sdk().numWaiting.value(), 2);
    EXPECT_EQ(env.sdk().numStoppedTotal.value(), 3);
}

TEST_F(DownloadSdkTest, OnePollTimerReadsEveryThreeSecondsUntilStopped)
{
    DownloadEnvironment::addTask(task("g1", "active"));
    // Called twice on purpose: a second timer would double the requests, and the count would no
    // longer match the tick.
    env.sdk().loopAria2List();
    env.sdk().loopAria2List();
    EXPECT_TRUE(DownloadSdk::isPolling());
    for (int tick = 1; tick <= 3; ++tick) {
        env.advance(3s);
        ASSERT_TRUE(processEventsUntil([tick] { return DownloadEnvironment::requestsTo("aria2/getList") == tick; }));
        // The read has to end before time moves on, because a tick that meets an unfinished read
        // starts no new one and the count would fall behind.
        ASSERT_TRUE(processEventsUntil([this] { return !env.sdk().isReadingAria2(); }));
    }
    EXPECT_EQ(env.sdk().downloadingList.size(), 1);
    DownloadSdk::stopTimer();
    EXPECT_FALSE(DownloadSdk::isPolling());
    // Nine seconds would hold three more polls, so a count that is still 3 shows that the timer
    // has stopped.
    env.advance(9s);
    drainEvents();
    EXPECT_EQ(DownloadEnvironment::requestsTo("aria2/getList"), 3);
}

TEST_F(DownloadSdkTest, NoPollReadStartsWhileOneIsOnItsWay)
{
    fixture::HttpServer &server = DownloadEnvironment::device().server();
    // Only the first reply is held; the second read further down is answered at once.
    server.faults().inject(u"/hollvue/aria2/getList"_s, fixture::Fault::hold().once());
    env.sdk().loopAria2List();
    env.advance(3s);
    ASSERT_TRUE(processEventsUntil([&server] { return server.heldReplyCount() == 1; }));
    // Three more intervals pass while the first reply is held, and none of them may add a request.
    env.advance(9s);
    drainEvents();
    EXPECT_EQ(DownloadEnvironment::requestsTo("aria2/getList"), 1);
    server.releaseHeldReplies();
    ASSERT_TRUE(processEventsUntil([this] { return !env.sdk().isReadingAria2(); }));
    // Added only after the first read has ended, so its arrival in the list proves that polling
    // went on with a new read.
    DownloadEnvironment::addTask(task("g1", "active"));
    env.advance(3s);
    ASSERT_TRUE(processEventsUntil([this] { return env.sdk().downloadingList.size() == 1; }));
    EXPECT_EQ(DownloadEnvironment::requestsTo("aria2/getList"), 2);
    DownloadSdk::stopTimer();
}

TEST_F(DownloadSdkTest, TheAnswerToTheLastReadWins)
{
    fixture::HttpServer &server = DownloadEnvironment::device().server();
    DownloadEnvironment::addTask(task("old", "active"));
    server.faults().inject(u"/hollvue/aria2/getList"_s, fixture::Fault::hold().once());
    // Started but not awaited: the coroutine stays suspended in `first` until the held reply is
    // released.
    QCoro::Task<> first = env.sdk().getAri2List();
    ASSERT_TRUE(processEventsUntil([&server] { return server.heldReplyCount() == 1; }));
    // The device changes between the two reads, so the gid in the list tells which state is shown.
    DownloadEnvironment::content().aria2Tasks.clear();
    DownloadEnvironment::addTask(task("new", "active"));
    env.run(env.sdk().getAri2List());
    EXPECT_EQ(gids(env.sdk().downloadingList), QStringList{u"new"_s});
    // The first read now finishes after the second. Its late answer must leave the list as the
    // newer read set it.
    server.releaseHeldReplies();
    env.run(std::move(first));
    EXPECT_EQ(gids(env.sdk().downloadingList), QStringList{u"new"_s});
}

TEST_F(DownloadSdkTest, AFailedReadStopsThePollAndKeepsTheLists)
{
    DownloadEnvironment::addTask(task("g1", "active"));
    // Fills the list first, since an empty one could not show that the failed read kept it.
    env.run(env.sdk().getAri2List());
    env.sdk().loopAria2List();
    DownloadEnvironment::device().server().faults().inject(
        u"/hollvue/aria2/getList"_s, fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_NOTFOUND"_s)));
    env.advance(3s);
    // The test never calls stopTimer(), so it is the failed read that has to end the polling.
    ASSERT_TRUE(processEventsUntil([] { return !DownloadSdk::isPolling(); }));
    EXPECT_EQ(gids(env.sdk().downloadingList), QStringList{u"g1"_s});
    EXPECT_EQ(env.takeToasts().size(), 1);
}

TEST_F(DownloadSdkTest, DeletingWithTheBoxTickedRemovesTheTaskFolderToo)
{
    fixture::Aria2Seed show = task("g1", "complete", u"Show/e01.mkv"_s);
    DownloadEnvironment::addTask(show);
    env.run(env.sdk().getAri2List());
    // Set to false so that the true expected at the end can only come from the deletion.
    env.sdk().deleteNas.set(false);
    env.run(env.sdk().deleteCompletedAria2Task(u"g1"_s, env.sdk().completedList.at(0), false));
    EXPECT_TRUE(DownloadEnvironment::content().aria2Tasks.isEmpty());
    const auto removals = DownloadEnvironment::device().server().log().withPath(u"/hollvue/fs/rm"_s);
    ASSERT_EQ(removals.size(), 1);
    // The path sent lacks the /data/U1000 prefix and names the folder, not the file:
    // /data/U1000/下载/Show/e01.mkv becomes /下载/Show.
    EXPECT_EQ(removals.first().jsonBody()["pathL"], nlohmann::ordered_json::array({"/下载/Show"}));
    EXPECT_TRUE(env.sdk().deleteNas.value());
    EXPECT_EQ(env.takeToasts(), QStringList{t().lately().successfullyDeleted()});
}

TEST_F(DownloadSdkTest, ClearingTheCapturesClosesNoDialogOpenedWhileItRan)
{
    DownloadEnvironment::content().m3u8Streams = {nlohmann::ordered_json{
        {"source", "https://v.example/a.m3u8"}, {"dest", "下载/a.mp4"}, {"status", "done"}, {"duration", 60}}};
    fixture::HttpServer &server = DownloadEnvironment::device().server();
    // Holding the merge reply stops clearAll() halfway, with its loading indicator up, so the test
    // can change the dialogs under it.
    server.faults().inject(u"/hlsvod/merge"_s, fixture::Fault::hold().once());
    QCoro::Task<> clearing = m3u8_actions::clearAll(env.sdk(), true);
    ASSERT_TRUE(processEventsUntil([&] { return server.heldReplyCount() == 1; }));
    DialogHost &host = *DialogHost::of(&env.window());
    EXPECT_TRUE(host.isLoading());

    // Another request's end takes the one loading indicator down, and a dialog opens.
    closeLoadingOverlay();
    host.show(new QLabel(u"other"_s), {.tag = u"other"_s});
    server.releaseHeldReplies();
    env.run(std::move(clearing));

    // When clearAll() ends, its own indicator is already gone. It must not close whatever dialog
    // happens to be open instead.
    EXPECT_EQ(host.openCount(u"other"_s), 1);
    EXPECT_FALSE(host.isLoading());
    EXPECT_TRUE(DownloadEnvironment::content().m3u8Streams.isEmpty());
    host.dismiss(u"other"_s);
}

class TaskCreation : public DownloadSdkTest
{
protected:
    // A record without a "source" is listed as an empty string, not skipped, so the list has one
    // entry for each task.
    static QStringList sources()
    {
        QStringList listed;
        for (const auto &record : DownloadEnvironment::content().aria2Tasks)
            listed.append(QString::fromStdString(record.value("source", std::string())));
        return listed;
    }

    // Runs a creation that may stop at a confirmation dialog and answers it with yes. env.run()
    // would not do here: it waits for the end of a creation that is itself waiting for the dialog.
    void confirmWhenAsked(QCoro::Task<std::optional<QString>> creation)
    {
        bool done = false;
        // The lambda takes everything as parameters and captures nothing: the coroutine frame
        // keeps its parameters, while captures would die with the temporary lambda at the end of
        // this statement.
        [](QCoro::Task<std::optional<QString>> creation, bool *done) -> QCoro::Task<> {
            co_await std::move(creation);
            *done = true;
        }(std::move(creation), &done);
        DialogHost &host = *DialogHost::of(&env.window());
        // Waits for either outcome, so a creation that ends without asking does not run into the
        // time limit.
        ASSERT_TRUE(processEventsUntil([&] { return done || host.openCount(u"normalDialog"_s) == 1; }));
        host.dismiss(u"normalDialog"_s, QVariant(true));
        ASSERT_TRUE(processEventsUntil([&] { return done; }));
    }
};

TEST_F(TaskCreation, LinksAndMagnetsBecomeTasksOnTheDevice)
{
    // Two links in one text, but only the first, big.iso, is expected among the sources.
    env.run(aria2_create::addLink(u"U1000"_s, u"https://example.com/files/big.iso\nhttps://example.com/other.iso"_s));
    const QString magnet = u"magnet:?xt=urn:btih:0123456789abcdef&dn=Film"_s;
    env.run(aria2_create::addLink(u"U1000"_s, magnet));
    EXPECT_EQ(sources(), (QStringList{u"https://example.com/files/big.iso"_s, magnet}));
    // Two creations have run since the toasts were last taken, yet the message is expected once.
    EXPECT_EQ(env.takeToasts(), QStringList{t().mine().createTaskSuccessDownloadAutoAfterCacheComplete()});

    // The same magnet again: asked, and sent once more when confirmed.
    confirmWhenAsked(aria2_create::addLink(u"U1000"_s, magnet));
    EXPECT_EQ(sources().count(magnet), 2);
    // A refused link gives its reason to the dialog, not to a toast.
    EXPECT_EQ(env.run(aria2_create::addLink(u"U1000"_s, u"not a link"_s)),
              std::optional<QString>(t().mine().addCorrectDownloadLink()));
    EXPECT_EQ(env.takeToasts(), QStringList{t().mine().createTaskSuccessDownloadAutoAfterCacheComplete()});
}

TEST_F(TaskCreation, TorrentFilesUpToTenMebibytesAreSent)
{
    QTemporaryDir folder;
    const QString small = folder.filePath(u"film.torrent"_s);
    QFile file(small);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A minimal bencoded torrent: an info dictionary with length 1024, the name Film.mkv and piece
    // length 16384. Each string carries its byte count, as in 8:Film.mkv, so another name needs
    // another count.
    file.write("d4:infod6:lengthi1024e4:name8:Film.mkv12:piece lengthi16384eee");
    file.close();
    env.run(aria2_create::addTorrentFile(u"U1000"_s, small));
    ASSERT_EQ(DownloadEnvironment::content().aria2Tasks.size(), 1);
    EXPECT_EQ(DownloadEnvironment::content().aria2Tasks.first()["bittorrent"]["info"].value("name", ""), "Film.mkv");
    EXPECT_EQ(env.takeToasts(), QStringList{t().mine().createTaskSuccessDownloadAutoAfterCacheComplete()});

    const QString large = folder.filePath(u"large.torrent"_s);
    QFile big(large);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit, the smallest size that must be refused. resize() sets the length
    // without any content being written.
    ASSERT_TRUE(big.resize(aria2_create::kMaxTorrentBytes + 1));
    big.close();
    env.run(aria2_create::addTorrentFile(u"U1000"_s, large));
    // The one request is the small file's; the large one is turned down before anything is sent.
    EXPECT_EQ(DownloadEnvironment::requestsTo("aria2/createPikPakTasks"), 1);
    EXPECT_EQ(env.takeToasts(), QStringList{nas_aria2::i18n::t().mine().torrentFileTooLarge()});

    // This file was never created, so it gets the message for a wrong choice, not the one for
    // size.
    env.run(aria2_create::addTorrentFile(u"U1000"_s, folder.filePath(u"missing.torrent"_s)));
    EXPECT_EQ(env.takeToasts(), QStringList{t().mine().selectCorrectDownloadTorrent()});
}

} // namespace
