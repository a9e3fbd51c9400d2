/*
 * Keeps one replaceable clock for the process and builds delays, repetitions and coroutine sleeps
 * on its singleShot. The slot is guarded by a mutex, and callers get shared ownership, so a
 * replaced clock lives on while timers or sleepers still hold it. A sleep is a race between a
 * timer and the end of the thread, decided in a state that both callbacks share.
 */
#include "nas_sdk/util/clock.h"

#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/thread_context.h"
#include "nas_sdk/util/thread_end.h"
#include "nas_sdk/util/thread_end_race.h"

#include <QPointer>
#include <QThread>
#include <QTimer>

#include <mutex>

namespace {

class SystemClock final : public Clock
{
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }

    void singleShot(std::chrono::milliseconds delay, QObject *context,
                    std::function<void()> callback) override
    {
        // Without a context there is no thread to fire on, so the callback is dropped silently.
        if (context == nullptr)
            return;
        auto guarded = [callback = std::move(callback)] { runGuarded(callback); };
        if (context->thread() == QThread::currentThread()) {
            // Precise, because a coarse Qt timer may be off by 5 percent, which is 3 seconds on a
            // delay of 60.
            QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(guarded));
            return;
        }
        // A timer must be started from the thread that it fires on.
        QPointer<QObject> target(context);
        // The delay starts when the target thread handles this queued call, so the time spent in
        // its queue comes on top.
        QMetaObject::invokeMethod(
            context,
            [delay, target, guarded = std::move(guarded)]() mutable {
                if (target)
                    QTimer::singleShot(delay, Qt::PreciseTimer, target.data(), std::move(guarded));
            },
            Qt::QueuedConnection);
    }
};

struct ClockSlot
{
    std::mutex mutex;
    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
};

ClockSlot &clockSlot()
{
    // Built at first use, which C++ makes thread-safe, so static objects elsewhere can ask for the
    // clock during start-up.
    static ClockSlot slot;
    return slot;
}

// Receiver of the wake-up timers of Clock::sleep; one per thread, living as long as it.
class SleepContext : public QObject
{
};

// Wakes on the timer or, failing with ThreadEnded, at the thread's end, whichever comes first.
class SleepAwaiter
{
public:
    SleepAwaiter(std::shared_ptr<Clock> clock, std::chrono::milliseconds delay, QObject *context)
        : m_clock(std::move(clock))
        , m_delay(delay)
        , m_context(context)
    {
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // The handle must be stored before either callback is registered, since both resume
        // through it. They hold the state, not the awaiter, because the loser may fire after the
        // coroutine's frame is gone.
        m_state->waiting = waiting;
        m_state->end = thread_end::onEnd(m_context, [state = m_state] { state->wake(true); });
        m_clock->singleShot(m_delay, m_context, [state = m_state] { state->wake(false); });
    }
    void await_resume() const
    {
        if (m_state->threadEnded)
            throw ThreadEnded();
    }

private:
    struct State : ThreadEndRace
    {
        void wake(bool byThreadEnd)
        {
            // Only the winner may resume: a second resume would hit a coroutine that has moved on
            // or been destroyed.
            if (claim(byThreadEnd))
                waiting.resume();
        }
    };

    std::shared_ptr<Clock> m_clock;
    std::chrono::milliseconds m_delay;
    QObject *m_context;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Re-arms before calling, so that an error of the callback does not stop the repetition.
struct Repetition : std::enable_shared_from_this<Repetition>
{
    std::shared_ptr<Clock> clock;
    std::chrono::milliseconds interval;
    QObject *context;
    std::function<void()> callback;

    void arm()
    {
        // The pending timer's callback is what keeps the repetition alive, so destroying the
        // context drops both. The next interval counts from before the callback: at 1000 ms, a
        // callback taking 200 ms does not stretch the period to 1200.
        clock->singleShot(interval, context, [self = shared_from_this()] {
            self->arm();
            self->callback();
        });
    }
};

} // namespace

void Clock::singleShotAt(TimePoint time, QObject *context, std::function<void()> callback)
{
    // Rounded up so the timer is not armed short: 1.5 ms ahead becomes 2 ms, where truncation
    // would give 1. A time already past gives a negative delay, raised to 0 below.
    const auto delay = std::chrono::ceil<std::chrono::milliseconds>(time - now());
    singleShot(std::max(delay, std::chrono::milliseconds(0)), context, std::move(callback));
}

void Clock::repeat(std::chrono::milliseconds interval, QObject *context, std::function<void()> callback)
{
    auto repetition = std::make_shared<Repetition>();
    // Requires that a shared_ptr owns this clock; otherwise shared_from_this throws
    // std::bad_weak_ptr.
    repetition->clock = shared_from_this();
    repetition->interval = interval;
    repetition->context = context;
    repetition->callback = std::move(callback);
    repetition->arm();
}

std::shared_ptr<Clock> Clock::current()
{
    ClockSlot &slot = clockSlot();
    std::lock_guard lock(slot.mutex);
    return slot.clock;
}

std::shared_ptr<Clock> Clock::install(std::shared_ptr<Clock> clock)
{
    ClockSlot &slot = clockSlot();
    std::lock_guard lock(slot.mutex);
    // After the swap the parameter holds the previous clock, which is handed back so the caller
    // can reinstall it.
    std::swap(slot.clock, clock);
    return clock;
}

QCoro::Task<> Clock::sleep(std::chrono::milliseconds delay)
{
    thread_end::refuseWaitAfterEnd();
    QObject *context = &ThreadContext::current().instance<SleepContext>();
    // A named awaiter: GCC 12 destroys temporaries of a co_await operand twice.
    SleepAwaiter wake{current(), delay, context};
    co_await wake;
}

QDateTime toLocalDateTime(Clock::TimePoint time)
{
    // Drops the part below a millisecond, so 1234567 microseconds come back from toTimePoint as
    // 1234000.
    const auto msecs = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(msecs.count());
}

Clock::TimePoint toTimePoint(const QDateTime &time)
{
    return Clock::TimePoint(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}
