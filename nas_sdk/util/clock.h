#pragma once

#include <QDateTime>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

// The time source and timer scheduler of the whole process. Every interval that
// the program waits for goes through the current clock, so tests install a
// VirtualClock and move time forward instead of sleeping:
//
//     auto clock = std::make_shared<VirtualClock>(start);
//     auto previous = Clock::install(clock);
//     ...   clock->advance(std::chrono::seconds(60));
//     Clock::install(previous);
//
// Timers belong to the clock that was current when they were armed: install
// the virtual clock before creating the objects whose timers it should drive.
class Clock : public std::enable_shared_from_this<Clock>
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;

    // The present time (microsecond resolution).
    virtual TimePoint now() const = 0;

    // Calls `callback` once, on `context`'s thread, when `delay` has passed. Nothing
    // happens if `context` is destroyed first. An error of the callback is logged.
    virtual void singleShot(std::chrono::milliseconds delay, QObject *context,
                            std::function<void()> callback) = 0;

    // Calls `callback` once, on `context`'s thread, when the clock reads `time`
    // (at once if it is past): unlike a delay, no time is lost between reading
    // the clock and arming the timer.
    virtual void singleShotAt(TimePoint time, QObject *context, std::function<void()> callback);

    // Calls `callback` every `interval` on `context`'s thread for as long as
    // `context` lives.
    void repeat(std::chrono::milliseconds interval, QObject *context, std::function<void()> callback);

    // The process-wide clock (the system clock unless a test installed another).
    static std::shared_ptr<Clock> current();
    // Makes `clock` the process-wide clock and returns the previous one.
    static std::shared_ptr<Clock> install(std::shared_ptr<Clock> clock);

    // Completes on the calling thread once `delay` has passed on the current
    // clock; fails with ThreadEnded when the thread's event loop ends first.
    static QCoro::Task<> sleep(std::chrono::milliseconds delay);
};

// Local date and time of a clock reading (milliseconds kept; QDateTime holds no more).
QDateTime toLocalDateTime(Clock::TimePoint time);
// The clock reading of a date and time.
Clock::TimePoint toTimePoint(const QDateTime &time);
