// The device controller against the fake device: the model flags, the
// network lists, the unit-setting bodies the device receives, and what the
// user sees when the device refuses.
#include "device_test_support.h"

#include "nas_core/utils/error_code.h"
#include "nas_pc/pages/device/device_sdk.h"
#include "nas_sdk/repository/user_repository.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using fixture::HttpResponse;

namespace {

// The defaulted equality compares all three flags at once, so a row fails when a wrong flag is set
// beside the right one, not just when the right one is missing.
struct Flags
{
    bool k7;
    bool orvin1;
    bool orvin1Pro;
    friend bool operator==(const Flags &, const Flags &) = default;
};

// The braces fill Flags by position, so the getters must stay in the order of its members. All are
// bool, and a swap would still compile.
Flags flagsOf(const DeviceSdk &sdk)
{
    return {sdk.isK7Model(), sdk.isOrvin1Model(), sdk.isOrvin1ProModel()};
}

// One controller runs through all rows, so each status load must also clear the flag that the row
// before it set: "Orvin 1" has to drop the K7 flag left by "Quelbar K7 Max". The match is
// case-sensitive ("k7" sets nothing), K7 is also found inside a longer name, and "Orvin 1 PRO"
// sets the pro flag without the plain Orvin 1 flag.
TEST(DeviceSdk, ModelFlagsFollowTheExactModelText)
{
    DeviceManagerEnvironment environment;
    DeviceSdk &sdk = environment.controller();
    const struct
    {
        QString model;
        Flags flags;
    } cases[] = {
        {u"K7"_s, {true, false, false}},
        {u"Quelbar K7 Max"_s, {true, false, false}},
        {u"Orvin 1"_s, {false, true, false}},
        {u"Orvin 1 PRO"_s, {false, false, true}},
        {u"orvin 1 pro"_s, {false, false, false}},
        {u"k7"_s, {false, false, false}},
        {QString(), {false, false, false}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.model.toStdString());
        environment.device().state().profile().model = row.model;
        await(sdk.getSystemStatus());
        EXPECT_EQ(flagsOf(sdk), row.flags);
        // ASSERT rather than EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(sdk.systemStatus().has_value());
        EXPECT_EQ(sdk.systemStatus()->nasModel, row.model);
    }

    // A failed status keeps the last flags and status.
    environment.device().state().profile().model = u"Orvin 1 PRO"_s;
    // The last row left an empty model with every flag false. Loading the pro model first gives
    // the failed call something to lose, so keeping the flags can be told apart from clearing
    // them.
    await(sdk.getSystemStatus());
    environment.answer("misc/getSystemStatus", HttpResponse::failure(u"MSG_NAS_CONNECTION_LOST"_s));
    await(sdk.getSystemStatus());
    EXPECT_EQ(flagsOf(sdk), (Flags{false, false, true}));
    EXPECT_EQ(sdk.systemStatus()->nasModel, u"Orvin 1 PRO"_s);
}

// The model decides which ports count: with eth0 and eth1 present, the K7 lists eth0 alone and the
// pro lists both, while a bond0 entry replaces the two ports by itself. Only the first row sends a
// wlan0 entry, yet every row expects "Home", so the later rows show that a reply without wireless
// data keeps the earlier network. The rows therefore depend on their order.
TEST(DeviceSdk, WiredListFollowsBondAndModelAndWirelessIsKept)
{
    DeviceManagerEnvironment environment;
    DeviceSdk &sdk = environment.controller();
    const Json eth0{{"ipv4_addr", "10.0.0.2"}, {"index", 1}, {"carrier", 1}};
    const Json eth1{{"ipv4_addr", ""}, {"index", 2}, {"carrier", 0}};
    const Json bond{{"ipv4_addr", "10.0.0.9"}, {"type", "bond"}, {"carrier", 1}};
    const Json wifi{{"ipv4_addr", "10.0.1.5"}, {"connection", "Home"}};
    const auto addresses = [&sdk] {
        QStringList list;
        for (const SdkNetworkWlan0 &entry : sdk.wiredNetworks())
            list.append(u"%1/%2"_s.arg(entry.index()).arg(entry.ipv4_addr()));
        return list;
    };
    const struct
    {
        const char *name;
        QString model;
        Json config;
        QStringList wired;
        QString wireless;
    } cases[] = {
        {"plain device", u"K7"_s, Json{{"eth0", eth0}, {"eth1", eth1}, {"wlan0", wifi}}, {u"1/10.0.0.2"_s}, u"Home"_s},
        {"pro device", u"Orvin 1 PRO"_s, Json{{"eth0", eth0}, {"eth1", eth1}}, {u"1/10.0.0.2"_s, u"2/"_s}, u"Home"_s},
        {"bonded pro device", u"Orvin 1 PRO"_s, Json{{"bond0", bond}, {"eth0", eth0}, {"eth1", eth1}},
         {u"-1/10.0.0.9"_s}, u"Home"_s},
        {"no interfaces", u"K7"_s, Json::object(), {u"-1/"_s}, u"Home"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        environment.device().state().profile().model = row.model;
        // The status is loaded before the network call so that the row's model is already in the
        // controller when the network reply is read.
        await(sdk.getSystemStatus());
        environment.answer("network/getNetworkConfig2", HttpResponse::success(row.config));
        await(sdk.getNetworkInfoInfo());
        EXPECT_EQ(addresses(), row.wired);
        ASSERT_TRUE(sdk.wirelessNetwork().has_value());
        EXPECT_EQ(sdk.wirelessNetwork()->connection(), row.wireless);
    }

    // A failed reply keeps both.
    environment.answer("network/getNetworkConfig2", HttpResponse::failure(u"MSG_NAS_CONNECTION_LOST"_s));
    await(sdk.getNetworkInfoInfo());
    // This is the entry that the "no interfaces" row left behind.
    EXPECT_EQ(addresses(), QStringList{u"-1/"_s});
}

// A switch sends the opposite of the value the controller holds, while disk sleep sends the value
// it is given, even when nothing changes. The rows build on each other: the fan starts at 1, so
// the first change sends 0 and the second sends 1.
TEST(DeviceSdk, UnitSettingsSendOneKeyDerivedFromTheStoredStatus)
{
    DeviceManagerEnvironment environment;
    DeviceSdk &sdk = environment.controller();
    // Waits until the controller's copy equals the device's status, then empties the log. Without
    // the wait the next switch could be derived from an old value, and without the clearing the
    // next row would also count this row's request.
    const auto settle = [&] {
        // The reload after a change is not awaited by the change.
        ASSERT_TRUE(processEventsUntil(
            [&] { return jsonDeepEquals(sdk.devInfo().toJson(), environment.device().content().unitStatus); }));
        environment.device().server().log().clear();
    };

    // Before any unit status has loaded both switches count as off.
    await(sdk.changedLight());
    // The device already has the light at 1, yet 1 is sent: the value is derived from the
    // controller's unloaded copy, where 0 turns into 1, and not from the device.
    EXPECT_EQ(environment.bodiesOf("misc/setUnitStatus"), QList<QByteArray>{R"({"light":1})"});
    settle();
    EXPECT_EQ(sdk.devInfo().light(), 1);

    // This changes the device behind the controller's back, so the status has to be loaded
    // explicitly before the rows can rely on it.
    environment.device().content().unitStatus = Json{{"light", 1}, {"fan_auto", 1}, {"disk_sleep", 60}};
    await(sdk.getUnitStatus());
    environment.device().server().log().clear();

    const struct
    {
        const char *name;
        // Held as a function so that the change starts when its row is reached and sees the status
        // left by the row before, not the one present while the table is built.
        std::function<QCoro::Task<>()> change;
        QByteArray body;
    } cases[] = {
        {"light on to off", [&] { return sdk.changedLight(); }, R"({"light":0})"},
        {"fan on to off", [&] { return sdk.changedFanAuto(); }, R"({"fan_auto":0})"},
        {"fan off to on", [&] { return sdk.changedFanAuto(); }, R"({"fan_auto":1})"},
        {"never sleep", [&] { return sdk.changedDiskSleep(DeviceSdk::kNeverSleep); }, R"({"disk_sleep":-1})"},
        {"the same again", [&] { return sdk.changedDiskSleep(DeviceSdk::kNeverSleep); }, R"({"disk_sleep":-1})"},
        {"automatic", [&] { return sdk.changedDiskSleep(DeviceSdk::kAutoSleep); }, R"({"disk_sleep":0})"},
        {"two hours", [&] { return sdk.changedDiskSleep(120); }, R"({"disk_sleep":120})"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        await(row.change());
        // Comparing the whole list also proves that one request was sent, with no other key in its
        // body.
        EXPECT_EQ(environment.bodiesOf("misc/setUnitStatus"), QList<QByteArray>{row.body});
        settle();
    }
    // The end of the chain: light went 1, 0; the fan 1, 0, 1; disk sleep 60, -1, -1, 0, 120.
    EXPECT_EQ(sdk.devInfo().light(), 0);
    EXPECT_EQ(sdk.devInfo().fanAuto(), 1);
    EXPECT_EQ(sdk.devInfo().diskSleep(), 120);
    EXPECT_TRUE(environment.takeToasts().isEmpty());

    // A failed unit-status load keeps the switches.
    environment.answer("misc/getUnitStatus", HttpResponse::failure(u"MSG_NAS_CONNECTION_LOST"_s));
    await(sdk.getUnitStatus());
    EXPECT_EQ(sdk.devInfo().diskSleep(), 120);
}

// The controller does not hold a member's changes back: both requests reach the device, which
// refuses them, and each refusal gives its own toast. Neither the controller's copy nor the
// device's status may move.
TEST(DeviceSdk, DeviceRefusesUnitChangesOfAMemberAndTheUserIsTold)
{
    DeviceManagerEnvironment environment(DeviceManagerEnvironment::Account::member);
    DeviceSdk &sdk = environment.controller();
    await(sdk.getUnitStatus());
    const SdkDevInfoList before = sdk.devInfo();

    await(sdk.changedLight());
    await(sdk.changedDiskSleep(60));
    // Gives any late reply or reload the chance to land, so that the checks below would notice a
    // change that arrives after the awaited call.
    drainEvents();

    EXPECT_EQ(environment.bodiesOf("misc/setUnitStatus").size(), 2);
    EXPECT_EQ(environment.takeToasts(), (QStringList{u"Have no authority"_s, u"Have no authority"_s}));
    EXPECT_EQ(sdk.devInfo(), before);
    EXPECT_EQ(environment.device().content().unitStatus["light"], 1);

    EXPECT_FALSE(await(sdk.shutdown()));
    EXPECT_FALSE(await(sdk.restart()));
    EXPECT_EQ(environment.takeToasts(), (QStringList{u"Have no authority"_s, u"Have no authority"_s}));
    // Drained before the sign-in check, because a sign-out might follow only after the call has
    // returned.
    drainEvents();
    EXPECT_TRUE(environment.repository().isLogin());
}

// Each injected failure covers a single reply, so the second restart and shutdown reach the fake
// device and succeed. Of the four calls only the successful shutdown ends the sign-in; a restart
// keeps it.
TEST(DeviceSdk, FailedShutdownOrRestartStaysSignedIn)
{
    DeviceManagerEnvironment environment;
    DeviceSdk &sdk = environment.controller();
    const QString cannotConnect = u"Unable to connect to the device, please check if the device is running properly."_s;

    // The two failures carry different codes on purpose: the lost connection must show the fixed
    // sentence above, the other code the text that ErrorExtension gives for it.
    environment.answer("misc/nasReboot", HttpResponse::failure(u"MSG_NAS_CONNECTION_LOST"_s));
    EXPECT_FALSE(await(sdk.restart()));
    environment.answer("misc/nasShutdown", HttpResponse::failure(u"MSG_SYSTEM_STATUS_ERROR"_s));
    EXPECT_FALSE(await(sdk.shutdown()));
    drainEvents();
    EXPECT_EQ(environment.takeToasts(),
              (QStringList{cannotConnect, nas_core::ErrorExtension::getErrorCode(u"MSG_SYSTEM_STATUS_ERROR")}));
    EXPECT_TRUE(environment.repository().isLogin());

    EXPECT_TRUE(await(sdk.restart()));
    EXPECT_EQ(environment.takeToasts(), QStringList{u"Restart successfully"_s});
    EXPECT_TRUE(environment.repository().isLogin());

    EXPECT_TRUE(await(sdk.shutdown()));
    EXPECT_EQ(environment.takeToasts(), QStringList{u"Shutdown successful"_s});
    // The sign-out is waited for, since it need not be complete when the shutdown call returns.
    EXPECT_TRUE(processEventsUntil([&] { return !environment.repository().isLogin(); }));
}

TEST(DeviceSdk, FailedLoadsKeepValuesButTheHardwareListEmpties)
{
    DeviceManagerEnvironment environment;
    DeviceSdk &sdk = environment.controller();
    // Both loads succeed once first, so that there are three hardware entries to lose and an idle
    // value of 87.5 to keep.
    await(sdk.getHardwareInfo());
    EXPECT_EQ(sdk.hardwareInfo().info().size(), 3);
    await(sdk.getPerformanceParameters());
    EXPECT_DOUBLE_EQ(sdk.performanceParameters().cpu_percent_idle(), 87.5);

    environment.answer("misc/getHardwareInfo", HttpResponse::failure(u"MSG_NAS_CONNECTION_LOST"_s));
    environment.answer("misc/getPerformanceParameters", HttpResponse::failure(u"MSG_NAS_CONNECTION_LOST"_s));
    await(sdk.getHardwareInfo());
    QList<bool> loadingSeen;
    // Connected after the hardware call, so the list records the performance load alone.
    QObject::connect(&sdk.loading, &ObservableSignals::changed, &environment.window(),
                     [&] { loadingSeen.append(sdk.loading()); });
    await(sdk.getPerformanceParameters());

    EXPECT_TRUE(sdk.hardwareInfo().info().isEmpty());
    EXPECT_DOUBLE_EQ(sdk.performanceParameters().cpu_percent_idle(), 87.5);
    // The flag must fall back to false after a failed load too, or the page would stay in its
    // loading state.
    EXPECT_EQ(loadingSeen, (QList<bool>{true, false}));
}

} // namespace
