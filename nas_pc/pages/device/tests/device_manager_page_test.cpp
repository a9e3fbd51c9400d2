// The device manager page under the offscreen platform against the fake
// device: the four tabs switched by the tab bar, what each shows, the unit
// switches and the sleep menu, and a refused power-off.
#include "close_while_loading.h"
#include "device_test_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/image/avatar_image.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/tests/picture_bytes.h"
#include "nas_core/tests/tool_tip_support.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/circular_percent_indicator.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/device/device_info_widget.h"
#include "nas_pc/pages/device/device_manager_page.h"
#include "nas_pc/pages/device/device_sdk.h"
#include "nas_pc/pages/device/hardware_network_widget.h"
#include "nas_pc/pages/device/hardware_setting_widget.h"
#include "nas_pc/pages/device/storage_manager_widget.h"
#include "nas_core/notification/eventbus.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/repository/user_repository.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;
using fixture::HttpResponse;

namespace {

// Bob has used nothing, so he gets no slice: the chart shows the owner, Amy and the remaining
// space.
const Json kMembers = Json::array({
    Json{{"nick_name", "owner"}, {"used_mbytes", 2048}, {"is_admin", true}},
    Json{{"nick_name", "Bob"}, {"used_mbytes", 0}, {"is_admin", false}},
    Json{{"nick_name", "Amy"}, {"used_mbytes", 512}, {"is_admin", false}},
});

// Clicks the middle of the tab in the bar, so the switch goes the way a user's click does. The
// page has to be laid out by then.
void tapTab(DeviceManagerPage &page, int index)
{
    QTest::mouseClick(page.tabBar(), Qt::LeftButton, {}, page.tabBar()->tabRect(index).center());
}

// Null when the current tab holds a view of another type, which the test of the Pro device relies
// on.
template<class View>
View *shownView(DeviceManagerPage &page)
{
    return qobject_cast<View *>(page.tabViews()->currentWidget());
}

// Tests that need the requests of one step clear the server's log before it.
int requestsOf(const DeviceManagerEnvironment &environment, const char *call)
{
    return int(environment.bodiesOf(call).size());
}

class DeviceManagerPageTest : public testing::Test
{
protected:
    // The page becomes a child of the environment's window, which deletes it; `page` is a plain
    // pointer that owns nothing.
    DeviceManagerPage &openPage()
    {
        page = new DeviceManagerPage(&environment.window());
        page->resize(1200, 860);
        environment.window().show();
        page->show();
        return *page;
    }

    DeviceManagerEnvironment environment;
    DeviceManagerPage *page = nullptr;
};

// One page goes through the four tabs in order and back to the first, so the pointer `info` taken
// at the start can show at the end that the view was kept and not built anew.
TEST_F(DeviceManagerPageTest, FourTabsShowWhatTheDeviceReportsAndKeepTheirState)
{
    // Set before the page is opened, because opening it already asks for the members.
    environment.answer("user/getUserList", HttpResponse::success(kMembers), 10);
    DeviceManagerPage &shown = openPage();
    DeviceSdk &sdk = *shown.controller();

    // Device information.
    auto *info = shownView<DeviceInfoWidget>(shown);
    ASSERT_NE(info, nullptr);
    // The labels, the gauges and the chart rest on separate replies, so the wait covers the
    // loading flag, the system status and the three members together.
    ASSERT_TRUE(processEventsUntil([&] {
        return !sdk.loading() && sdk.systemStatus().has_value() && sdk.userRepository().userList().size() == 3;
    }));
    EXPECT_EQ(info->modelLabel()->text(), u"K7"_s);
    EXPECT_EQ(info->serialValue()->text(), u"SN: FAKENAS0001"_s);
    EXPECT_EQ(info->diskStatusValue()->text(), u"Hard disk status: Normal"_s);
    EXPECT_FALSE(info->uptimeValue()->text().endsWith(u": "_s));
    ASSERT_EQ(info->chart()->slices().size(), 3);
    // Sizes step up at 1024: 2048 MB reads 2.00GB, while Amy's 512 stays in MB.
    EXPECT_EQ(info->chart()->slices()[0].label, u"owner:\n2.00GB"_s);
    EXPECT_EQ(info->chart()->slices()[1].label, u"Amy:\n512MB"_s);
    EXPECT_EQ(info->chart()->slices()[2].category, u"Residual space"_s);
    EXPECT_FALSE(info->chart()->isHidden());
    EXPECT_EQ(info->chart()->explodedIndex(), 1);
    // Index 1 is the chart's starting state. The first tap on slice 0 moves the pull to it, and
    // the second, on the same slice, puts it back and leaves -1.
    QTest::mouseClick(info->chart(), Qt::LeftButton, {}, info->chart()->pointInSlice(0).toPoint());
    EXPECT_EQ(info->chart()->explodedIndex(), 0);
    QTest::mouseClick(info->chart(), Qt::LeftButton, {}, info->chart()->pointInSlice(0).toPoint());
    EXPECT_EQ(info->chart()->explodedIndex(), -1);
    ASSERT_EQ(info->gauges().size(), 5);
    EXPECT_DOUBLE_EQ(info->gauges()[0]->percent(), 0.125);
    EXPECT_DOUBLE_EQ(info->gauges()[1]->percent(), 0.045);

    // Hardware and network.
    tapTab(shown, DeviceManagerPage::kHardwareNetworkTab);
    EXPECT_EQ(shown.selectedTab(), DeviceManagerPage::kHardwareNetworkTab);
    auto *hardware = shownView<HardwareNetworkWidget>(shown);
    ASSERT_NE(hardware, nullptr);
    // The hardware lines, the disks and the wireless network arrive separately, and the checks
    // below read from them, so all are awaited.
    ASSERT_TRUE(processEventsUntil([&] {
        return hardware->hardwareGrid()->count() == 3 && hardware->diskGrid()->count() == 2
               && sdk.wirelessNetwork().has_value();
    }));
    EXPECT_EQ(qobject_cast<QLabel *>(hardware->hardwareGrid()->itemAt(0)->widget())->text(), u"CPU: 4 cores"_s);
    EXPECT_EQ(hardware->networkRow()->findChildren<QWidget *>(u"wiredNetwork"_s).size(), 1);
    EXPECT_EQ(hardware->networkRow()->findChildren<QWidget *>(u"wirelessNetwork"_s).size(), 1);

    // Storage.
    tapTab(shown, DeviceManagerPage::kStorageTab);
    auto *storage = shownView<StorageManagerWidget>(shown);
    ASSERT_NE(storage, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return storage->diskGrid()->count() == 2; }));
    EXPECT_EQ(storage->stateValue()->text(), u"Normal"_s);
    EXPECT_TRUE(storage->slotsLine()->text().endsWith(u"Available disk slots：2  |  Used disk slots：2"_s));

    // Hardware settings: the switches follow the device's answer.
    tapTab(shown, DeviceManagerPage::kHardwareSettingTab);
    auto *settings = shownView<HardwareSettingWidget>(shown);
    ASSERT_NE(settings, nullptr);
    // The light's value of 1 marks the device's answer as arrived; before that the switches would
    // show their initial state.
    ASSERT_TRUE(processEventsUntil([&] { return sdk.devInfo().light() == 1; }));
    EXPECT_TRUE(settings->lightSwitch()->isChecked());
    EXPECT_FALSE(settings->fanSwitch()->isChecked());
    EXPECT_EQ(settings->sleepButton()->text(), u"30 minutes"_s);
    EXPECT_EQ(settings->sleepCaption()->text(), u"Disk Smart Sleep"_s);

    // Emptied so that the list of bodies compared below holds just what the click sends.
    environment.device().server().log().clear();
    QTest::mouseClick(settings->lightSwitch(), Qt::LeftButton);
    EXPECT_TRUE(settings->lightSwitch()->isChecked()); // until the device says otherwise
    ASSERT_TRUE(processEventsUntil([&] { return !settings->lightSwitch()->isChecked(); }));
    // One request with the light alone: the fan's setting is not sent along.
    EXPECT_EQ(environment.bodiesOf("misc/setUnitStatus"), QList<QByteArray>{R"({"light":0})"});

    settings->sleepButton()->click();
    QWidget *menu = DialogHost::of(settings)->content(u"diskSleepMenu"_s);
    ASSERT_NE(menu, nullptr);
    // The entries are taken by position, so the count is checked first; the fourth is the one that
    // sets the sleep time to -1.
    const auto entries = menu->findChildren<QPushButton *>();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[3]->text(), u"Never sleep"_s);
    entries[3]->click();
    ASSERT_TRUE(processEventsUntil([&] { return sdk.devInfo().diskSleep() == -1; }));
    // The device's new value can be there before the menu has finished closing, so the remaining
    // events run before the open menus are counted.
    drainEvents();
    EXPECT_EQ(DialogHost::of(settings)->openCount(u"diskSleepMenu"_s), 0);
    EXPECT_EQ(settings->sleepCaption()->text(), u"Disk Never Sleep"_s);
    EXPECT_EQ(settings->sleepButton()->text(), u"Never sleep"_s);

    // Back to the first tab: what it loaded stays, nothing is asked again.
    environment.device().server().log().clear();
    tapTab(shown, DeviceManagerPage::kInfoTab);
    drainEvents();
    // The same pointer as at the start means the view was kept while the other tabs were shown.
    EXPECT_EQ(shownView<DeviceInfoWidget>(shown), info);
    EXPECT_EQ(requestsOf(environment, "misc/getSystemStatus"), 0);
    EXPECT_EQ(requestsOf(environment, "misc/getPerformanceParameters"), 0);
    EXPECT_EQ(info->modelLabel()->text(), u"K7"_s);
}

// Users of the fake device with the space their files take, until the end of the test.
class UsersWithSpace
{
public:
    // Notes what each phone number had before and then adds the new record. The old record is
    // copied, since the pointer leads into the state that addUser changes. A phone number may
    // appear once in the list: a second entry would note the first one's addition as the earlier
    // record.
    UsersWithSpace(fixture::DeviceState &state, const QList<fixture::DeviceUser> &users)
        : m_state(state)
    {
        for (const fixture::DeviceUser &user : users) {
            const fixture::DeviceUser *before = state.user(user.phone);
            m_before.append({user.phone, before ? std::optional(*before) : std::nullopt});
            state.addUser(user);
        }
    }
    ~UsersWithSpace()
    {
        // A user who was there gets the old record back; one who was not is removed, which is what
        // the empty optional stands for.
        for (const auto &[phone, before] : m_before) {
            if (before)
                m_state.addUser(*before);
            else
                m_state.removeUser(phone);
        }
    }

private:
    // A reference, so the state has to outlive this object; as a local of a test it goes before
    // the fixture's environment.
    fixture::DeviceState &m_state;
    QList<std::pair<QString, std::optional<fixture::DeviceUser>>> m_before;
};

// The same sizes are read from the chart, the lines beside it and the storage tab, so a rounding
// or unit that differed between them would show.
TEST_F(DeviceManagerPageTest, ThePieTheLinesAndTheStorageTabShowTheSameFigures)
{
    fixture::DeviceState &state = environment.device().state();
    // A copy of the existing record with just the space changed, so the owner stays the same user
    // to the device. The user has to exist, as the pointer is followed unchecked.
    fixture::DeviceUser owner = *state.user(ownerPhone);
    owner.usedMbytes = 204'800;
    fixture::DeviceUser bob{u"13900000009"_s, u"U1009"_s, QString(), false, u"Bob"_s};
    bob.usedMbytes = 52'000;
    const UsersWithSpace users(state, {owner, bob});
    // In units of 1024 the total of 3,815,447 MB reads 3.64TB and the free 3,500,000 MB reads
    // 3.34TB.
    state.profile().diskSizeMb = 3'815'447;
    state.profile().diskFreeMb = 3'500'000;
    // Has to come after the changes above, or the session would hold the owner's record without
    // the new space.
    ConnectedSdk::instance().signIn(); // the owner's record with its space

    DeviceManagerPage &shown = openPage();
    auto *info = shownView<DeviceInfoWidget>(shown);
    ASSERT_NE(info, nullptr);
    // The members as this device lists them, not as an earlier test left them.
    ASSERT_TRUE(processEventsUntil([&] {
        const QList<SdkUserMemberInfo> members = environment.repository().userList();
        return std::any_of(members.cbegin(), members.cend(), [&](const auto &member) { return member.phone() == bob.phone; });
    }));
    // A reference to the chart's own list, not a copy. No events run between here and the last
    // check on it, so the list cannot change in between.
    const QList<SalesData> &slices = info->chart()->slices();
    ASSERT_EQ(slices.size(), 3);
    EXPECT_EQ(slices[0].label, u"owner:\n200.00GB"_s);
    EXPECT_EQ(slices[0].megabytes, 204'800);
    // 52,000 / 1024 is 50.78.
    EXPECT_EQ(slices[1].label, u"Bob:\n50.78GB"_s);
    EXPECT_EQ(slices[1].megabytes, 52'000);
    EXPECT_EQ(slices[2].label, u"Residual space:\n3.34TB"_s);
    EXPECT_EQ(slices[2].megabytes, 3'500'000);
    EXPECT_EQ(info->usageLine()->text(), u"Usage：2024-06-01 03:00:00"_s);
    EXPECT_EQ(info->freeLine()->text(), u"Disk remaining capacity: 3.34TB"_s);
    EXPECT_EQ(info->totalLine()->text(), u"Total: 3.64TB"_s);

    tapTab(shown, DeviceManagerPage::kStorageTab);
    auto *storage = shownView<StorageManagerWidget>(shown);
    ASSERT_NE(storage, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return storage->diskGrid()->count() == 2; }));
    // Occupied is the total less the free space, 315,447 MB or 308.05GB, and not the sum of the
    // two members, which is 256,800 MB.
    EXPECT_EQ(storage->capacityLine()->text(),
              u"Disk remaining capacity: 3.34TB    Total: 3.64TB  |  Occupied: 308.05GB"_s);
    // Each disk card 2.3 times wider than high, once laid out.
    const auto cardsKeepTheirRatio = [&] {
        // A card 460 wide has to be 200 high. An empty grid would pass, but the wait above has
        // made sure of two cards.
        for (int i = 0; i < storage->diskGrid()->count(); ++i) {
            const QWidget *card = storage->diskGrid()->itemAt(i)->widget();
            if (card->height() != qRound(card->width() / 2.3))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(processEventsUntil(cardsKeepTheirRatio, std::chrono::seconds(2)))
        << "first card " << storage->diskGrid()->itemAt(0)->widget()->height() << " high";
}

TEST_F(DeviceManagerPageTest, ProDeviceLoadedBeforehandHasNoHardwareSettingsTab)
{
    // Set before the controller is asked for, so that its first load already reports this model.
    environment.device().state().profile().model = u"Orvin 1 PRO"_s;
    DeviceSdk &sdk = environment.controller();
    ASSERT_TRUE(processEventsUntil([&] { return sdk.isOrvin1ProModel(); }));

    DeviceManagerPage &shown = openPage();
    // The page takes over the controller that has already loaded, so it knows the model while it
    // builds its tabs.
    EXPECT_EQ(shown.controller(), &sdk);
    // The tab loses its title but keeps its place, so the other tab constants stay valid.
    // Selecting its index shows a view that is not the settings.
    EXPECT_TRUE(shown.tabBar()->tabText(DeviceManagerPage::kHardwareSettingTab).isEmpty());
    EXPECT_EQ(shown.tabBar()->tabText(DeviceManagerPage::kStorageTab), u"Storage manager"_s);
    tapTab(shown, DeviceManagerPage::kHardwareSettingTab);
    EXPECT_EQ(shownView<HardwareSettingWidget>(shown), nullptr);
    EXPECT_EQ(shown.tabViews()->currentIndex(), DeviceManagerPage::kHardwareSettingTab);

    tapTab(shown, DeviceManagerPage::kStorageTab);
    auto *storage = shownView<StorageManagerWidget>(shown);
    ASSERT_TRUE(processEventsUntil([&] { return storage->diskGrid()->count() == 2; }));
    // The ordinary device of the tests above shows 2 here, so the number depends on the model.
    EXPECT_TRUE(storage->slotsLine()->text().contains(u"Available disk slots：4"_s));

    // A narrow page lays the storage tab out in its width instead of scrolling sideways.
    shown.resize(860, 860);
    // The new width reaches the tab's layout through events, so they run before the scrolling is
    // checked.
    drainEvents();
    EXPECT_FALSE(shown.scrollsSideways());
}

TEST_F(DeviceManagerPageTest, RefusedPowerOffIsReportedAndTheUserStaysSignedIn)
{
    DeviceManagerPage &shown = openPage();
    auto *info = shownView<DeviceInfoWidget>(shown);
    // Set before the click; the refusal has to be in place when the confirmed request goes out.
    environment.answer("misc/nasShutdown", HttpResponse::failure(u"MSG_PERMISSION_ERR"_s));

    info->powerOffButton()->click();
    DialogHost *host = DialogHost::of(info);
    ASSERT_TRUE(processEventsUntil([&] { return host->openCount(u"normalDialog"_s) == 1; }));
    // Dismissing the dialog with true stands for the user's confirmation, and false, further down,
    // for declining.
    host->dismiss(u"normalDialog"_s, QVariant(true));
    ASSERT_TRUE(processEventsUntil([&] { return requestsOf(environment, "misc/nasShutdown") == 1; }));
    // The request is logged before its refusal has been handled, so the toast needs a wait of its
    // own.
    ASSERT_TRUE(processEventsUntil([&] { return host->toasts().current().has_value(); }));
    EXPECT_EQ(environment.takeToasts(), QStringList{u"Have no authority"_s});
    EXPECT_TRUE(environment.repository().isLogin());
    EXPECT_TRUE(shown.isVisible());

    // Declining the question sends nothing.
    info->restartButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return host->openCount(u"normalDialog"_s) == 1; }));
    host->dismiss(u"normalDialog"_s, QVariant(false));
    // There is no event to wait for when nothing should happen, so what is pending runs first and
    // the count is taken after it.
    drainEvents();
    EXPECT_EQ(requestsOf(environment, "misc/nasReboot"), 0);
}

// What a text of rich-text labels reads as, blanks run together.
QString plainText(const QLabel *label)
{
    // The document drops the tags, and simplified() turns line breaks and runs of blanks into one,
    // so a row with its link reads as "value Copy".
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText().simplified();
}

// The texts of each interface block and disk cell, in order.
QList<QStringList> blockTexts(const QWidget *parent, const QString &name)
{
    // Comparing whole lists checks the number and the order of the rows as well as their words.
    QList<QStringList> blocks;
    for (const QWidget *block : parent->findChildren<QWidget *>(name)) {
        QStringList texts;
        for (const QLabel *label : block->findChildren<QLabel *>())
            texts.append(plainText(label));
        blocks.append(texts);
    }
    return blocks;
}

// The interfaces as the device reports them, each network-mode switch
// reloading them; the disks with the internal storage and a warning.
TEST_F(DeviceManagerPageTest, InterfacesAndDisksShowAsTheDeviceReportsThem)
{
    // Slot -1 is shown as the internal storage, with its disk type in place of the model; slot 2
    // shows its model. Status 0 reads Normal and 3 reads Warning.
    const Json disks{{"validDiskL", Json::array({
                                        Json{{"slot", -1}, {"status", 0}, {"model", "M-1"}, {"disk_type", "SSD"}, {"serial", "S-1"}},
                                        Json{{"slot", 2}, {"status", 3}, {"model", "WD40"}, {"disk_type", "HDD"}, {"serial", "S-2"}},
                                    })},
                     {"newDiskL", Json::array()}};
    environment.answer("disk/getDiskList", HttpResponse::success(disks), 10);
    // Adds the mask and the MAC address the cases share. The record is taken by value, so the
    // caller's stays as it was.
    const auto port = [](Json record) {
        record.update(Json{{"ipv4_mask", "255.0.0.0"}, {"mac_addr", "02:00:00:00:00:01"}});
        return record;
    };
    struct Case
    {
        const char *name;
        Json config;
        QList<QStringList> wired;
    };
    // With its link up a bond is titled Bond6 and lists its addresses. Without the link it falls
    // back to a port title with the index, and its address is left out although the device sends
    // one. A port without an index gets a title without a number, and an empty DNS list leaves a
    // row with just the link.
    const std::vector<Case> cases = {
        {"a bond with its link up",
         Json{{"bond0", port({{"type", "bond"}, {"index", 0}, {"carrier", 1}, {"ipv4_addr", "10.0.0.5"}, {"dnsL", {"1.1.1.1"}}})}},
         {{u"Bond6"_s, u"IPv4 address：10.0.0.5 Copy"_s, u"Subnet mask：255.0.0.0 Copy"_s,
           u"MAC address：02:00:00:00:00:01 Copy"_s, u"DNS: 1.1.1.1 Copy"_s}}},
        {"a bond without its link",
         Json{{"bond0", port({{"type", "bond"}, {"index", 0}, {"carrier", 0}, {"ipv4_addr", "10.0.0.5"}})}},
         {{u"Network port 0"_s, u"Not connected"_s}}},
        {"a port without an index or DNS",
         Json{{"eth0", port({{"type", "ether"}, {"carrier", 1}, {"ipv4_addr", "10.0.0.6"}, {"dnsL", Json::array()}})}},
         {{u"Network port"_s, u"IPv4 address：10.0.0.6 Copy"_s, u"Subnet mask：255.0.0.0 Copy"_s,
           u"MAC address：02:00:00:00:00:01 Copy"_s, u"DNS: Copy"_s}}},
    };

    // Emptied before the page opens, so that a logged network request can only be this page's own.
    environment.device().server().log().clear();
    DeviceManagerPage &shown = openPage();
    tapTab(shown, DeviceManagerPage::kHardwareNetworkTab);
    auto *hardware = shownView<HardwareNetworkWidget>(shown);
    ASSERT_NE(hardware, nullptr);
    // The tab's own first load has been answered before the answers below are set.
    ASSERT_TRUE(processEventsUntil([&] {
        return hardware->diskGrid()->count() == 2 && requestsOf(environment, "network/getNetworkConfig2") >= 1;
    }));
    const QList<QStringList> expectedDisks = {
        {u"Internal storage:"_s, u"Status: Normal"_s, u"Product model: SSD"_s, u"SN: S-1"_s},
        {u"Disk 2:"_s, u"Status: Warning"_s, u"Product model: WD40"_s, u"SN: S-2"_s},
    };
    // Goes by position, so the cards have to stand in the order in which the device lists the
    // disks.
    for (int i = 0; i < 2; ++i) {
        QStringList texts;
        for (const QLabel *label : hardware->diskGrid()->itemAt(i)->widget()->findChildren<QLabel *>())
            texts.append(plainText(label));
        EXPECT_EQ(texts, expectedDisks[i]);
    }

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The answer has to be in place before the event, since the event is what makes the tab
        // ask again.
        environment.answer("network/getNetworkConfig2", HttpResponse::success(c.config));
        NasEventBus::fire(SwitchNetworkModeEvent{});
        // The wait itself compares the texts, as the old block stays until the reply is handled. A
        // case that fails prints its first block, or nothing if there is none, and the next case
        // still runs.
        EXPECT_TRUE(processEventsUntil([&] { return blockTexts(hardware->networkRow(), u"wiredNetwork"_s) == c.wired; }))
            << blockTexts(hardware->networkRow(), u"wiredNetwork"_s).value(0).join(u" | "_s).toStdString();
    }
}

// An address row copies its value only by its "Copy" link, and only the link
// shows the pointing hand.
TEST_F(DeviceManagerPageTest, AddressRowsCopyByTheirLinkOnly)
{
    DeviceManagerPage &shown = openPage();
    tapTab(shown, DeviceManagerPage::kHardwareNetworkTab);
    auto *hardware = shownView<HardwareNetworkWidget>(shown);
    ASSERT_NE(hardware, nullptr);
    QWidget *wired = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        // Looked up anew on each round, because a reload may replace the block. Five labels mean
        // the title and the IPv4, mask, MAC and DNS rows, so index 1 below is the IPv4 row.
        wired = hardware->networkRow()->findChild<QWidget *>(u"wiredNetwork"_s);
        return wired && wired->findChildren<QLabel *>().size() == 5;
    }));
    drainEvents();
    QLabel *ipv4 = wired->findChildren<QLabel *>()[1];
    ASSERT_TRUE(ipv4->text().contains(u"127.0.0.2"_s));
    QWidget *window = ipv4->window();
    // In window coordinates, so that the pointer and the clicks go to whichever widget lies on top
    // at that point, as they would for a user.
    const auto pointAt = [&](int x) { return ipv4->mapTo(window, QPoint(x, ipv4->height() / 2)); };
    // The move comes first because the cursor can change with the position inside the label; the
    // shape is read afterwards from the widget under the point.
    const auto cursorAt = [&](int x) {
        QTest::mouseMove(window, pointAt(x));
        return window->childAt(pointAt(x))->cursor().shape();
    };
    // Emptied so that text left by something else cannot pass for a copied value.
    QGuiApplication::clipboard()->clear();

    // Over the label and its value: a plain pointer, and a click copies nothing.
    EXPECT_NE(cursorAt(2), Qt::PointingHandCursor);
    QTest::mouseClick(window->childAt(pointAt(2)), Qt::LeftButton, {}, ipv4->mapFrom(window, pointAt(2)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());

    // The link at the end of the line: the pointing hand, and a click copies the value.
    int link = ipv4->width() - 1;
    // Walks left from the right end, pixel by pixel, to the first point with the hand. If there is
    // none it stops at 0 and the check below fails; a result above 2 also keeps the link apart
    // from the point tried before.
    while (link > 0 && cursorAt(link) != Qt::PointingHandCursor)
        --link;
    ASSERT_GT(link, 2);
    QTest::mouseClick(window->childAt(pointAt(link)), Qt::LeftButton, {}, ipv4->mapFrom(window, pointAt(link)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"127.0.0.2"_s);
    EXPECT_EQ(environment.takeToasts(), QStringList{u"Copy successfully"_s});
}

// The warning about the power opens above the power-off tile, 400 wide, and
// goes when the pointer leaves the tile.
TEST_F(DeviceManagerPageTest, PowerOffWarningOpensAboveItsTile)
{
    DeviceManagerPage &shown = openPage();
    QWidget *tile = shownView<DeviceInfoWidget>(shown)->powerOffButton();
    // The tile needs its final place before the pointer is put on it.
    drainEvents();
    restPointerOn(tile);
    QLabel *tip = shownToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), u"【Important】 After shutdown, disconnect power and wait 1 minute before reconnecting to "
                           "ensure proper startup"_s);
    EXPECT_EQ(tip->width(), 400);
    // The tip's geometry is in screen coordinates, so the tile's top edge is mapped to them before
    // the two are compared.
    EXPECT_LE(tip->geometry().bottom(), tile->mapToGlobal(QPoint(0, 0)).y());

    QEvent leave(QEvent::Leave);
    // The event is delivered before sendEvent returns, so the tip has to be gone at once, without
    // a wait.
    QApplication::sendEvent(tile, &leave);
    EXPECT_EQ(shownToolTip(), nullptr);
}

TEST_F(DeviceManagerPageTest, ClearCacheEmptiesTheImageCacheOnceConfirmed)
{
    environment.device().state().setPhoto(ownerPhone, pngBytes(QSize(40, 40), Qt::red));
    ImageCache &cache = ImageCache::instance();
    // The cache is one instance for the whole process, so it is emptied first; otherwise the first
    // load might not reach the device.
    await(cache.clear());
    const UserRepository &session = environment.repository();
    const ImageRequest avatar{QUrl(session.getUserLogoUri()), userLogoCacheKey(session), QSize(40, 40)};
    QObject view;
    int loads = 0;
    // Returns the cache's request number, which is 0 when the picture came from memory, and counts
    // each picture that arrives, from memory too. The same request is used each time, so all loads
    // share one cache entry.
    const auto load = [&] { return cache.request(avatar, &view, [&](const QImage &image) { loads += image.isNull() ? 0 : 1; }); };
    load();
    ASSERT_TRUE(processEventsUntil([&] { return loads == 1; }));
    EXPECT_EQ(load(), 0u) << "from memory";

    auto *info = shownView<DeviceInfoWidget>(openPage());
    info->clearCacheButton()->click();
    DialogHost *host = DialogHost::of(info);
    ASSERT_TRUE(processEventsUntil([&] { return host->openCount(u"normalDialog"_s) == 1; }));
    host->dismiss(u"normalDialog"_s, QVariant(true));
    ASSERT_TRUE(processEventsUntil([&] { return host->toasts().current().has_value(); }));
    EXPECT_EQ(environment.takeToasts(), QStringList{u"Cache clearing succeeded"_s});

    // Neither memory nor disk has it now: it comes from the device again.
    EXPECT_NE(load(), 0u);
    // Three pictures in all: the first from the device, the second from memory and this one from
    // the device again. The log therefore holds two requests for the photo.
    ASSERT_TRUE(processEventsUntil([&] { return loads == 3; }));
    EXPECT_EQ(environment.device().server().log().withPath(u"/user/photo/U1000.png"_s).size(), 2);
    // The owner's picture is emptied again so that it does not outlast the test.
    environment.device().state().setPhoto(ownerPhone, {});
}

// Built before the SDK has started, in a process of its own so that no earlier
// test has started it: the page shows an error instead of its tabs.
// The device manager closed by the mouse's back button or by Esc on each of
// its tabs while what the tab asked of the device on opening is on its way:
// the page goes, the late answers touch nothing of it, and no loading
// indicator is left to hold the next back action.
class DeviceManagerClosedWhileLoading : public DeviceManagerPageTest, public testing::WithParamInterface<CloseWhen>
{
};

TEST_P(DeviceManagerClosedWhileLoading, LeavesNothingForTheRepliesToTouch)
{
    // The device manager is a child route of home, so going back from it has home to return to.
    RouteTable table;
    table.add(RouteEntry{u"/home"_s, [](const RouteSettings &) { return new QWidget; }, {}, {},
                         {RouteEntry{u"/deviceManager"_s, [](const RouteSettings &) { return new DeviceManagerPage; }}}});
    QWidget &window = environment.window();
    auto *layout = new QVBoxLayout(&window);
    auto *navigator = new Navigator(table, Locator::instance());
    layout->addWidget(navigator);
    // The window's dialog host gets the step back as a callback, which pops the page on top.
    DialogHost::of(&window)->setPageBack([navigator] { navigator->pop(); });
    navigator->openInitial(u"/home"_s);
    window.show();
    window.activateWindow();
    // The Esc key goes to the focused widget, and there is none to rely on until the window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QStringList calls{u"/hollvue/misc/getSystemStatus"_s, u"/hollvue/misc/getPerformanceParameters"_s,
                            u"/hollvue/misc/getHardwareInfo"_s,  u"/hollvue/misc/getUnitStatus"_s,
                            u"/hollvue/user/getUserList"_s,      u"/hollvue/network/getNetworkConfig2"_s,
                            u"/hollvue/disk/getDiskList"_s};
    struct BackWay
    {
        const char *name;
        std::function<void()> goBack;
    };
    const BackWay ways[] = {
        {"the back button", [&] { QTest::mouseClick(&window, Qt::BackButton, {}, QPoint(40, 40)); }},
        // Where the keyboard's focus is, as the desktop delivers the key.
        {"Esc", [&] {
             // Looked up at the moment of the key press, since each page opened moves the focus;
             // without a focused widget the window gets the key.
             QWidget *focused = QApplication::focusWidget();
             QTest::keyClick(focused ? focused : &window, Qt::Key_Escape);
         }},
    };
    for (const BackWay &way : ways) {
        // The rounds share one window and one navigator, so a page or a loading indicator left
        // behind by one would disturb the next.
        for (int tab = 0; tab < DeviceManagerPage::kTabCount; ++tab) {
            SCOPED_TRACE(std::string(way.name) + ", tab " + std::to_string(tab));
            // Turns null by itself when the page is deleted, which lets the check below tell that
            // the page has gone without touching it.
            QPointer<DeviceManagerPage> page;
            EXPECT_TRUE(openThenClose(
                calls, GetParam(),
                [&] {
                    navigator->push(u"/home/deviceManager"_s);
                    page = qobject_cast<DeviceManagerPage *>(navigator->current()->page());
                    // A failure here leaves just the lambda, not the test, but it keeps the tap
                    // below from using a null page.
                    ASSERT_NE(page, nullptr);
                    // The page opens on the information tab, so that one needs no tap.
                    if (tab != DeviceManagerPage::kInfoTab)
                        tapTab(*page, tab);
                },
                way.goBack));
            EXPECT_EQ(page, nullptr);
            // Just home is left, so the back action removed one route and no more.
            EXPECT_EQ(navigator->names(), QStringList{u"/home"_s});
            EXPECT_FALSE(DialogHost::of(&window)->isLoading());
            // The keys still reach the window: the next back action works.
            EXPECT_EQ(QApplication::activeWindow(), &window);
        }
    }
    // Its routes go before the window's dialog host.
    delete navigator;
}

// Runs the whole set of tabs and back actions once for each moment of closing, with the moment in
// the test's name.
INSTANTIATE_TEST_SUITE_P(Moments, DeviceManagerClosedWhileLoading, testing::ValuesIn(closeMoments), closeMomentName);

TEST(DeviceManagerPageDeathTest, WithoutTheSdkThePageShowsAnError)
{
    // This style starts the test program anew for the child process; a plain fork would carry over
    // an SDK started by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, where a failed expectation would not reach this one, so
    // the result travels as the exit code: 0 when the error line has its text and there is neither
    // a controller nor a tab bar.
    EXPECT_EXIT(
        {
            DeviceManagerPage page;
            page.resize(1200, 860);
            page.show();
            drainEvents();
            const bool shown = page.errorLine()
                               && page.errorLine()->text() == nas_file_manager::i18n::t().login().errorOccurred()
                               && !page.controller() && !page.tabBar();
            std::exit(shown ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
