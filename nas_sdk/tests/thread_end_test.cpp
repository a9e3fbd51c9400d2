// The end of a worker ends what its coroutines still wait for (a timer, a
// reply, a future), so that their frames are freed, and fails what they ask
// for afterwards at once; an executor then runs no more.
#include "nas_sdk/network/http_transport.h"
#include "nas_sdk/tests/runtime_test_support.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/executor.h"
#include "nas_sdk/util/future_wait.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/next_signal.h"
#include "nas_sdk/util/thread_context.h"
#include "nas_sdk/worker/worker_thread.h"

#include <QPromise>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Starts a worker that runs `entry`, then ends it, as the application's end does.
void runWorkerToItsEnd(const std::function<void()> &entry)
{
    std::atomic<QThread *> worker = nullptr;
    startWorkerThread(u"thread-end-test"_s, [&] {
        entry();
        worker = QThread::currentThread();
    });
    ASSERT_TRUE(pollUntil([&] { return worker != nullptr; }));
    worker.load()->quit();
    ASSERT_TRUE(worker.load()->wait(QDeadlineTimer(20'000)));
}

// A wait of one kind that nothing but the thread's end would end.
struct PendingWait
{
    const char *name;
    QCoro::Task<> (*wait)(QUrl silentServer);
    const char *endedWith;    // the error of a wait pending at the end
    const char *refusedWith;  // the error of a wait asked for after it
};

QCoro::Task<> sleepAnHour(QUrl)
{
    co_await Clock::sleep(1h);
}

QCoro::Task<> awaitAFutureNobodyFinishes(QUrl)
{
    static QPromise<void> never = [] {
        QPromise<void> started;
        started.start();
        return started;
    }();
    QFuture<void> future = never.future();
    co_await untilFinished(future);
}

QCoro::Task<> askASilentServer(QUrl silentServer)
{
    HttpTransport transport({.connectTimeout = 1h, .idleTimeout = 1h});
    co_await transport.send(NasRequest::get(silentServer.toString()), silentServer);
}

// A signal that nobody sends: the wait reads false when the thread ends.
QCoro::Task<> awaitASignalNobodySends(QUrl)
{
    QObject quiet;
    if (!co_await NextSignal(&quiet, &QObject::objectNameChanged))
        throw std::runtime_error("no signal came");
}

// What the wait ended with, then what the same wait asked for again ended with.
QCoro::Task<> recordEnds(PendingWait kind, QUrl silentServer, QString *ended, QString *refused)
{
    QString *const outcomes[] = {ended, refused};
    for (QString *outcome : outcomes) {
        try {
            co_await kind.wait(silentServer);
            *outcome = u"finished"_s;
        } catch (...) {
            *outcome = describeError(std::current_exception());
        }
    }
}

class ThreadEndOfAWait : public ::testing::TestWithParam<PendingWait>
{
};

TEST_P(ThreadEndOfAWait, EndsItAndRefusesItAfterwards)
{
    // Takes the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QUrl url(u"http://127.0.0.1:%1/never"_s.arg(silent.serverPort()));

    QString ended;
    QString refused;
    runWorkerToItsEnd([&] { recordEnds(GetParam(), url, &ended, &refused); });

    EXPECT_EQ(ended.toStdString(), GetParam().endedWith);
    EXPECT_EQ(refused.toStdString(), GetParam().refusedWith);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ThreadEndOfAWait,
    ::testing::Values(PendingWait{"Sleep", sleepAnHour, "the thread has ended", "the thread has ended"},
                      PendingWait{"Future", awaitAFutureNobodyFinishes, "the thread has ended",
                                  "the thread has ended"},
                      PendingWait{"Request", askASilentServer, "the thread has ended", "the thread has ended"},
                      PendingWait{"Signal", awaitASignalNobodySends, "no signal came", "no signal came"}),
    [](const ::testing::TestParamInfo<PendingWait> &info) { return std::string(info.param.name); });

TEST(ThreadEnd, AnExecutorWhoseRunFailsAtTheEndRunsNoMore)
{
    int runs = 0;
    runWorkerToItsEnd([&] {
        auto &executor = *new Executor([&runs]() -> QCoro::Task<> {
            ++runs;
            co_await Clock::sleep(1h);
        });
        // Lives as long as the worker: ended with it.
        ThreadContext::current().set(std::unique_ptr<Executor>(&executor));
        executor.run();
    });
    // A failed run runs again on the next turn, which never comes.
    EXPECT_EQ(runs, 1);
}

QCoro::Task<> askAnAddressWithoutScheme(QString *outcome)
{
    // As a device address not yet known gives: a path alone.
    const QUrl address(u"/hlsvod/merge?sid=secret"_s);
    HttpTransport transport({});
    try {
        co_await transport.send(NasRequest::get(address.toString()), address);
        *outcome = u"finished"_s;
    } catch (...) {
        *outcome = describeError(std::current_exception());
    }
}

TEST(ThreadEnd, ARequestToAnAddressWithoutSchemeFailsAtOnceAndLeavesNothingToEnd)
{
    QString outcome;
    runWorkerToItsEnd([&] {
        askAnAddressWithoutScheme(&outcome);
        // The loop ends before it turns once: whatever the request queued is
        // still pending when the thread's end ends the request.
        QThread::currentThread()->quit();
    });
    EXPECT_EQ(outcome.toStdString(), "not an http or https address: /hlsvod/merge");
}

} // namespace
