// The network tab against the fake device's interfaces, on virtual time.
#include "service_pages_support.h"

#include "nas_core/router/locator.h"
#include "nas_pc/pages/setting/network_cards.h"
#include "nas_pc/pages/setting/network_sdk.h"
#include "nas_pc/pages/setting/network_setting_page.h"
#include "nas_pc/pages/setting/speed_converter.h"
#include "nas_pc/pages/setting/switch_network_mode_widget.h"
#include "nas_core/toast/toast_layer.h"
#include "testing/http/fault.h"

#include <QEvent>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The model of the two-port rows; the mode selector is expected with this one and not with the
// single-port model.
const QString kDualPort = u"Orvin 1 PRO"_s;

// Opens the network tab in the environment's window and waits for its first load. Declare it after
// the environment: the page is a child of that window but not on the heap, so it has to be
// destroyed before the window deletes its children. The destructor also takes the NetworkSdk out
// of the global locator, so that the next tab does not meet the one of this environment.
struct NetworkPage
{
    explicit NetworkPage(ServicePagesEnvironment &environment)
        : page(*NasSdk::userRepository(), environment.window.get())
    {
        page.show();
        processEventsUntil([this] { return !page.sdk().isLoading(); });
    }
    ~NetworkPage() { Locator::instance().remove<NetworkSdk>(); }

    QStringList titles() const
    {
        QStringList list;
        for (const SdkNetworkWlan0 &port : page.sdk().interfaceList())
            list << wiredCardTitle(port);
        return list;
    }

    NetworkSettingPage page;
};

// Each row gives a model, a mode and a role, and the cards they lead to. Bonding turns the two
// ports into one card and orderNormal() into false. The role does not change the cards, but a
// member gets no selector even on the two-port model.
TEST(NetworkSettings, InterfacesByModelModeAndRole)
{
    const struct
    {
        const char *name;
        QString model;
        bool bonded;
        bool admin;
        QStringList titles;
        bool selector;
    } rows[] = {
        {"single port", u"K7"_s, false, true, {u"Network port  1"_s}, false},
        {"single port, member", u"K7"_s, false, false, {u"Network port  1"_s}, false},
        {"dual port", kDualPort, false, true, {u"Network port  1"_s, u"Network port  2"_s}, true},
        {"dual port, member", kDualPort, false, false, {u"Network port  1"_s, u"Network port  2"_s}, false},
        {"bonded", kDualPort, true, true, {u"Bond6"_s}, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ServicePagesEnvironment environment(row.admin, row.model);
        // Set before the tab is built, because its first load already reads the mode.
        environment.device().services().network.bondMode6 = row.bonded;
        NetworkPage tab(environment);
        EXPECT_EQ(tab.titles(), row.titles);
        EXPECT_EQ(tab.page.sdk().orderNormal(), !row.bonded);
        EXPECT_EQ(tab.page.findChild<SwitchNetworkModeWidget *>() != nullptr, row.selector);
        ASSERT_TRUE(tab.page.sdk().wifiInfo().has_value());
    }
}

// Feeds hand-made records to the two card texts. Without a carrier the status is "--", even if the
// record still has a speed. A record of type "bond" is titled by its type, and one without an
// index keeps the title with the number left blank.
TEST(NetworkSettings, CardTexts)
{
    using Json = nlohmann::ordered_json;
    const struct
    {
        Json record;
        const char *title;
        const char *status;
    } rows[] = {
        {{{"index", 1}, {"carrier", 1}, {"speed", 1000}, {"duplex", "full"}, {"mtu", "1500"}}, "Network port  1",
         "1000Mb/S，Full duplex，MTU1500"},
        {{{"index", 2}, {"carrier", 1}, {"speed", 100}, {"duplex", "half"}, {"mtu", "9000"}}, "Network port  2",
         "100Mb/S，Half duplex，MTU9000"},
        {{{"index", 2}, {"carrier", 0}, {"speed", 1000}, {"ipv4_addr", "10.0.0.2"}}, "Network port  2", "--"},
        {{{"carrier", 1}, {"speed", 1000}, {"duplex", "full"}, {"mtu", "1500"}}, "Network port  ", "1000Mb/S，Full duplex，MTU1500"},
        {{{"type", "bond"}, {"carrier", 1}, {"speed", 2000}, {"duplex", "full"}, {"mtu", "1500"}}, "Bond6",
         "2000Mb/S，Full duplex，MTU1500"},
    };
    ServicePagesEnvironment environment(true);
    for (const auto &row : rows) {
        const SdkNetworkWlan0 port(row.record);
        EXPECT_EQ(wiredCardTitle(port), QString::fromUtf8(row.title));
        EXPECT_EQ(networkStatusText(port), QString::fromUtf8(row.status));
    }
    // Rates are in bits: 12000 / 8 = 1500 bytes, and 1500 / 1024 = 1.4648, shown as 1.46 KB.
    // 8388600 is 1023.999 KB, still below 1024 when the unit is chosen, so it rounds to "1024
    // KB/S" and not to 1 MB.
    const std::pair<qint64, const char *> rates[] = {
        {-1, "0 B"},       {0, "0 B"},          {1, "0.13 B/S"},          {8, "1 B/S"},     {100, "12.5 B/S"},
        {8191, "1023.88 B/S"}, {8192, "1 KB/S"}, {12000, "1.46 KB/S"}, {8388600, "1024 KB/S"}, {8388608, "1 MB/S"}};
    for (const auto &[rate, text] : rates)
        EXPECT_EQ(SpeedConverter::formatBytes(rate), QString::fromLatin1(text)) << rate;
}

TEST(NetworkSettings, PollsEveryFewSecondsAndKeepsTheLastWifi)
{
    ServicePagesEnvironment environment(true);
    NetworkPage tab(environment);
    const int first = environment.requests(u"network/getNetworkConfig2"_s);
    ASSERT_TRUE(tab.page.sdk().wifiInfo().has_value());
    // Wi-Fi and port go down before the same refresh. The port's lost carrier then proves that the
    // new answer has arrived, so the Wi-Fi data still there is kept data and not a reply that has
    // yet to come.
    environment.device().services().network.wifiConnected = false;
    environment.device().services().network.eth0.carrier = false;
    ConnectedSdk::instance().clock().advance(2s);
    ASSERT_TRUE(processEventsUntil([&] { return environment.requests(u"network/getNetworkConfig2"_s) > first; }));
    ASSERT_TRUE(processEventsUntil([&] { return tab.page.sdk().interfaceList().value(0).carrier() == 0; }));
    EXPECT_TRUE(tab.page.sdk().wifiInfo().has_value()) << "the Wi-Fi section keeps its last data";
    EXPECT_FALSE(tab.page.sdk().wifiInfo()->ipv4_addr().isEmpty());
    // Hidden, the tab stops its loop.
    tab.page.hide();
    EXPECT_TRUE(tab.page.sdk().isStopped());
}

TEST(NetworkSettings, SwitchingToBond6AsksFirst)
{
    ServicePagesEnvironment environment(true, kDualPort);
    NetworkPage tab(environment);
    auto *selector = tab.page.findChild<SwitchNetworkModeWidget *>();
    ASSERT_NE(selector, nullptr);

    // The mode in force, or a declined question, sends nothing.
    await(selector->choose(true));
    // Not awaited, because choose() stays suspended until the dialog is answered; the dismiss
    // below delivers that answer.
    selector->choose(false);
    ASSERT_TRUE(processEventsUntil([&] { return environment.host->openCount(u"normalDialog"_s) == 1; }));
    environment.host->dismiss(u"normalDialog"_s, QVariant(false));
    // Lets the resumed coroutine run to its end, or the count of zero below could be read too
    // early.
    drainEvents();
    EXPECT_EQ(environment.requests(u"network/enableBondMode6"_s), 0);
    EXPECT_TRUE(tab.page.sdk().orderNormal());

    selector->choose(false);
    ASSERT_TRUE(processEventsUntil([&] { return environment.host->openCount(u"normalDialog"_s) == 1; }));
    environment.host->dismiss(u"normalDialog"_s, QVariant(true));
    // The single bonded card appears after the interfaces are read again, so by then both the
    // switch and the reload are done.
    ASSERT_TRUE(processEventsUntil([&] { return tab.titles() == QStringList{u"Bond6"_s}; }));
    EXPECT_EQ(environment.requests(u"network/enableBondMode6"_s), 1);
    EXPECT_TRUE(environment.device().services().network.bondMode6);
    EXPECT_FALSE(tab.page.sdk().orderNormal());
    EXPECT_FALSE(tab.page.sdk().isStopped()) << "the poll loop runs again";
}

// Counts the toasts that come up in a window.
class ToastCounter : public QObject
{
public:
    // The window must already have its ToastLayer, since findChild() gives null otherwise. Toasts
    // are counted as widgets added to that layer.
    explicit ToastCounter(QWidget *window) { window->findChild<ToastLayer *>()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The child may be still under construction when this event comes, so nothing but its
        // being a widget is asked; that also leaves out children such as timers and layouts.
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType())
            ++count;
        return false;
    }
};

// One refresh of the loop: its 2 s period, the refresh, then the 2 s wait before the next period.
void runOneRefresh(NetworkSdk &sdk)
{
    ConnectedSdk::instance().clock().advance(2s);
    // isRequesting() is true from the start of the period, not just during the call, so its
    // turning false marks the end of the refresh. A failed ASSERT here leaves this helper but does
    // not stop the test that called it.
    ASSERT_TRUE(processEventsUntil([&] { return !sdk.isRequesting(); }));
    ConnectedSdk::instance().clock().advance(2s);
    ASSERT_TRUE(sdk.isRequesting()) << "the next period is armed";
}

TEST(NetworkSettings, ARefusedSwitchKeepsTheCardsAndTheModeAndPollsOn)
{
    ServicePagesEnvironment environment(true, kDualPort);
    NetworkPage tab(environment);
    const QStringList ports{u"Network port  1"_s, u"Network port  2"_s};
    ASSERT_EQ(tab.titles(), ports);
    // The fault answers one call, so just this switch is refused while the polling requests go
    // through as usual.
    environment.device().server().faults().inject(
        u"/hollvue/network/enableBondMode6"_s, fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_SERVER_ERR"_s)).once());
    auto *selector = tab.page.findChild<SwitchNetworkModeWidget *>();
    selector->choose(false);
    ASSERT_TRUE(processEventsUntil([&] { return environment.host->openCount(u"normalDialog"_s) == 1; }));
    environment.host->dismiss(u"normalDialog"_s, QVariant(true));
    ASSERT_TRUE(processEventsUntil([&] { return environment.host->toasts().current() == u"Switch failed"_s; }));
    EXPECT_FALSE(environment.host->isLoading());
    EXPECT_EQ(tab.titles(), ports) << "the last good state stays shown";
    EXPECT_TRUE(tab.page.sdk().orderNormal()) << "the selector shows the mode in force";
    EXPECT_FALSE(tab.page.sdk().isStopped());

    const int refreshes = environment.requests(u"network/getNetworkConfig2"_s);
    // One period has to bring exactly one more request: none would mean a stopped loop, two a
    // second loop started beside the first.
    runOneRefresh(tab.page.sdk());
    EXPECT_EQ(environment.requests(u"network/getNetworkConfig2"_s), refreshes + 1) << "the loop goes on";
}

// Three failing refreshes in a row give one toast. A good refresh ends the outage, so the next
// failure is toasted again and the count goes to 2.
TEST(NetworkSettings, AnUnreachableDeviceIsToastedOncePerOutage)
{
    ServicePagesEnvironment environment(true);
    NetworkPage tab(environment);
    ToastCounter toasts(environment.window.get());
    auto &faults = environment.device().server().faults();
    const auto outage = [&] {
        // Without once() the fault stays until clear(), so every refresh in between fails.
        faults.inject(u"/hollvue/network/getNetworkConfig2"_s, fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_SERVER_ERR"_s)));
    };
    outage();
    for (int refresh = 0; refresh < 3; ++refresh)
        runOneRefresh(tab.page.sdk());
    EXPECT_EQ(toasts.count, 1);
    EXPECT_EQ(tab.titles(), QStringList{u"Network port  1"_s}) << "the cards stay";

    faults.clear();
    runOneRefresh(tab.page.sdk());
    outage();
    runOneRefresh(tab.page.sdk());
    EXPECT_EQ(toasts.count, 2) << "a new outage is told again";
    faults.clear();
}

} // namespace
