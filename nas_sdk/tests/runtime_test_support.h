#pragma once

#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/virtual_clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <utility>
#include <type_traits>
#include <stdexcept>
#include <optional>
#include <exception>
#include <functional>
#include <memory>

// Runs this thread's event loop until `done()` holds, for answers that come from
// other threads. Waits on events, not on time; the watchdog only ends a failing test.
inline bool processEventsUntil(const std::function<bool()> &done,
                               std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    QEventLoop loop;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    watchdog.start(limit);
    while (!done() && watchdog.isActive())
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

// Like processEventsUntil(), for state of other threads that posts nothing to
// this one (their timers, a file they write): looks again every few milliseconds.
inline bool pollUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    QTimer wake;
    wake.start(std::chrono::milliseconds(5));
    return processEventsUntil(done, limit);
}

// Called by another thread after it changed what a processEventsUntil() waits
// for, so that the main thread looks again.
inline void wakeMainThread()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

template<class T>
bool waitForFuture(const QFuture<T> &future)
{
    return processEventsUntil([future] { return future.isFinished(); });
}

// Delivers what is already queued on this thread (posted events, zero-delay work).
inline void drainEvents()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Installs a virtual clock for the life of the object.
class VirtualTime
{
public:
    explicit VirtualTime(Clock::TimePoint start)
        : clock(std::make_shared<VirtualClock>(start))
        , m_previous(Clock::install(clock))
    {
    }
    ~VirtualTime() { Clock::install(m_previous); }

    std::shared_ptr<VirtualClock> clock;

private:
    std::shared_ptr<Clock> m_previous;
};

// Starts `task` on this thread, then calls `pump(done)`, which runs the event
// loop until the flag that the task's end sets holds (or gives up). Gives the
// task's result or rethrows its error.
template<typename T, typename Pump>
T runUntilDone(QCoro::Task<T> task, Pump pump)
{
    struct Outcome
    {
        bool done = false;
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    } outcome;
    // The state goes in as a parameter: a coroutine lambda's captures die with the lambda.
    [](QCoro::Task<T> task, Outcome *outcome) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                outcome->result = true;
            } else {
                outcome->result = co_await std::move(task);
            }
        } catch (...) {
            outcome->error = std::current_exception();
        }
        outcome->done = true;
        // A pump that waits for events looks again.
        wakeMainThread();
    }(std::move(task), &outcome);
    pump(std::as_const(outcome.done));
    if (!outcome.done)
        throw std::runtime_error("the task did not finish");
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.result);
}

// Runs `task` on this thread's event loop until it ends (time does not move);
// rethrows its error.
template<typename T>
T await(QCoro::Task<T> task)
{
    return runUntilDone(std::move(task), [](const bool &done) { processEventsUntil([&done] { return done; }); });
}
