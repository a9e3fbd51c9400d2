// The rules of the sync folder table and the devices dialog as tables: rates,
// status cells and tooltips, names, counts, percentages and connection texts.
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/sync/sync_folder_rules.h"
#include "nas_pc/pages/sync/sync_rate_meter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Feeds hand-built folder JSON, counters and strings to the sync rule functions and compares the
// exact results. Expected texts are English, so the fixture sets the locale before each test;
// nothing restores it, and the shared locale runtime stays on "en" afterwards. Most tests loop
// over a table of cases and print the case's name or input on failure. The rate meter is the
// exception: its calls build on each other and must stay in order.
class SyncRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
    }
};

// The first peer is the NAS itself and carries no connected flag; only the second one counts as
// another device, so the flag decides between a connected count of 1 and 0.
Json twoPeers(bool connected)
{
    return Json::array({{{"deviceID", "SELF"}, {"name", "NAS"}},
                        {{"deviceID", "PEER"}, {"name", "PC"}, {"connected", connected}}});
}

SdkVerySyncListItem folderOf(Json fields)
{
    return SdkVerySyncListItem(std::move(fields));
}

struct RateCase
{
    const char *name;
    qint64 previous;
    qint64 current;
    // Milliseconds, while the expected rate is in bytes per second.
    qint64 elapsedMs;
    qint64 rate;
};

} // namespace

TEST_F(SyncRules, RatesAreTheCounterGrowthOverTheRealInterval)
{
    // Growth times 1000 over the elapsed milliseconds, rounded down: (15240 - 5000) * 1000 / 10000
    // = 1024, and 7 * 1000 / 2000 = 3.5 gives 3. A counter that shrank or an interval of zero
    // gives 0, not a negative rate or a division by zero. In the last case 400,000,000 * 1000 no
    // longer fits in 32 bits.
    const RateCase cases[] = {
        {"1 KiB over one second", 0, 1024, 1000, 1024},
        {"10240 bytes over ten seconds", 5000, 15240, 10000, 1024},
        {"4000 bytes over a four-second poll", 0, 4000, 4000, 1000},
        {"the same over a late poll of 5 s", 0, 4000, 5000, 800},
        {"truncated", 0, 7, 2000, 3},
        {"no growth", 4000, 4000, 4000, 0},
        {"a counter the engine reset", 9000, 100, 4000, 0},
        {"no time passed", 0, 4000, 0, 0},
        {"large counters do not overflow", 1'000'000'000'000, 1'000'400'000'000, 4000, 100'000'000},
    };
    for (const RateCase &c : cases)
        EXPECT_EQ(bytesPerSecond(c.previous, c.current, c.elapsedMs), c.rate) << c.name;
}

TEST_F(SyncRules, EachCounterKeepsItsOwnSample)
{
    SyncRateMeter meter;
    EXPECT_EQ(meter.sample(u"a/in"_s, 5000, 1000), 0) << "the first sample has nothing to compare with";
    EXPECT_EQ(meter.sample(u"b/in"_s, 100, 1000), 0);
    // 4000 bytes more than this key's first sample, 4000 ms later: 1000 per second.
    EXPECT_EQ(meter.sample(u"a/in"_s, 9000, 5000), 1000);
    // 8192 bytes over the 2000 ms since this key's own sample. Against the 9000 just stored for
    // the other key the counter would seem to shrink, and the rate would be 0.
    EXPECT_EQ(meter.sample(u"b/in"_s, 100 + 8 * 1024, 3000), 4096) << "not measured against another folder's counter";
    EXPECT_EQ(meter.sample(u"a/in"_s, 9000, 9000), 0);
}

TEST_F(SyncRules, StatusCellAndTooltip)
{
    using Kind = SyncStatusCell::Kind;
    struct Case
    {
        const char *name;
        Json folder;
        SyncStatusCell cell;
        QString tooltip;
    };
    // Settled means that the local bytes equal the global ones and that there is a peer besides
    // the NAS. The unsettled cases replace localBytes with 4 of 10.
    const Json settled{{"peers", twoPeers(true)}, {"localBytes", 10}, {"globalBytes", 10}};
    // The base is taken by value, so each case changes its own copy; update replaces keys that are
    // already there.
    const auto with = [](Json base, Json more) {
        base.update(more);
        return base;
    };
    const QString unsynchronized = nas_file_manager::i18n::t().mine().unSynchronized();
    // Scanning wins over paused, and paused wins over unsettled. Cell and tooltip are checked
    // apart because they can differ: a settled waiting folder shows the waiting text but its
    // tooltip says "Synchronized". Pull errors show their number only when settled. The last case
    // has equal byte counts, yet stays unsynced for want of a second peer.
    const Case cases[] = {
        {"syncing", with(settled, {{"state", "syncing"}}), {Kind::syncRing, u"Synchronizing"_s}, u"Synchronizing"_s},
        {"scanning", with(settled, {{"state", "scanning"}, {"paused", true}}), {Kind::scanRing, u"Scanning"_s}, u"Scanning"_s},
        {"settled paused", with(settled, {{"state", "idle"}, {"paused", true}}), {Kind::paused, u"Paused"_s}, u"Paused"_s},
        {"settled waiting", with(settled, {{"state", "sync-waiting"}}), {Kind::text, u"Waiting for synchronization"_s},
         u"Synchronized"_s},
        {"settled preparing", with(settled, {{"state", "sync-preparing"}}), {Kind::text, u"Preparing for synchronization"_s},
         u"Synchronized"_s},
        {"settled missing path", with(settled, {{"state", "error"}, {"error", "folder path missing"}}),
         {Kind::text, u"Directory path does not exist"_s}, u"Directory path does not exist"_s},
        {"settled other error", with(settled, {{"state", "error"}, {"error", "disk gone"}}),
         {Kind::text, u"Stopped - Error occurred"_s}, u"Stopped - Error occurred"_s},
        {"settled pull errors", with(settled, {{"state", "idle"}, {"pullErrors", 3}}), {Kind::text, u"Incomplete 3"_s},
         u"Incomplete 3"_s},
        {"settled idle", with(settled, {{"state", "idle"}}), {Kind::complete, {}}, u"Synchronized"_s},
        {"unsettled idle", with(settled, {{"state", "idle"}, {"localBytes", 4}}), {Kind::unsynced, {}},
         unsynchronized},
        {"unsettled pull errors", with(settled, {{"state", "idle"}, {"localBytes", 4}, {"pullErrors", 3}}),
         {Kind::text, u"Incomplete"_s}, unsynchronized},
        {"unsettled paused", with(settled, {{"state", "idle"}, {"localBytes", 4}, {"paused", true}}),
         {Kind::paused, u"Paused"_s}, u"Paused"_s},
        {"unsettled waiting", with(settled, {{"state", "sync-waiting"}, {"localBytes", 4}}), {Kind::unsynced, {}},
         unsynchronized},
        {"unsettled preparing", with(settled, {{"state", "sync-preparing"}, {"localBytes", 4}}),
         {Kind::text, u"Preparing for synchronization"_s}, unsynchronized},
        {"unsettled error", with(settled, {{"state", "error"}, {"localBytes", 4}}), {Kind::text, u"Stopped - Error occurred"_s},
         unsynchronized},
        {"alone is never settled", Json{{"peers", Json::array({{{"deviceID", "SELF"}}})}, {"localBytes", 1}, {"globalBytes", 1}},
         {Kind::unsynced, {}}, unsynchronized},
    };
    for (const Case &c : cases) {
        const SdkVerySyncListItem folder = folderOf(c.folder);
        EXPECT_EQ(syncStatusCell(folder), c.cell) << c.name;
        EXPECT_EQ(syncStatusTooltip(folder), c.tooltip) << c.name;
    }
}

TEST_F(SyncRules, RateCellsShowOneDirectionAtATime)
{
    struct Case
    {
        const char *name;
        Json folder;
        // An empty optional means that the cell shows no rate at all, which differs from a rate of
        // zero.
        std::optional<QString> receive;
        std::optional<QString> send;
    };
    // The state picks the direction: a syncing folder never shows its 5000 outgoing bytes, and an
    // idle one ignores its 9 incoming. Units are steps of 1024, so 5000 / 1024 = 4.88.
    const Case cases[] = {
        {"syncing without incoming", {{"state", "syncing"}, {"totalIncoming", 0}, {"totalOutgoing", 5000}}, {}, {}},
        {"syncing", {{"state", "syncing"}, {"totalIncoming", 1024}}, u"1.00 KB/s"_s, {}},
        {"idle sending", {{"state", "idle"}, {"totalOutgoing", 5000}, {"totalIncoming", 9}}, {}, u"4.88 KB/s"_s},
        {"no counters", {{"state", "idle"}}, {}, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(syncReceiveRate(folderOf(c.folder)), c.receive) << c.name;
        EXPECT_EQ(syncSendRate(folderOf(c.folder)), c.send) << c.name;
    }
}

TEST_F(SyncRules, NamesCountsAndPercentages)
{
    // The innermost disk segment decides, and its number is shown plus one: disk1 inside disk0
    // gives "Disc 2". A path without such a segment gets no prefix.
    EXPECT_EQ(syncFolderName(u"/mnt/disk0/disk1/U1000/Work"_s), u"(Disc 2) Work"_s);
    EXPECT_EQ(syncFolderName(u"/mnt/disk0/U1000/Work"_s), u"(Disc 1) Work"_s);
    EXPECT_EQ(syncFolderName(u"/Photos"_s), u"Photos"_s);

    EXPECT_EQ(syncOtherDeviceCount(folderOf({{"peers", Json::array({{{"deviceID", "SELF"}}})}})), 0);
    // The NAS's own entry is left out even when it is flagged as connected.
    EXPECT_EQ(syncConnectedDeviceCount(folderOf({{"peers", Json::array({{{"deviceID", "SELF"}, {"connected", true}}})}})), 0);
    EXPECT_EQ(syncOtherDeviceCount(folderOf({{"peers", twoPeers(true)}})), 1);
    EXPECT_EQ(syncConnectedDeviceCount(folderOf({{"peers", twoPeers(true)}})), 1);
    EXPECT_EQ(syncConnectedDeviceCount(folderOf({{"peers", twoPeers(false)}})), 0);

    // Rounded to the nearest whole percent. In floating point 0.29 * 100 falls just below 29, so
    // cutting off the fraction would show 28%.
    const std::pair<double, QString> percentages[] = {{0.5, u"50%"_s}, {0.29, u"29%"_s}, {0.996, u"100%"_s}, {0.004, u"0%"_s}};
    for (const auto &[ratio, text] : percentages)
        EXPECT_EQ(syncPercentText(ratio), text) << ratio;
    // Plain division would make -1 of -1 a full 100%, so a total that is not positive has to be
    // caught first.
    EXPECT_EQ(syncProgressText(-1, -1), u"0%"_s);
    EXPECT_EQ(syncProgressText(5, 0), u"0%"_s) << "nothing to measure yet";
    EXPECT_EQ(syncProgressText(1, 4), u"25%"_s);

    // Everything up to and including the user's segment is dropped; a path without that segment
    // comes back unchanged.
    EXPECT_EQ(syncFolderSpacePath(u"/mnt/disk0/U1000/Photos/2024"_s, u"U1000"_s), u"/Photos/2024"_s);
    EXPECT_EQ(syncFolderSpacePath(u"/Photos"_s, u"U1000"_s), u"/Photos"_s);
}

TEST_F(SyncRules, ConnectionTexts)
{
    // Only some transports are named: relay and QUIC connections read just "Direct", and the
    // client or server ending does not show.
    const std::pair<QString, QString> kinds[] = {{u"relay-client"_s, u"Direct"_s}, {u"tcp-server"_s, u"Direct TCP"_s},
                                                 {u"quic-client"_s, u"Direct"_s}, {u"udp-client"_s, u"Direct UDP"_s},
                                                 {u"p2p"_s, u"Direct P2P"_s}};
    for (const auto &[type, name] : kinds)
        EXPECT_EQ(syncConnectionName(type), name) << type.toStdString();
    EXPECT_EQ(syncEncryptionName(u"TLS1.3-TLS_AES_128_GCM_SHA256"_s), u"AES128"_s);
    EXPECT_EQ(syncEncryptionName(u"TLS1.3-TLS_CHACHA20_POLY1305_SHA256"_s), u"Unknown"_s);
    // Times are converted to UTC and lose their fraction: 12:34:56 at +08:00 becomes 04:34:56,
    // whatever the time zone of the machine running the test.
    EXPECT_EQ(syncDateTime(u"2024-05-01T12:34:56.789+08:00"_s), u"2024-05-01 04:34:56"_s);
    EXPECT_EQ(syncDateTime(u"2024-05-01T08:04:09Z"_s), u"2024-05-01 08:04:09"_s);
}
