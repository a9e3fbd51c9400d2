// The sync controller against the fake device's sync engine on virtual time:
// a folder received from the second device fills with real bytes, its rate is
// the growth of the engine's counter over the time between two polls, and its
// peers carry their connection state.
#include "file_test_support.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/sync/sync_folder_rules.h"
#include "nas_pc/pages/sync/sync_sdk.h"
#include "sync_test_support.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Follows one received folder through scanning, syncing and idle. The clock moves only by the
// advances below, so the byte counts can be worked out exactly.
TEST(SyncController, AReceivedFolderSyncsAtTheRateTheEngineCopies)
{
    FileBrowserEnvironment env;
    SyncFixture sync(env);
    const QString key = sync.offerPeerFolder(u"/Projects"_s, 3 * 1024 * 1024);
    sync.receive(key, u"/Inbox"_s);
    SyncSdk &sdk = sync.sdk();

    await(sdk.getVerySync());
    ASSERT_EQ(sdk.folderList.size(), 1);
    EXPECT_EQ(sdk.folderList.at(0).state(), u"scanning"_s);

    env.clock().advance(4s); // one second of scanning, then copying
    // The first poll saw no incoming bytes, so pollOnce left the counter entry out and nothing was
    // sampled. This poll takes the first sample, which has no earlier one to be compared with.
    await(sdk.getVerySync());
    EXPECT_EQ(sdk.folderList.at(0).state(), u"syncing"_s);
    EXPECT_EQ(sdk.folderList.at(0).totalIncoming(), 0) << "the counter's first sample gives no rate";

    env.clock().advance(4s);
    // Three seconds of copying had passed at the last poll and seven have passed now: (7 - 3)
    // times the engine's speed, divided by the 4 seconds between the polls, is the speed itself.
    await(sdk.getVerySync());
    const SdkVerySyncListItem folder = sdk.folderList.at(0);
    EXPECT_EQ(folder.totalIncoming(), fixture::SyncEngine::bytesPerSecond);
    EXPECT_EQ(syncReceiveRate(folder), u"256.00 KB/s"_s);
    // Eight seconds have passed, the first of them spent scanning.
    EXPECT_EQ(folder.localBytes(), 7 * fixture::SyncEngine::bytesPerSecond) << "bytes really copied";
    EXPECT_EQ(folder.globalBytes(), 3 * 1024 * 1024);
    EXPECT_EQ(syncConnectedDeviceCount(folder), 1);
    EXPECT_EQ(syncOtherDeviceCount(folder), 1);

    // Long enough for the rest of the 3 MiB to arrive and the folder to come to rest.
    env.clock().advance(20s);
    await(sdk.getVerySync());
    EXPECT_EQ(sdk.folderList.at(0).state(), u"idle"_s);
    EXPECT_EQ(syncStatusCell(sdk.folderList.at(0)).kind, SyncStatusCell::Kind::complete);
    // Compares the contents, since a right size alone would not show that the right bytes were
    // copied.
    EXPECT_EQ(FileBrowserEnvironment::files().value(u"/Inbox/plan.bin"_s).content,
              sync.engine().peerFiles.value(u"/Projects/plan.bin"_s).content);
}

TEST(SyncController, AFailedFolderListKeepsTheListAndATickDuringAPollIsSkipped)
{
    FileBrowserEnvironment env;
    SyncFixture sync(env);
    sync.receive(sync.offerPeerFolder(u"/Projects"_s, 1024), u"/Inbox"_s);
    SyncSdk &sdk = sync.sdk();
    await(sdk.getVerySync());
    ASSERT_EQ(sdk.folderList.size(), 1);

    auto &faults = FileBrowserEnvironment::device().server().faults();
    // Refuses the folder list once. The calls before it still succeed, so this reaches the branch
    // where pollOnce ends without assigning the list.
    faults.inject(u"/hollvue/verysync/rest/localapi/config/folders"_s,
                  fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_SERVER_ERR"_s)).once());
    await(sdk.getVerySync());
    EXPECT_EQ(sdk.folderList.size(), 1);
    EXPECT_FALSE(sdk.isRequesting) << "the next tick polls again";

    // Set by hand to stand for a running poll. getVerySync must return before it touches the flag;
    // a poll that really ran would have cleared it.
    sdk.isRequesting = true;
    await(sdk.getVerySync());
    EXPECT_TRUE(sdk.isRequesting) << "a second poll ends at once";
    sdk.isRequesting = false;
}

TEST(SyncController, RefreshesDuringAPollLeadToExactlyOneMorePoll)
{
    FileBrowserEnvironment env;
    SyncFixture sync(env);
    SyncSdk &sdk = sync.sdk();
    // Counts the requests for the folder list, the last call of a poll, so that a poll counts once
    // it has got that far.
    const auto folderReads = [] {
        return FileBrowserEnvironment::device().server().log().withPath(u"/hollvue/verysync/rest/localapi/config/folders"_s).size();
    };
    const qsizetype before = folderReads();
    // The task runs up to its first wait without being awaited, which is why the flag is already
    // set on the next line.
    auto poll = sdk.getVerySync();
    ASSERT_TRUE(sdk.isRequesting);
    await(sdk.refreshNow());
    await(sdk.refreshNow());
    EXPECT_TRUE(sdk.manualRefreshPending) << "remembered, not polled at once";
    await(std::move(poll));
    // One read by the running poll and one by the poll it chains. If each refresh queued its own
    // poll, this would be 3.
    EXPECT_EQ(folderReads() - before, 2);
    EXPECT_FALSE(sdk.manualRefreshPending);
    EXPECT_FALSE(sdk.isRequesting);
}

TEST(SyncController, AFailedPollSlowsThePollingToTenSeconds)
{
    const struct
    {
        const char *name;
        fixture::Fault fault;
    } rows[] = {
        {"an unreadable answer", fixture::Fault::malformedBody()},
        {"a cut answer", fixture::Fault::truncatedBody()},
        {"a refusal", fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_SERVER_ERR"_s))},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FileBrowserEnvironment env;
        SyncFixture sync(env);
        SyncSdk &sdk = sync.sdk();
        // The connections are the first thing a signed-in poll asks for, so this counts polls even
        // when their folder list fails.
        const auto polls = [] {
            return FileBrowserEnvironment::device().server().log().withPath(u"/hollvue/verysync/rest/localapi/system/connections"_s).size();
        };
        auto &faults = FileBrowserEnvironment::device().server().faults();
        // Not limited to one use: the second poll of the row fails as well.
        faults.inject(u"/hollvue/verysync/rest/localapi/config/folders"_s, row.fault);
        sdk.startPolling();
        env.clock().advance(4s);
        // Waits for the flag too, since the period changes only after the poll has ended.
        ASSERT_TRUE(processEventsUntil([&] { return polls() == 1 && !sdk.isRequesting; }));
        EXPECT_EQ(sdk.pollIntervalSeconds, SyncSdk::kPollSecondsAfterError);

        // The failure at 4 s restarted the timer, so the next tick is due at 14 s. At 13 s there
        // must be none, while the old period would have polled at 8 s and 12 s.
        env.clock().advance(9s);
        drainEvents();
        EXPECT_EQ(polls(), 1) << "no poll within ten seconds of the failure";
        env.clock().advance(1s);
        EXPECT_TRUE(processEventsUntil([&] { return polls() == 2 && !sdk.isRequesting; }));
        sdk.stopPolling();
        faults.clear();
    }
}
