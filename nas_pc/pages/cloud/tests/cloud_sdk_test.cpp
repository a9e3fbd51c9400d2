// The drive controllers against the fake device: the two polls on virtual
// time, the task rows, the queue notice, unbinding, the import request and
// the breadcrumb's folders.
#include "cloud_test_support.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/cloud/baidu/baidu_sdk.h"
#include "nas_pc/pages/cloud/mobile139/mobile_cloud_sdk.h"
#include "nas_pc/pages/cloud/widget/cloud_breadcrumb.h"
#include "nas_pc/pages/cloud/widget/cloud_breadcrumb_path.h"
#include "nas_pc/pages/cloud/widget/cloud_item_download.h"
#include "nas_pc/pages/file/file_events.h"
#include "testing/http/fault.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// These tests drive the controllers through a fake device that CloudEnvironment seeds and whose
// request log it reads back. Most of them add tasks or a binding first, put a controller into the
// Locator or on the stack, then either run one call to its end with env.run or let the timers fire
// with env.advance. The checks compare the controller's own values with what the device was asked.
// State set on the device must come before the first read, because a bound controller starts
// polling as soon as its user information arrives.
class CloudSdkTest : public ::testing::Test
{
protected:
    // The body runs before env is destroyed, so the controllers leave the Locator while the
    // environment they talk to still exists. Removal also runs for kinds the test never put there
    // or has already removed.
    ~CloudSdkTest() override
    {
        Locator::instance().remove<BaiduSdk>();
        Locator::instance().remove<MobileCloudSdk>();
    }

    // The binding has to be on the device before getUserInfo reads it. The Locator takes over the
    // controller, so the reference is good only until BaiduSdk is removed from it.
    BaiduSdk &boundBaidu()
    {
        CloudEnvironment::bind("Baidu");
        auto *sdk = Locator::instance().put(std::make_unique<BaiduSdk>());
        env.run(sdk->getUserInfo()); // bound: the polls start
        return *sdk;
    }

    CloudEnvironment env;
};

TEST_F(CloudSdkTest, TheTaskListIsReadEvery5sWhileTheActiveTabListsTasksElseEvery60s)
{
    CloudEnvironment::addTask("Baidu", 1);
    BaiduSdk &sdk = boundBaidu();
    // The task ends meanwhile: the read of the finished tasks that follows is not the poll's.
    const auto pollReads = [] {
        return CloudEnvironment::requestsTo("pan/getTaskList") - CloudEnvironment::taskListReads(u"Finished"_s);
    };
    // The extra second keeps the checks off the exact moment of a read: reads at 0 s and 5 s are
    // counted at 1 s and 6 s.
    env.advance(1s);
    EXPECT_EQ(pollReads(), 1);
    EXPECT_EQ(sdk.taskList.size(), 1);
    env.advance(5s);
    EXPECT_EQ(pollReads(), 2);
    EXPECT_EQ(sdk.pollSeconds, 5);

    // The paused tab is empty: its first read is at once, and its answer
    // already sets the next one 60 s later.
    sdk.chooseTab(1);
    env.advance(1s);
    EXPECT_EQ(pollReads(), 3);
    EXPECT_EQ(sdk.pollSeconds, 60);
    // With the tab's read at once, the checks fall 1 s, 59 s and 61 s after the switch, so the
    // read at 60 s must lie between the last two.
    env.advance(58s);
    EXPECT_EQ(pollReads(), 3);
    env.advance(2s);
    EXPECT_EQ(pollReads(), 4);
}

TEST_F(CloudSdkTest, TheGlobalInformationIsReadEvery5sAndCountsTheDrivesTasks)
{
    CloudEnvironment::addTask("Baidu", 1);
    CloudEnvironment::addTask("Baidu", 2);
    CloudEnvironment::addTask("Baidu", 13);
    BaiduSdk &sdk = boundBaidu();
    env.advance(1s);
    // Counting from here leaves out the reads made at the start; the 10 s that follow hold exactly
    // two 5 s intervals.
    const qsizetype first = CloudEnvironment::requestsTo("pan/getGlobalInfo");
    env.advance(10s);
    EXPECT_EQ(CloudEnvironment::requestsTo("pan/getGlobalInfo"), first + 2);
    EXPECT_EQ(sdk.activeCount.value(), 2);
    EXPECT_EQ(sdk.failedCount.value(), 1);
    // One entry per tab: the tasks in states 1 and 2 count together in the first, the one in state
    // 13 in the third.
    EXPECT_EQ(sdk.childTasksTotal(), (std::vector<qint64>{2, 0, 1, 0}));
}

TEST_F(CloudSdkTest, NothingIsRequestedAfterTheControllerCloses)
{
    CloudEnvironment::addTask("Baidu", 1);
    boundBaidu();
    env.advance(12s);
    Locator::instance().remove<BaiduSdk>();
    // Only requests after the removal count. The 120 s cover the slow 60 s interval twice, so a
    // timer left over from either pace would show.
    CloudEnvironment::clearLog();
    env.advance(120s, 1s);
    EXPECT_EQ(CloudEnvironment::panRequests(), 0);
}

// Left for a task's folder, the controller asks after the drive's counts only
// while tasks run, so that the folder views hear where imports ended; then
// it stops asking.
TEST_F(CloudSdkTest, LeftForAFolderTheControllerAnnouncesFinishedImportsUntilNothingRuns)
{
    CloudEnvironment::addTask("Baidu", 1);
    BaiduSdk &sdk = boundBaidu();
    env.advance(2s);
    // Declared before the subscription, whose handler holds a reference to it, so the list is
    // destroyed after it.
    QList<QStringList> announced;
    const EventSubscription listening = NasEventBus::on<CloudImportEvent>(
        [&announced](const CloudImportEvent &event) { announced.append(event.targets); });
    sdk.followImportsOnly();
    EXPECT_TRUE(sdk.isStopped()) << "the drive page restarts its polls when it shows again";
    CloudEnvironment::clearLog();
    // The task ends within 20 s of its start.
    env.advance(25s);
    EXPECT_EQ(announced, QList<QStringList>{QStringList{u"/下载"_s}});
    EXPECT_EQ(CloudEnvironment::requestsTo("pan/getTaskList"), 1);
    EXPECT_EQ(CloudEnvironment::taskListReads(u"Finished"_s), 1) << "only the finished tasks are read, once";
    // At one read every 5 s, 25 s allow five at most; fewer are fine, since asking stops once the
    // task has ended.
    EXPECT_LE(CloudEnvironment::requestsTo("pan/getGlobalInfo"), 5);

    CloudEnvironment::clearLog();
    env.advance(60s, 1s);
    EXPECT_EQ(CloudEnvironment::panRequests(), 0) << "nothing runs: nothing is asked";
    // A full restart for 1 s lets the controller learn that no task runs before it is left again.
    // The import that already ended must not be announced a second time, so the count stays at
    // one.
    sdk.startTask();
    env.advance(1s);
    sdk.followImportsOnly();
    CloudEnvironment::clearLog();
    env.advance(30s, 1s);
    EXPECT_EQ(CloudEnvironment::panRequests(), 0) << "left while nothing runs: nothing is asked";
    EXPECT_EQ(announced.size(), 1);
}

TEST_F(CloudSdkTest, AnUnboundDriveStopsTheTaskPollButNotTheGlobalOne)
{
    // Nothing is bound on the device here, so the task poll is started by hand to show that it
    // ends by itself. isPolling speaks for the task poll alone: the global reads go on, at least
    // four in 20 s.
    auto *sdk = Locator::instance().put(std::make_unique<BaiduSdk>());
    env.run(sdk->getUserInfo());
    EXPECT_FALSE(sdk->isBound.value());
    sdk->startTask();
    env.advance(20s);
    EXPECT_EQ(CloudEnvironment::requestsTo("pan/getTaskList"), 0);
    EXPECT_FALSE(sdk->isPolling());
    EXPECT_GE(CloudEnvironment::requestsTo("pan/getGlobalInfo"), 4);
}

TEST_F(CloudSdkTest, TheQueueNoticeShowsWhenOtherAccountsHoldTheThreeRunningTasks)
{
    for (int i = 0; i < 3; ++i)
        CloudEnvironment::addTask("Mobile139", 1);
    // Added last so that removeLast takes this one away. The three running tasks stay, and the
    // notice still goes: it needs a waiting task of this drive as well.
    CloudEnvironment::addTask("Baidu", 2);
    auto *sdk = Locator::instance().put(std::make_unique<BaiduSdk>());
    env.run(sdk->getGlobalData());
    EXPECT_TRUE(sdk->isQueued.value());
    CloudEnvironment::content().cloudTasks.removeLast();
    env.run(sdk->getGlobalData());
    EXPECT_FALSE(sdk->isQueued.value());
}

TEST_F(CloudSdkTest, LoadingMoreAppendsUnlistedRowsAndEndsOnAShortPage)
{
    // The minutes wrap at 60, so tasks 0, 60 and 120 all get 10:00:00, and rows with equal times
    // must still count as different.
    for (int i = 0; i < 130; ++i)
        CloudEnvironment::addTask("Baidu", 15, u"2024-05-01 10:%1:00"_s.arg(i % 60, 2, 10, QChar(u'0')));
    BaiduSdk &sdk = boundBaidu();
    sdk.chooseTab(3);
    env.advance(1s);
    // The fake lists every task in one page: the next page repeats none.
    EXPECT_EQ(sdk.taskList.size(), 130);
    env.run(sdk.loadMore());
    EXPECT_EQ(sdk.taskList.size(), 130);
    // Pages count from 0. The second answer adds no row but is not short, so the page moves on and
    // more may be loaded.
    EXPECT_EQ(sdk.page, 1);
    EXPECT_TRUE(sdk.canLoadMoreTasks.value());
    sdk.stopTimer(); // no poll takes the fault
    CloudEnvironment::device().server().faults().inject(u"/hollvue/pan/getTaskList"_s, fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_PAN_ERR"_s)).once());
    env.run(sdk.loadMore());
    EXPECT_EQ(sdk.page, 1); // a failed page keeps the page
    EXPECT_FALSE(sdk.canLoadMoreTasks.value());
    EXPECT_GE(sdk.taskList.at(0).updateTime(), sdk.taskList.at(129).updateTime());
}

TEST_F(CloudSdkTest, UnbindingClearsTheDrivesTasksOnlyWhenTheLogoutSucceeded)
{
    CloudEnvironment::addTask("Baidu", 1);
    BaiduSdk &sdk = boundBaidu();
    CloudEnvironment::device().server().faults().inject(
        u"/hollvue/pan/panLogout"_s, fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_PAN_ERR"_s)).once());
    int refreshed = 0;
    // A refused logout ends unbind before the tasks are cleared and before the callback is called.
    EXPECT_FALSE(env.run(sdk.unbind([&refreshed] { ++refreshed; })));
    EXPECT_EQ(CloudEnvironment::content().cloudTasks.size(), 1);
    EXPECT_EQ(CloudEnvironment::requestsTo("pan/clearTasks"), 0);
    EXPECT_EQ(refreshed, 0);

    // The fault was used up by the first try, so this logout succeeds. The callback starts
    // getUserInfo without waiting for it, and the second of virtual time lets its answer reach
    // isBound.
    EXPECT_TRUE(env.run(sdk.unbind([&sdk] { sdk.getUserInfo(); })));
    env.advance(1s);
    EXPECT_TRUE(CloudEnvironment::content().cloudTasks.isEmpty());
    EXPECT_FALSE(sdk.isBound.value());
}

TEST_F(CloudSdkTest, AnImportSendsOnePathInfoPerTickedEntryAndClearsTheTicks)
{
    CloudEnvironment::bind("Baidu");
    auto *sdk = Locator::instance().put(std::make_unique<BaiduSdk>());
    auto state = std::make_shared<BaiduState>(u"Baidu"_s, u"/"_s);
    env.run(state->reload(0));
    state->toggle(u"5000"_s); // Films
    state->toggle(u"5002"_s); // Reading list.pdf
    CloudEnvironment::clearLog();
    EXPECT_TRUE(env.run(createImportTask(sdk, state, state->selectedEntries(), u"/下载"_s, AfterImport::keepPolls)));
    // The body is compared byte by byte, so key order and the numeric isdir count too. Both
    // entries travel in one request, yet the device ends up with two tasks.
    EXPECT_EQ(CloudEnvironment::bodyOf("pan/createDownloadTask"),
              QByteArray(R"({"dst_dir":"/下载","pathInfoL":[)"
                         R"({"fs_id":"5000","isdir":1,"path":"/Films","file_name":"Films","file_size":0},)"
                         R"({"fs_id":"5002","isdir":0,"path":"/Reading list.pdf","file_name":"Reading list.pdf","file_size":2400000}]})"));
    EXPECT_TRUE(state->selection.value().isEmpty());
    EXPECT_EQ(env.takeToasts(), QStringList{u"The task is created successfully"_s});
    EXPECT_EQ(CloudEnvironment::content().cloudTasks.size(), 2);
}

TEST_F(CloudSdkTest, AChinaMobileImportTellsFoldersByTheirFlag)
{
    // The entry has no file_size, which is sent as -1, and its isDir of true becomes the number 1.
    const SdkPanListData folder(Json{{"fs_id", "7000"}, {"isDir", true}, {"path", "/Films"}, {"file_name", "Films"}});
    const PathInfoL info = pathInfoOf(folder, false);
    EXPECT_EQ(QString::fromStdString(info.toJson().dump()),
              uR"({"fs_id":"7000","isdir":1,"path":"/Films","file_name":"Films","file_size":-1})"_s);
}

TEST_F(CloudSdkTest, TheBreadcrumbKeepsRepeatedNames)
{
    // Each target is the path up to and including its name, which keeps two folders of the same
    // name apart.
    const std::vector<CloudCrumb> baidu = baiduCrumbs(u"/Films/Films"_s);
    ASSERT_EQ(baidu.size(), 2u);
    EXPECT_EQ(baidu[0].target, u"/Films"_s);
    EXPECT_EQ(baidu[1].target, u"/Films/Films"_s);

    MobileCloudSdk mobile;
    // Folders are kept by name with their id, so the second "Films" takes the place of the first
    // and 7004 replaces 7000.
    mobile.openFolder(u"Films"_s, u"7000"_s);
    mobile.openFolder(u"Films"_s, u"7004"_s);
    mobile.openFolder(u"a/b"_s, u"7010"_s);
    const std::vector<CloudCrumb> crumbs = mobileCrumbs(mobile.folderIds.value());
    ASSERT_EQ(crumbs.size(), 3u); // "Films", then "a/b" as two names
    // "b" is only part of the name "a/b", so no folder matches it and nothing changes. Finding
    // "Films" also drops the folders opened below it, so the order of these checks matters.
    EXPECT_EQ(mobileCrumbTarget(mobile, u"b"_s), std::nullopt);
    EXPECT_EQ(mobileCrumbTarget(mobile, u"Films"_s), std::optional<QString>(u"7004"_s));
    EXPECT_EQ(mobile.folderIds.value().size(), 1u);
}

// Long names wrap between characters, never inside one: an emoji or a rare
// Chinese character is two code units.
TEST_F(CloudSdkTest, TheBreadcrumbWrapsNamesBetweenCharacters)
{
    struct Case
    {
        QString name;
        QString shown;
    };
    // The zero-width space is invisible but lets a line break where it stands.
    const QChar gap(0x200B);
    // In the last case "e" and its combining accent make one character, so the three code units
    // get a single gap, before "x".
    const std::vector<Case> cases{
        {u"ab"_s, u"a"_s + gap + u"b"_s},
        {u"a\U0001F3AC"_s, u"a"_s + gap + u"\U0001F3AC"_s},
        {u"\U00020000\U00020001"_s, u"\U00020000"_s + gap + u"\U00020001"_s},
        {u"e\u0301x"_s, u"e\u0301"_s + gap + u"x"_s},
    };
    // Declared before the bar, which holds a pointer to it, so it is destroyed after the bar.
    BaiduSdk sdk;
    CloudBreadcrumb bar(&sdk, [](const QString &) {});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        bar.setCurrentRoute(u"/"_s + c.name);
        EXPECT_TRUE(bar.pathText()->text().contains(c.shown));
    }
}

} // namespace
