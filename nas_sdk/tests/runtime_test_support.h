#pragma once

#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/virtual_clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QTimer>

#include <chrono>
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
