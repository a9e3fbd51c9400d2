#pragma once

#include "nas_sdk/util/clock.h"

#include <QPointer>

class QThread;

#include <map>
#include <mutex>
#include <optional>
#include <utility>

// A clock whose time moves only when told to, for tests. Timers fall due in
// the order of their due time (then of their scheduling). A due timer of the
// thread that calls advance() runs inside advance(); a due timer of another
// thread is posted to that thread's event loop. A timer that another thread
// arms while time moves counts from where the move ends: that thread cannot
// know how far the move has got, and its network replies take real time.
// A timer due at once, armed while time stands still, runs from the event loop
// without waiting for a move.
class VirtualClock final : public Clock
{
public:
    explicit VirtualClock(TimePoint start);

    TimePoint now() const override;
    void singleShot(std::chrono::milliseconds delay, QObject *context,
                    std::function<void()> callback) override;
    void singleShotAt(TimePoint time, QObject *context, std::function<void()> callback) override;

    // Moves time forward by `step`, firing every timer that falls due on the way.
    void advance(std::chrono::microseconds step);

    // Timers scheduled and not yet fired.
    std::size_t pendingTimers() const;
    // When the earliest of them falls due; nothing when none is armed.
    std::optional<TimePoint> nextDue() const;
    // The same among the timers whose receiver lives on `thread`.
    std::optional<TimePoint> nextDueOn(const QThread *thread) const;

private:
    using Key = std::pair<TimePoint, quint64>;
    // Arms a timer due at `due`; the caller holds the lock.
    void arm(TimePoint due, QObject *context, std::function<void()> callback);

    struct Timer
    {
        QPointer<QObject> context;
        std::function<void()> callback;
        QMetaObject::Connection contextWatch;
    };

    mutable std::mutex m_mutex;
    TimePoint m_now;
    // The thread moving time and where its move ends, while it moves.
    QThread *m_advancingThread = nullptr;
    TimePoint m_advanceTarget;
    quint64 m_nextSequence = 0;
    std::map<Key, Timer> m_timers;
};
