// The server-manager worker with its fronts, against the fake device: the
// broadcast, the tasks, the triggers of new probe sets and the user refresh.
#include "connected_sdk_support.h"
#include "nas_sdk/api/disk.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/server/constants_io.h"
#include "nas_sdk/server/server_manager_io.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_thread.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {

// What a listener registered straight at the worker's port receives.
class RawListener
{
public:
    // Registers without a ServerManager front in between, so that tests see the messages as the
    // worker sends them. The worker answers a registration with its current result, so a new
    // listener soon holds one CheckServerResultMessage.
    RawListener()
        : m_port([this](const PortMessage &message) { m_received.push_back(message); })
    {
        worker().send(IsolateRegisterListener{QStringLiteral("raw-listener"), m_port.sendPort()});
    }

    // Looks the port up by name at each call, the same way for registering and for sending a task
    // by hand.
    static SendPort worker() { return PortRegistry::lookup(QString::fromUtf16(serverManagerPortName)); }
    SendPort port() const { return m_port.sendPort(); }

    // Picks the messages of one type, in the order in which they arrived. The pointer form of
    // any_cast gives null for another type, where the value form would throw.
    template<class T>
    std::vector<T> all() const
    {
        std::vector<T> found;
        for (const PortMessage &message : m_received)
            if (const auto *typed = std::any_cast<T>(&message))
                found.push_back(*typed);
        return found;
    }

    // Answers to probe-again tasks (the ones without a result), whoever sent them.
    int probeTasksAnswered() const
    {
        // A directUri() task is answered with a QUrl and so is not counted. A task that the worker
        // has no handler for also comes back without a result, so a test that sends one can't rely
        // on this count.
        int count = 0;
        for (const auto &success : all<WorkerTaskSuccess>())
            count += success.result.has_value() ? 0 : 1;
        return count;
    }

private:
    ReceivePort m_port;
    std::vector<PortMessage> m_received;
};

class ServerManagerWorker : public ::testing::Test
{
protected:
    // The worker and its front outlive a single test, so each test starts from a reset SDK.
    void SetUp() override { sdk.reset(); }

    ConnectedSdk &sdk = ConnectedSdk::instance();
};

TEST_F(ServerManagerWorker, WithoutAUserTheServerIsThePortal)
{
    RawListener listener;
    ASSERT_TRUE(processEventsUntil([&] { return !listener.all<CheckServerResultMessage>().empty(); }));
    const auto greeting = listener.all<CheckServerResultMessage>();
    // Registration brings a single greeting. This is the baseline for the last check, which
    // expects that nothing was added to it.
    ASSERT_EQ(greeting.size(), 1u);
    EXPECT_EQ(greeting[0].uri, originServerUri());
    EXPECT_EQ(greeting[0].connectivity, ServerConnectivity::wan);
    EXPECT_EQ(greeting[0].disconnectType, ServerDisconnectType::none);

    // Each call is a task that makes the worker evaluate its server again. The second call would
    // show up as another broadcast if the worker did not compare with the previous result.
    EXPECT_EQ(await(sdk.front().directUri()), originServerUri());
    EXPECT_EQ(await(sdk.front().directUri()), originServerUri());
    // Re-evaluating an unchanged result broadcasts nothing.
    EXPECT_EQ(listener.all<CheckServerResultMessage>().size(), 1u);
}

// Declared in this test alone, so the worker cannot have a handler for it. Such a task is still
// answered, as a success without a result.
struct Unheard : Message
{
};

TEST_F(ServerManagerWorker, TaskRepliesGoToEveryListener)
{
    RawListener listener;
    // Builds the task by hand with a known id, which the answer has to carry back.
    RawListener::worker().send(
        WorkerTask{{QStringLiteral("task-unheard")}, std::make_shared<const Unheard>(), listener.port()});
    EXPECT_EQ(await(sdk.front().directUri()), originServerUri());

    // One answer belongs to the task sent by hand and one to the front's directUri(). They arrive
    // in the order in which the tasks were sent, which the indexes below depend on.
    ASSERT_TRUE(processEventsUntil([&] { return listener.all<WorkerTaskSuccess>().size() == 2; }));
    const auto answers = listener.all<WorkerTaskSuccess>();
    EXPECT_EQ(answers[0].id, QStringLiteral("task-unheard"));
    EXPECT_FALSE(answers[0].result.has_value());
    // The main front's own task was answered to this listener too.
    EXPECT_EQ(std::any_cast<QUrl>(answers[1].result), originServerUri());
}

TEST_F(ServerManagerWorker, SignInMakesTheWiredAddressCurrent)
{
    sdk.signIn();
    ASSERT_TRUE(sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan));
    EXPECT_EQ(await(sdk.front().directUri()), sdk.wiredUri());

    const auto probes = sdk.nas().device().server().log().withPath(QStringLiteral("/hollvue/user/isHomeNas"));
    ASSERT_FALSE(probes.isEmpty());
    // The probe identifies both sides: the session from the sign-in and the serial of the device
    // that is expected to answer.
    EXPECT_EQ(probes[0].queryValue(QStringLiteral("sid")), sdk.repository().sid());
    EXPECT_EQ(probes[0].queryValue(QStringLiteral("nas")), sdk.nas().device().state().serial());
}

// A front in a worker thread that reports every broadcast it hears.
struct Heard
{
    QString front;
    QUrl uri;
    ServerConnectivity connectivity;
};

// What a front in a worker thread got for its own directUri() task.
struct Direct
{
    QString front;
    QUrl uri;
};

// Name and port are taken by value so that they live in the coroutine's frame. The lambda that
// starts it returns at the first suspension, and references could dangle by the time the answer
// comes.
QCoro::Task<> reportDirectUri(QString name, SendPort report)
{
    const QUrl uri = co_await ServerManager::instance().directUri();
    report.send(Direct{name, uri});
}

void startReportingFront(const QString &name, SendPort report)
{
    // The lambda runs in another thread, possibly after this function has returned, so it copies
    // the name and the port.
    startWorkerThread(name, [name, report] {
        ServerManager &front = ServerManager::instance();
        // Capturing front by reference binds to the instance and not to the local name, so the
        // callback may run after this lambda has ended. It reports through the port and leaves the
        // test's vectors to the test.
        front.watchServerStatus(&front, [name, report, &front](const QUrl &uri) {
            report.send(Heard{name, uri, front.connectivity()});
        });
        reportDirectUri(name, report);
    });
}

TEST_F(ServerManagerWorker, BroadcastReachesFrontsInOtherWorkers)
{
    std::vector<Heard> heard;
    std::vector<Direct> direct;
    // Both kinds of report share one port and are told apart by their type. A message of neither
    // type is ignored.
    ReceivePort inbox([&heard, &direct](const PortMessage &message) {
        if (const auto *one = std::any_cast<Heard>(&message))
            heard.push_back(*one);
        else if (const auto *answer = std::any_cast<Direct>(&message))
            direct.push_back(*answer);
    });
    const QStringList fronts{QStringLiteral("FrontA"), QStringLiteral("FrontB")};
    for (const QString &name : fronts)
        startReportingFront(name, inbox.sendPort());
    // Returns copies in the order heard, so front() is the first broadcast that reached this front
    // and back() the latest.
    const auto heardBy = [&heard](const QString &front) {
        std::vector<Heard> mine;
        std::copy_if(heard.begin(), heard.end(), std::back_inserter(mine),
                     [&front](const Heard &one) { return one.front == front; });
        return mine;
    };
    // Registering brings the current values at once; each front gets the
    // answer to its own task although both hear both answers.
    ASSERT_TRUE(processEventsUntil([&] {
        return !heardBy(fronts[0]).empty() && !heardBy(fronts[1]).empty() && direct.size() == 2;
    }));
    for (const Direct &answer : direct)
        EXPECT_EQ(answer.uri, originServerUri()) << answer.front.toStdString();

    sdk.signIn();
    // Looks at the latest broadcast alone, because others may come between the greeting and the
    // wired address.
    const auto heardWired = [&](const QString &front) {
        const auto mine = heardBy(front);
        return !mine.empty() && mine.back().uri == sdk.wiredUri();
    };
    ASSERT_TRUE(processEventsUntil([&] { return heardWired(fronts[0]) && heardWired(fronts[1]); }));
    for (const QString &front : fronts) {
        const auto mine = heardBy(front);
        // The greeting came before the sign-in, so the first address heard is still the portal's.
        EXPECT_EQ(mine.front().uri, originServerUri());
        EXPECT_EQ(mine.back().connectivity, ServerConnectivity::lan);
    }
}

TEST_F(ServerManagerWorker, RefreshWithoutAUserSendsNothing)
{
    // The interval passes on the test's clock, so the refresh falls due without any real waiting.
    sdk.clock().advance(ServerManagerBaseImpl::userRefreshInterval);
    // A round trip through the worker: the refresh has read the user row by then.
    await(sdk.front().directUri());
    drainEvents();
    EXPECT_TRUE(sdk.nas().portal().server().log().withPath(QStringLiteral("/hollvue/user/getInfo")).isEmpty());
}

TEST_F(ServerManagerWorker, RefreshStoresTheUsersRecord)
{
    sdk.signIn();
    ASSERT_TRUE(sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan));
    // Changes the device's record after the sign-in, so a value of 1234 in the repository can only
    // have come through the refresh.
    sdk.nas().device().state().profile().diskFreeMb = 1234;

    sdk.clock().advance(ServerManagerBaseImpl::userRefreshInterval);
    ASSERT_TRUE(processEventsUntil([&] {
        const auto &info = sdk.repository().userInfo();
        return info && info->diskfreeMbytes == 1234;
    }));
    // The request is looked for in the portal's log: the refresh goes there although the wired
    // address is current.
    const auto refreshes = sdk.nas().portal().server().log().withPath(QStringLiteral("/hollvue/user/getInfo"));
    ASSERT_EQ(refreshes.size(), 1);
    EXPECT_EQ(refreshes[0].queryValue(QStringLiteral("sid")), sdk.repository().sid());
    // The row stays the current one.
    EXPECT_TRUE(await(database().userDao().getUserInfo()).has_value());
}

TEST_F(ServerManagerWorker, RefreshProbesAgainOnlyWhenTheUserChanged)
{
    sdk.signIn();
    ASSERT_TRUE(sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan));
    fixture::HttpServer &portal = sdk.nas().portal().server();
    // One refresh, and the probes it may start, over.
    const auto refresh = [&](qsizetype number) {
        // The number is the total of getInfo requests since the reset, not those of this call, so
        // calls have to count up from 1. A failed ASSERT in here leaves the lambda only, and the
        // test goes on.
        sdk.clock().advance(ServerManagerBaseImpl::userRefreshInterval);
        ASSERT_TRUE(processEventsUntil(
            [&] { return portal.log().withPath(QStringLiteral("/hollvue/user/getInfo")).size() == number; }));
        await(sdk.front().directUri());
        // The condition is never true, so this runs events for the full 300 ms and gives any probe
        // that the refresh started time to reach the logs.
        processEventsUntil([] { return false; }, std::chrono::milliseconds(300));
    };
    // The first refresh may bring what sign-in did not store.
    refresh(1);
    // Taken after the first refresh, so the probes of the sign-in and of that refresh are part of
    // the baseline.
    const int wired = sdk.wiredProbes();
    const int relay = sdk.relayProbes();

    refresh(2);
    refresh(3);
    // The second and third refresh bring the same record as the first and must not start a probe.
    EXPECT_EQ(sdk.wiredProbes(), wired);
    EXPECT_EQ(sdk.relayProbes(), relay);

    sdk.nas().device().state().profile().diskFreeMb = 4321;
    refresh(4);
    ASSERT_TRUE(processEventsUntil([&] {
        const auto &info = sdk.repository().userInfo();
        return info && info->diskfreeMbytes == 4321 && sdk.relayProbes() == relay + 1;
    }));
    // The wait above ends at the first new relay probe. Running on for a while lets a second one
    // show up, which the exact counts below would then catch.
    processEventsUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(sdk.wiredProbes(), wired + 1);
    EXPECT_EQ(sdk.relayProbes(), relay + 1);
}

TEST_F(ServerManagerWorker, FailureBurstGivesTwoProbeRuns)
{
    sdk.signIn();
    ASSERT_TRUE(sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan));
    // Re-probes that earlier failures asked for run out first.
    for (int round = 0; round < 3; ++round) {
        // Each step is longer than the worker's 3 s pause between runs, so a run that is still due
        // can start and finish in one of the rounds.
        sdk.clock().advance(4s);
        processEventsUntil([] { return false; }, 100ms);
    }
    // Registered after the earlier runs have ended, so their answers don't enter the count.
    RawListener listener;
    sdk.nas().device().server().faults().inject(QStringLiteral("/hollvue/disk/getDiskList"),
                                                fixture::Fault::refuse());

    int failed = 0;
    // The five calls start without waiting for one another, so their failures come close together.
    // The counter is passed as a pointer parameter because a capture would not outlive the
    // temporary lambda.
    for (int i = 0; i < 5; ++i) {
        [](int *failed) -> QCoro::Task<> {
            const auto reply = co_await NasDisk::getDiskList();
            *failed += reply.status() ? 0 : 1;
        }(&failed);
    }
    ASSERT_TRUE(processEventsUntil([&] { return failed == 5 && listener.probeTasksAnswered() == 1; }));

    // Each run is followed by a 3 s pause: step through twice that, and more.
    for (int second = 0; second < 12; ++second) {
        sdk.clock().advance(1s);
        // Leaves the wait early if a third answer comes. Otherwise the twelve steps go well beyond
        // two pauses of 3 s, so a late third run would still be seen.
        processEventsUntil([&] { return listener.probeTasksAnswered() > 2; }, 50ms);
    }
    // Five failures end in two runs: the one already answered above and one more after the pause.
    // Later failures share that second run instead of adding their own.
    EXPECT_EQ(listener.probeTasksAnswered(), 2);
}

TEST_F(ServerManagerWorker, ConnectionClassChangeProbesAgain)
{
    sdk.signIn();
    ASSERT_TRUE(sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan));
    std::vector<QUrl> heard;
    QObject context;
    sdk.front().watchServerStatus(&context, [&heard](const QUrl &uri) { heard.push_back(uri); });

    // Sets belong to one connection class, so the wifi set from the sign-in no longer counts and a
    // new one has to be probed.
    sdk.connectivity().setConnections({ConnectionKind::mobile});
    // No set of the new class yet: the portal, until the new set has been probed.
    ASSERT_TRUE(processEventsUntil([&] { return heard.size() >= 2; }));
    EXPECT_EQ(heard[0], originServerUri());
    EXPECT_EQ(heard[1], sdk.wiredUri());
    // This is the class of the server and not that of the device's own connection: the wired
    // address answered, so it is lan even on mobile.
    EXPECT_EQ(sdk.front().connectivity(), ServerConnectivity::lan);
}

TEST_F(ServerManagerWorker, ResumingTheApplicationProbesOnce)
{
    RawListener listener;
    // Going inactive first makes the next call a real return to the foreground. This step must not
    // ask for a probe itself, or the count below would be 2.
    sdk.front().didChangeAppLifecycleState(Qt::ApplicationInactive);
    sdk.front().didChangeAppLifecycleState(Qt::ApplicationActive);
    await(sdk.front().directUri());
    // The two answers are those to the probe-again task and to the directUri() call. The second
    // also ensures that the worker has gone through its queue.
    ASSERT_TRUE(processEventsUntil([&] { return listener.all<WorkerTaskSuccess>().size() == 2; }));
    EXPECT_EQ(listener.probeTasksAnswered(), 1);
}

} // namespace
