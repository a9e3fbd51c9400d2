/*
 * Checks the virtual clock, the message ports between threads, the registry that finds ports by
 * name, and the objects each thread keeps for itself. Time moves only through advance(), so
 * deadlines are tested to the millisecond without waiting. Callbacks and messages arrive through
 * the event loop of the thread they belong to, so the tests drain events or wait for a condition
 * before they look at results. Worker threads report back through shared atomics and then wake the
 * main thread, which is waiting in its own event loop.
 */
#include "nas_sdk/tests/runtime_test_support.h"
#include "nas_sdk/util/thread_context.h"
#include "nas_sdk/worker/port.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_thread.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A fixed instant, so the expected times are plain sums such as kStart + 3s.
const Clock::TimePoint kStart = toTimePoint(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));

// Starts a named worker whose port answers every message with the worker thread's name.
SendPort startEchoWorker(const QString &name)
{
    // Shared with the worker, because its lambda may still run after this function has given up
    // waiting and returned.
    auto ready = std::make_shared<std::atomic<bool>>(false);
    const QString registryName = QStringLiteral("echo-") + name;
    startWorkerThread(name, [registryName, ready] {
        // Created on the worker's thread, since a port's handler runs on the thread of its
        // receiver. The thread's context owns the port and keeps it alive after this lambda
        // returns.
        auto &port = ThreadContext::current().set(std::make_unique<ReceivePort>([](const PortMessage &message) {
            // The pointer form of any_cast gives null for another type, so a message that carries
            // no SendPort is ignored and does not throw.
            if (const auto *reply = std::any_cast<SendPort>(&message))
                reply->send(QThread::currentThread()->objectName());
        }));
        // Registered before ready is set, so the lookup after the wait finds the port.
        PortRegistry::registerPort(registryName, port.sendPort());
        ready->store(true);
        wakeMainThread();
    });
    EXPECT_TRUE(processEventsUntil([ready] { return ready->load(); }));
    return PortRegistry::lookup(registryName);
}

TEST(VirtualClock, FiresDueTimersInOrderAndOnlyWhenDue)
{
    VirtualTime time(kStart);
    QObject context;
    std::vector<int> fired;
    // Armed in the order 3, 1, 2, so the expected 1, 2, 3 can come only from the due times.
    time.clock->singleShot(3s, &context, [&] { fired.push_back(3); });
    time.clock->singleShot(1s, &context, [&] { fired.push_back(1); });
    time.clock->singleShot(2s, &context, [&] { fired.push_back(2); });

    time.clock->advance(999ms);
    EXPECT_TRUE(fired.empty());
    // 999 ms and 2001 ms make exactly 3 s: a timer fires when time reaches its deadline, not only
    // once it has passed it.
    time.clock->advance(2001ms);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(time.clock->now(), kStart + 3s);
}

TEST(VirtualClock, RepeatFiresOncePerIntervalWithinOneAdvance)
{
    VirtualTime time(kStart);
    QObject context;
    std::vector<Clock::TimePoint> firedAt;
    time.clock->repeat(60s, &context, [&] { firedAt.push_back(time.clock->now()); });

    // 150 s holds two whole intervals and 30 s more. Each call sees the clock at its own due time,
    // 60 s and 120 s, and not at the end of the move.
    time.clock->advance(150s);
    EXPECT_EQ(firedAt, (std::vector<Clock::TimePoint>{kStart + 60s, kStart + 120s}));
}

TEST(VirtualClock, TimerOfDestroyedContextNeverFires)
{
    VirtualTime time(kStart);
    bool fired = false;
    {
        QObject context;
        time.clock->singleShot(1s, &context, [&] { fired = true; });
    }
    // The timer is removed together with its context; it is not merely skipped when it comes due.
    EXPECT_EQ(time.clock->pendingTimers(), 0u);
    time.clock->advance(2s);
    EXPECT_FALSE(fired);
}

TEST(VirtualClock, SleepCompletesOnlyWhenTimeAdvances)
{
    VirtualTime time(kStart);
    bool woke = false;
    // The lambda has to outlive the task: its captures live in the lambda object, not in the
    // coroutine's frame.
    auto sleeper = [&]() -> QCoro::Task<> {
        co_await Clock::sleep(3s);
        woke = true;
    };
    // A QCoro task starts at once and runs to its first suspension, so the sleep is under way
    // before time moves.
    auto task = sleeper();
    drainEvents();
    time.clock->advance(2999ms);
    EXPECT_FALSE(woke);
    time.clock->advance(1ms);
    EXPECT_TRUE(woke);
}

TEST(VirtualClock, TimerOfAnotherThreadRunsOnThatThread)
{
    VirtualTime time(kStart);
    auto firedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
    auto armed = std::make_shared<std::atomic<QThread *>>(nullptr);
    startWorkerThread(QStringLiteral("TimerWorker"), [clock = time.clock, firedOn, armed] {
        // This object is created on the worker, and the timer's callback runs on the thread of its
        // context.
        QObject &context = ThreadContext::current().instance<QObject>();
        clock->singleShot(5s, &context, [firedOn] {
            firedOn->store(QThread::currentThread());
            wakeMainThread();
        });
        // Set after the timer is armed, so once the main thread sees it, the queries for due times
        // below find the worker's timer.
        armed->store(QThread::currentThread());
        wakeMainThread();
    });
    ASSERT_TRUE(processEventsUntil([armed] { return armed->load() != nullptr; }));
    QObject mainContext;
    time.clock->singleShot(7s, &mainContext, [] {});
    // nextDue() looks across threads and finds the worker's 5 s, while nextDueOn() sees just the
    // timers of the given thread.
    EXPECT_EQ(time.clock->nextDue(), kStart + 5s);
    EXPECT_EQ(time.clock->nextDueOn(QThread::currentThread()), kStart + 7s);
    EXPECT_EQ(time.clock->nextDueOn(armed->load()), kStart + 5s);

    time.clock->advance(5s);
    // The callback runs in the worker's event loop, so the return of advance() does not mean it
    // has already run.
    ASSERT_TRUE(processEventsUntil([firedOn] { return firedOn->load() != nullptr; }));
    EXPECT_EQ(firedOn->load(), armed->load());
    EXPECT_NE(firedOn->load(), QThread::currentThread());
    EXPECT_EQ(time.clock->nextDueOn(armed->load()), std::nullopt);
}

// Another thread cannot tell how far a move of time has got: a timer it arms
// meanwhile counts from the end of the move, not from a point inside it.
TEST(VirtualClock, TimerArmedByAnotherThreadDuringAnAdvanceCountsFromItsEnd)
{
    VirtualTime time(kStart);
    QObject context;
    std::optional<Clock::TimePoint> firedAt;
    time.clock->singleShot(5s, &context, [&] {
        // Runs while advance() stands at 5 s. The join makes sure the second timer is armed before
        // the move goes on.
        std::thread([&] {
            time.clock->singleShot(10s, &context, [&] { firedAt = time.clock->now(); });
        }).join();
    });

    time.clock->advance(60s);
    drainEvents();
    EXPECT_FALSE(firedAt);
    time.clock->advance(10s);
    // 60 s for the end of the move plus 10 s of delay; counted from inside the move it would have
    // been 15 s.
    EXPECT_EQ(firedAt, kStart + 70s);
}

TEST(VirtualClock, TimerAtATimeFiresThenOrAtOnceWhenItIsPast)
{
    VirtualTime time(kStart);
    QObject context;
    std::vector<Clock::TimePoint> firedAt;
    time.clock->singleShotAt(kStart + 3s, &context, [&] { firedAt.push_back(time.clock->now()); });
    time.clock->advance(5s);
    // Armed after the time moved past it: no later advance is needed.
    time.clock->singleShotAt(kStart + 4s, &context, [&] { firedAt.push_back(time.clock->now()); });
    drainEvents();
    // The late timer sees 5 s, the time it really fired: the clock is not turned back to its
    // deadline of 4 s.
    EXPECT_EQ(firedAt, (std::vector<Clock::TimePoint>{kStart + 3s, kStart + 5s}));
}

// A thread that arms its timer late, when time already stands at its deadline,
// gets it without another move of time.
TEST(VirtualClock, TimerWithNoDelayLeftFiresWithoutAnotherAdvance)
{
    VirtualTime time(kStart);
    QObject context;
    bool fired = false;
    time.clock->singleShot(0ms, &context, [&] { fired = true; });
    EXPECT_FALSE(fired) << "from the event loop, not inside the call";
    drainEvents();
    EXPECT_TRUE(fired);
    EXPECT_EQ(time.clock->now(), kStart);
}

TEST(Port, DeliversOnTheReceiversThreadInSendingOrder)
{
    const SendPort echo = startEchoWorker(QStringLiteral("EchoA"));
    std::vector<QString> replies;
    // Belongs to the main thread, so the worker's replies are handled here while the wait below
    // runs the event loop.
    ReceivePort inbox([&](const PortMessage &message) {
        replies.push_back(std::any_cast<QString>(message));
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    });
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(echo.send(inbox.sendPort()));
    ASSERT_TRUE(processEventsUntil([&] { return replies.size() == 3; }));
    EXPECT_EQ(replies, (std::vector<QString>(3, QStringLiteral("EchoA"))));
}

TEST(Port, ClosedReceiverDropsMessages)
{
    SendPort port;
    // A SendPort made without a receiver can be used, but sending through it reports false.
    EXPECT_FALSE(port.send(1));
    int delivered = 0;
    {
        ReceivePort receiver([&](const PortMessage &) { ++delivered; });
        port = receiver.sendPort();
        // True means that the message was accepted, not that it was handled: the receiver goes
        // before the event loop turns, and the message is dropped with it.
        EXPECT_TRUE(port.send(1));
    }
    EXPECT_FALSE(port.send(2));
    drainEvents();
    EXPECT_EQ(delivered, 0);
}

TEST(Port, HandlerErrorDoesNotStopLaterMessages)
{
    std::vector<int> seen;
    ReceivePort receiver([&](const PortMessage &message) {
        const int value = std::any_cast<int>(message);
        // Recorded before the throw, so the list shows that the handler ran for both messages and
        // that the error of the first stayed inside the port.
        seen.push_back(value);
        if (value == 1)
            throw std::runtime_error("boom");
    });
    receiver.sendPort().send(1);
    receiver.sendPort().send(2);
    drainEvents();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(PortRegistry, NewerRegistrationReplacesOlder)
{
    ReceivePort first([](const PortMessage &) {});
    ReceivePort second([](const PortMessage &) {});
    const QString name = QStringLiteral("RegistryTestService");

    // An unknown name gives a port that is not valid, not an error, so callers have to check it.
    EXPECT_FALSE(PortRegistry::lookup(name).isValid());
    PortRegistry::registerPort(name, first.sendPort());
    EXPECT_EQ(PortRegistry::lookup(name), first.sendPort());
    PortRegistry::registerPort(name, second.sendPort());
    EXPECT_EQ(PortRegistry::lookup(name), second.sendPort());
    EXPECT_TRUE(PortRegistry::remove(name));
    // The newer registration took the place of the older one, so after one removal nothing is left
    // under the name.
    EXPECT_FALSE(PortRegistry::remove(name));
    EXPECT_FALSE(PortRegistry::lookup(name).isValid());
}

TEST(ThreadContext, EachThreadHasItsOwnInstances)
{
    struct Counter
    {
        int value = 0;
    };
    // The first use on a thread creates the object; later uses on that thread return the same one,
    // which is why 7 is still there at the end.
    ThreadContext::current().instance<Counter>().value = 7;
    EXPECT_TRUE(ThreadContext::isMainThread());

    // -1 stands for not run yet, because 0 is a result that the worker may really give.
    auto seen = std::make_shared<std::atomic<int>>(-1);
    auto isMain = std::make_shared<std::atomic<int>>(-1);
    startWorkerThread(QStringLiteral("ContextWorker"), [seen, isMain] {
        isMain->store(ThreadContext::isMainThread() ? 1 : 0);
        // Stored last: the main thread waits for this value and then reads isMain as well.
        seen->store(ThreadContext::current().instance<Counter>().value);
        wakeMainThread();
    });
    ASSERT_TRUE(processEventsUntil([seen] { return seen->load() != -1; }));
    EXPECT_EQ(seen->load(), 0);
    EXPECT_EQ(isMain->load(), 0);
    EXPECT_EQ(ThreadContext::current().instance<Counter>().value, 7);
}

TEST(ThreadContext, WhatItsInstancesLeaveForLaterGoesWithTheThread)
{
    // As a network manager does: handed to deleteLater by its owner's
    // destructor, after the thread's event loop has ended.
    struct LeavesForLater
    {
        QObject *left = new QObject;
        ~LeavesForLater() { left->deleteLater(); }
    };
    auto deleted = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<QThread> thread(QThread::create([deleted] {
        LeavesForLater &owner = ThreadContext::current().instance<LeavesForLater>();
        // The receiver is the object itself, so the lambda runs directly on the thread that
        // deletes it. It touches nothing but the shared flag, which outlives the thread.
        QObject::connect(owner.left, &QObject::destroyed, owner.left, [deleted] { deleted->store(true); });
    }));
    thread->start();
    // Once wait() returns the thread has ended, so a deletion still pending at this point would
    // never come, and the flag would stay false.
    ASSERT_TRUE(thread->wait(QDeadlineTimer(10000)));
    EXPECT_TRUE(deleted->load());
}

} // namespace
