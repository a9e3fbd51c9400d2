/*
 * Starts test services on threads of their own and checks, through the text they answer with,
 * which start built them and how errors, stray replies, restarts and stops reach the caller. An
 * answer such as StartTestService#1 joins the name of the thread that ran the task to the
 * generation given to its entry. Futures are awaited in helpers that turn a result or an error
 * into a comparable value, and callers that must live on a worker thread report back over a port.
 * The Worker tests use distinct service names because the registry finds a port by name alone.
 */
#include "nas_sdk/tests/runtime_test_support.h"
#include "nas_sdk/util/thread_context.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker.h"
#include "nas_sdk/worker/worker_io.h"
#include "nas_sdk/worker/worker_thread.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace {

// Requests understood by the test service.
struct WhoAreYou : Message
{
};
struct Fail : Message
{
};
struct AnswerAfterStrayReply : Message
{
};

// Answers WhoAreYou with its worker's name and generation, fails on Fail.
class TestIsolate : public WorkerIsolate
{
public:
    TestIsolate(const WorkerSendPort &port, int generation)
        : WorkerIsolate(port)
        , m_generation(generation)
    {
    }

protected:
    QCoro::Task<std::any> onTask(std::shared_ptr<const Message> message) override
    {
        // The throw happens inside a coroutine, so it is stored in the returned task and surfaces
        // where that task is awaited, not at the call of onTask.
        if (dynamic_cast<const Fail *>(message.get()))
            throw std::runtime_error("no such file");
        if (dynamic_cast<const AnswerAfterStrayReply *>(message.get())) {
            // onTask is not told who asked, so the stray reply goes to each listener. It leaves
            // before the real answer, and its string value tells it apart from the empty one
            // returned below.
            for (const auto &[id, port] : listeners())
                port.send(
                    WorkerTaskSuccess{{QStringLiteral("not-a-pending-id")}, std::any(QStringLiteral("stray"))});
        }
        if (dynamic_cast<const WhoAreYou *>(message.get()))
            co_return QThread::currentThread()->objectName() + QLatin1Char('#') + QString::number(m_generation);
        co_return std::any{};
    }

private:
    // Tells the tests which entry built the isolate: after starts with 1 and 2, a reply ending in
    // #2 comes from the second.
    int m_generation;
};

Worker::Entry testEntry(int generation)
{
    return [generation](WorkerSendPort port) -> std::unique_ptr<WorkerIsolate> {
        return std::make_unique<TestIsolate>(port, generation);
    };
}

template<class T>
T resultOf(QFuture<std::any> future)
{
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void. After a failed wait
    // the code therefore goes on to result(), which blocks until the future finishes and rethrows
    // a stored exception.
    EXPECT_TRUE(waitForFuture(future));
    return std::any_cast<T>(future.result());
}

// Returns an empty string when the future holds a value, so comparing with an expected message
// also fails if no error came.
QString errorOf(QFuture<std::any> future)
{
    EXPECT_TRUE(waitForFuture(future));
    try {
        future.result();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Runs `body` as the entry of a new, named non-main worker and returns what it reports.
QString reportFromWorker(const QString &name, std::function<QCoro::Task<QString>()> body)
{
    // Shared between this function and the handler of the inbox. The text is written before the
    // flag is set, so whoever reads true from the atomic also sees the finished text.
    auto report = std::make_shared<QString>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    ReceivePort inbox([report, done](const PortMessage &message) {
        *report = std::any_cast<QString>(message);
        done->store(true);
    });
    startWorkerThread(name, [body, reply = inbox.sendPort()] {
        // The coroutine takes parameters instead of captures: parameters are copied into its
        // frame, while captures would die with this temporary lambda at the first suspension. The
        // copied body also keeps its own captures alive while its task runs. If body throws,
        // nothing is sent and the report stays empty.
        [](std::function<QCoro::Task<QString>()> body, SendPort reply) -> QCoro::Task<> {
            reply.send(co_await body());
        }(body, reply);
    });
    EXPECT_TRUE(processEventsUntil([done] { return done->load(); }));
    return *report;
}

TEST(Worker, StartsNamedServiceAndAnswersTasks)
{
    Worker caller(QStringLiteral("StartTestServiceIsolate"), QStringLiteral("StartTestService"));
    const QFuture<void> first = caller.initIsolate(testEntry(1));
    const QFuture<void> second = caller.initIsolate(testEntry(2));
    ASSERT_TRUE(waitForFuture(first));
    // Not awaited on purpose: once the first start is done, the second must be finished too. The
    // answer #1 below then shows that its entry did not replace the service.
    EXPECT_TRUE(second.isFinished());

    EXPECT_EQ(resultOf<QString>(caller.createTask(std::make_shared<WhoAreYou>())),
              QStringLiteral("StartTestService#1"));
    EXPECT_TRUE(PortRegistry::lookup(QStringLiteral("StartTestServiceIsolate")).isValid());
}

TEST(Worker, TaskErrorAnswersOnlyThatTask)
{
    Worker caller(QStringLiteral("ErrorTestServiceIsolate"), QStringLiteral("ErrorTestService"));
    ASSERT_TRUE(waitForFuture(caller.initIsolate(testEntry(1))));

    QFuture<std::any> failing = caller.createTask(std::make_shared<Fail>());
    // Both tasks are sent before either is awaited, so the failure of the first has the chance to
    // disturb the second.
    QFuture<std::any> working = caller.createTask(std::make_shared<WhoAreYou>());
    EXPECT_EQ(errorOf(failing), QStringLiteral("no such file"));
    EXPECT_EQ(resultOf<QString>(working), QStringLiteral("ErrorTestService#1"));
}

TEST(Worker, ReplyWithUnknownIdIsIgnored)
{
    Worker caller(QStringLiteral("StrayTestServiceIsolate"), QStringLiteral("StrayTestService"));
    ASSERT_TRUE(waitForFuture(caller.initIsolate(testEntry(1))));

    QFuture<std::any> answer = caller.createTask(std::make_shared<AnswerAfterStrayReply>());
    ASSERT_TRUE(waitForFuture(answer));
    EXPECT_FALSE(answer.result().has_value()) << "the stray reply did not settle the task";
}

TEST(PendingTasks, SettlesOnlyPendingIds)
{
    // Tested without a Worker: both ports belong to the test, which plays the service and hands
    // the replies to settle() itself.
    PendingTasks tasks;
    QString sentId;
    ReceivePort service([&](const PortMessage &message) { sentId = std::any_cast<WorkerTask>(message).id; });
    ReceivePort replies([](const PortMessage &) {});
    QFuture<std::any> future = tasks.create(service.sendPort(), std::make_shared<WhoAreYou>(), replies.sendPort());
    // The id is made inside create() and can be learnt only from the message, so the service port
    // must have received it before a matching reply can be built.
    drainEvents();
    ASSERT_FALSE(sentId.isEmpty());

    EXPECT_FALSE(tasks.settle(WorkerTaskSuccess{{QStringLiteral("someone-else")}, std::any(1)}));
    // A message that is not a worker reply at all is turned down as well, without an exception.
    EXPECT_FALSE(tasks.settle(42));
    EXPECT_FALSE(future.isFinished());
    EXPECT_TRUE(tasks.settle(WorkerTaskSuccess{{sentId}, std::any(7)}));
    EXPECT_EQ(std::any_cast<int>(future.result()), 7);
    // The first reply used up the id, so a repeated one finds nothing pending and is refused.
    EXPECT_FALSE(tasks.settle(WorkerTaskSuccess{{sentId}, std::any(8)}));
    EXPECT_EQ(tasks.size(), 0u);
}

TEST(Worker, RestartedServiceReplacesRegistration)
{
    const QString service = QStringLiteral("ReplaceTestServiceIsolate");
    Worker first(service, QStringLiteral("ReplaceTestService"));
    ASSERT_TRUE(waitForFuture(first.initIsolate(testEntry(1))));
    Worker second(service, QStringLiteral("ReplaceTestService"));
    ASSERT_TRUE(waitForFuture(second.initIsolate(testEntry(2))));

    const QString seen = reportFromWorker(QStringLiteral("LateCaller"), [service]() -> QCoro::Task<QString> {
        // The thread's context owns the Worker, so the reference stays valid across the co_awaits
        // and the Worker does not end with this coroutine.
        auto &caller = ThreadContext::current().set(std::make_unique<Worker>(service, QStringLiteral("unused")));
        co_await caller.initIsolate(testEntry(3));
        const std::any answer = co_await caller.createTask(std::make_shared<WhoAreYou>());
        co_return std::any_cast<QString>(answer);
    });
    // #1 would mean the old registration was still found, and unused#3 that the caller had started
    // a service of its own.
    EXPECT_EQ(seen, QStringLiteral("ReplaceTestService#2"));
}

TEST(Worker, ServiceNotStartedFailsInAnotherWorker)
{
    const QString error = reportFromWorker(QStringLiteral("EarlyCaller"), []() -> QCoro::Task<QString> {
        auto &caller = ThreadContext::current().set(std::make_unique<Worker>(
            QStringLiteral("NeverStartedServiceIsolate"), QStringLiteral("NeverStarted")));
        QString first;
        try {
            co_await caller.initIsolate(testEntry(1));
        } catch (const AssertionError &e) {
            first = QString::fromUtf8(e.what());
        }
        // The second attempt shows that a failed start is not remembered as a success. Had only
        // the first one thrown, the report would end in the bare separator.
        QString again;
        try {
            co_await caller.initIsolate(testEntry(1));
        } catch (const AssertionError &e) {
            again = QString::fromUtf8(e.what());
        }
        co_return first + QLatin1Char('|') + again;
    });
    EXPECT_EQ(error, QStringLiteral("服务未启动|服务未启动"));
}

TEST(Worker, TaskBeforeStartFails)
{
    Worker caller(QStringLiteral("UnstartedServiceIsolate"), QStringLiteral("Unstarted"));
    // The error has to arrive through the future: an exception thrown by createTask itself would
    // escape errorOf and fail the test.
    EXPECT_EQ(errorOf(caller.createTask(std::make_shared<WhoAreYou>())), QStringLiteral("服务未启动"));
}

TEST(Worker, ServiceThatFailsToBuildFailsTheStart)
{
    Worker caller(QStringLiteral("BrokenServiceIsolate"), QStringLiteral("BrokenService"));
    // The return type must be spelled out, because a body that only throws would be deduced as
    // returning void.
    QFuture<void> started = caller.initIsolate([](WorkerSendPort) -> std::unique_ptr<WorkerIsolate> {
        throw std::runtime_error("cannot open database");
    });
    ASSERT_TRUE(waitForFuture(started));
    try {
        // A future that ended with an exception counts as finished, so the wait above succeeds.
        // This call rethrows the stored exception, and the next line is reached only if there was
        // none.
        started.waitForFinished();
        ADD_FAILURE() << "start did not fail";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "cannot open database");
    }
}

// The stop at the exit, played with three workers started in this order: an
// inbox, a service and a later worker that asks the service at its end, as the
// server manager does of the database worker. Returns the inbox's answer.
QString answerToTheLastTurnOfALaterWorker()
{
    const QString inboxName = QStringLiteral("StopTestInbox");
    const QString serviceName = QStringLiteral("StopTestServiceIsolate");
    // Held by shared_ptr because a promise cannot be copied, as a std::function requires of its
    // captures. It can be set once, so the inbox must get no more than one reply.
    auto answer = std::make_shared<std::promise<QString>>();
    startWorkerThread(inboxName, [inboxName, answer] {
        auto &inbox = ThreadContext::current().set(std::make_unique<ReceivePort>([answer](const PortMessage &message) {
            if (const auto *refused = std::any_cast<WorkerTaskError>(&message)) {
                try {
                    std::rethrow_exception(refused->error);
                } catch (const std::exception &e) {
                    answer->set_value(QString::fromUtf8(e.what()));
                }
            } else if (std::any_cast<WorkerTaskSuccess>(&message)) {
                answer->set_value(QStringLiteral("done"));
            }
        }));
        PortRegistry::registerPort(inboxName, inbox.sendPort());
    });
    Worker service(serviceName, QStringLiteral("StopTestService"));
    EXPECT_TRUE(waitForFuture(service.initIsolate(testEntry(1))));

    // Sends its request from the destructor, which runs when the worker's context lets go of it.
    // It is still an aggregate, which lets make_unique fill its fields with parentheses in C++20.
    struct AsksTheServiceAtItsEnd
    {
        QString serviceName, inboxName;
        ~AsksTheServiceAtItsEnd()
        {
            // The reply is directed to the inbox, since the sending worker is ending and could not
            // receive it.
            PortRegistry::lookup(serviceName)
                .send(WorkerTask{{QStringLiteral("last-turn")}, std::make_shared<WhoAreYou>(),
                                 PortRegistry::lookup(inboxName)});
        }
    };
    startWorkerThread(QStringLiteral("StopTestLater"), [serviceName, inboxName] {
        ThreadContext::current().set(std::make_unique<AsksTheServiceAtItsEnd>(serviceName, inboxName));
    });
    // The inbox registers itself from its own thread. Stopping earlier could leave the last
    // request without a port to answer to.
    EXPECT_TRUE(processEventsUntil([&] { return PortRegistry::lookup(inboxName).isValid(); }));

    stopAllWorkers();
    EXPECT_EQ(errorOf(service.createTask(std::make_shared<WhoAreYou>())), QStringLiteral("服务未启动"));
    std::future<QString> answered = answer->get_future();
    // Polls without waiting: an answer has to be there once the stop has returned, and a missing
    // one gives "none" instead of a hang.
    return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready ? answered.get()
                                                                                   : QStringLiteral("none");
}

// Stopping ends every worker of the process, so it runs in a child process.
TEST(WorkerStopDeathTest, ALaterWorkerEndsFirstAndItsLastRequestIsRefusedByARunningService)
{
    // The child starts the test binary afresh instead of going on from a fork, so it does not
    // inherit a process whose other threads have vanished.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const QString answer = answerToTheLastTurnOfALaterWorker();
            std::fprintf(stderr, "answer: %s\n", answer.toUtf8().constData());
            std::exit(answer == QStringLiteral("服务未启动") && !::testing::Test::HasFailure() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
