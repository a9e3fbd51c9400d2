/*
 * Exercises two buses that differ in when listeners run: NasEventBus calls them inside fire(),
 * while eventBus() queues the event until the event loop turns, which drainEvents() brings about.
 * Listeners note what they hear in locals of the test, so the order and number of notes show the
 * delivery rules. On both buses cancel() on the subscription ends delivery. The last test drives
 * NotificationState through the immediate bus, so it needs no draining.
 */
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/notification/notification_state.h"
#include "nas_sdk/tests/runtime_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FileMoveEvent : BusEvent
{
};
struct FileRemoveEvent : BusEvent
{
};
// Derives from FileMoveEvent so that one event matches listeners of its base class and of
// BusEvent.
struct FileMoveIntoShareEvent : FileMoveEvent
{
};

TEST(NasEventBus, DeliversByClassInSubscriptionOrderBeforeFireReturns)
{
    std::vector<QString> heard;
    EventSubscription moves =
        NasEventBus::on<FileMoveEvent>([&](const FileMoveEvent &) { heard.push_back(QStringLiteral("move")); });
    EventSubscription all =
        NasEventBus::on<BusEvent>([&](const BusEvent &) { heard.push_back(QStringLiteral("any")); });
    EventSubscription usb = NasEventBus::on<UsbChangedEvent>(
        [&](const UsbChangedEvent &event) { heard.push_back(QStringLiteral("usb:") + event.data); });

    // No listener asked for this class, so only the BusEvent one hears it; true means that the bus
    // took the event.
    EXPECT_TRUE(NasEventBus::fire(FileRemoveEvent{}));
    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("any")}));
    heard.clear();
    NasEventBus::fire(FileMoveIntoShareEvent{});
    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("move"), QStringLiteral("any")}));
    heard.clear();
    // Here the general listener comes first, because it subscribed before the USB one. How
    // specific the class is plays no part in the order.
    NasEventBus::fire(UsbChangedEvent(QStringLiteral("sdb1")));
    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("any"), QStringLiteral("usb:sdb1")}));
}

// Of the results 0, 1 and 0 only the 1 is heard: the first was fired before the subscription and
// is not replayed, the last came after cancel().
TEST(NasEventBus, NoReplayAndCancelStopsDelivery)
{
    NasEventBus::fire(LoginEvent(0));
    std::vector<int> results;
    EventSubscription login =
        NasEventBus::on<LoginEvent>([&](const LoginEvent &event) { results.push_back(event.result); });
    EXPECT_TRUE(results.empty());
    NasEventBus::fire(LoginEvent(1));
    login.cancel();
    NasEventBus::fire(LoginEvent(0));
    EXPECT_EQ(results, (std::vector<int>{1}));
}

TEST(NasEventBus, ThrowingListenerNeitherStopsOthersNorReachesFirer)
{
    int heard = 0;
    // Subscribed first, so that it throws before the good listener has had its turn.
    EventSubscription bad = NasEventBus::on<StopMusicPlayEvent>(
        [](const StopMusicPlayEvent &) { throw std::runtime_error("player gone"); });
    EventSubscription good = NasEventBus::on<StopMusicPlayEvent>([&](const StopMusicPlayEvent &) { ++heard; });
    EXPECT_NO_THROW(NasEventBus::fire(StopMusicPlayEvent{}));
    EXPECT_EQ(heard, 1);
}

// A nested fire() returns false and its event is dropped, not put off: refreshes is still 0 once
// the outer fire() has returned. A listener that must cause another event cannot rely on firing it
// directly.
TEST(NasEventBus, FireFromAListenerIsRefused)
{
    std::vector<bool> nestedAccepted;
    int refreshes = 0;
    EventSubscription refresh =
        NasEventBus::on<RefreshWxRobotEvent>([&](const RefreshWxRobotEvent &) { ++refreshes; });
    EventSubscription chain = NasEventBus::on<SwitchNetworkModeEvent>([&](const SwitchNetworkModeEvent &) {
        nestedAccepted.push_back(NasEventBus::fire(RefreshWxRobotEvent{}));
    });

    EXPECT_TRUE(NasEventBus::fire(SwitchNetworkModeEvent{}));
    EXPECT_EQ(nestedAccepted, (std::vector<bool>{false}));
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(NasEventBus::fire(RefreshWxRobotEvent{})) << "the bus takes events again afterwards";
    EXPECT_EQ(refreshes, 1);
}

TEST(AsyncEventBus, DeliversLaterInFiringOrderToListenersPresentAtFire)
{
    std::vector<int> positions;
    int lateRefreshes = 0;
    EventSubscription poster = eventBus().on<EventPosterWallRefresh>(
        [&](const EventPosterWallRefresh &event) { positions.push_back(event.position); });

    eventBus().fire(EventPosterWallRefresh(10));
    eventBus().fire(EventPosterWallRefresh(20));
    // Subscribed while two events of another class are still pending; it needs to be present only
    // when its own event is fired.
    EventSubscription late =
        eventBus().on<LatePageRefreshEvent>([&](const LatePageRefreshEvent &) { ++lateRefreshes; });
    eventBus().fire(LatePageRefreshEvent{});
    EXPECT_TRUE(positions.empty()) << "fire returns before any listener runs";

    drainEvents();
    EXPECT_EQ(positions, (std::vector<int>{10, 20}));
    EXPECT_EQ(lateRefreshes, 1);
}

// Being subscribed at fire() is not enough: a subscription cancelled before the loop turns gets
// nothing, so a listener's captures may go away after cancel().
TEST(AsyncEventBus, CancelBeforeDeliveryDropsPendingEvents)
{
    int heard = 0;
    EventSubscription subscription =
        eventBus().on<LatePageRefreshEvent>([&](const LatePageRefreshEvent &) { ++heard; });
    eventBus().fire(LatePageRefreshEvent{});
    subscription.cancel();
    drainEvents();
    EXPECT_EQ(heard, 0);
}

// Each of the two events causes one rebuild, and after deactivate() the count stays at 2.
TEST(NotificationState, RebuildsOnLocaleAndNetworkUntilDeactivated)
{
    int rebuilds = 0;
    NotificationState state([&] { ++rebuilds; });
    state.initState();
    NasEventBus::fire(AppLocaleChangeEvent{});
    NasEventBus::fire(NetworkChangeEvent{});
    EXPECT_EQ(rebuilds, 2);

    state.deactivate();
    NasEventBus::fire(AppLocaleChangeEvent{});
    NasEventBus::fire(NetworkChangeEvent{});
    EXPECT_EQ(rebuilds, 2);
}

} // namespace
