#include "nas_sdk/util/virtual_clock.h"

#include "nas_sdk/util/guard.h"

#include <QThread>

namespace {

// Runs a timer that is already due on its context's thread, from its event loop.
void runSoon(QObject *context, std::function<void()> callback)
{
    QMetaObject::invokeMethod(
        context, [callback = std::move(callback)] { runGuarded(callback); }, Qt::QueuedConnection);
}

} // namespace

VirtualClock::VirtualClock(TimePoint start)
    : m_now(start)
{
}

Clock::TimePoint VirtualClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

void VirtualClock::singleShot(std::chrono::milliseconds delay, QObject *context,
                              std::function<void()> callback)
{
    if (context == nullptr)
        return;
    std::unique_lock lock(m_mutex);
    // A timer due now fires without another move of time, as a real one does:
    // a thread that arms it late, once time has reached its deadline, must not
    // wait for a move that may never come.
    if (delay <= std::chrono::milliseconds(0) && m_advancingThread == nullptr) {
        lock.unlock();
        runSoon(context, std::move(callback));
        return;
    }
    const bool armedAside = m_advancingThread != nullptr && m_advancingThread != QThread::currentThread();
    arm((armedAside ? std::max(m_now, m_advanceTarget) : m_now) + delay, context, std::move(callback));
}

void VirtualClock::singleShotAt(TimePoint time, QObject *context, std::function<void()> callback)
{
    if (context == nullptr)
        return;
    std::unique_lock lock(m_mutex);
    if (time > m_now) {
        arm(time, context, std::move(callback));
        return;
    }
    lock.unlock();
    runSoon(context, std::move(callback));
}

void VirtualClock::arm(TimePoint due, QObject *context, std::function<void()> callback)
{
    const Key key{due, m_nextSequence++};
    // Forget the timer when its receiver goes, so that it is never posted to a
    // dead object.
    std::weak_ptr<Clock> weakSelf = weak_from_this();
    QMetaObject::Connection watch = QObject::connect(context, &QObject::destroyed, [weakSelf, key] {
        if (auto self = std::static_pointer_cast<VirtualClock>(weakSelf.lock())) {
            std::lock_guard lock(self->m_mutex);
            self->m_timers.erase(key);
        }
    });
    m_timers.emplace(key, Timer{QPointer<QObject>(context), std::move(callback), watch});
}

void VirtualClock::advance(std::chrono::microseconds step)
{
    std::unique_lock lock(m_mutex);
    const TimePoint target = m_now + step;
    m_advancingThread = QThread::currentThread();
    m_advanceTarget = target;
    while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
        auto due = m_timers.extract(m_timers.begin());
        m_now = std::max(m_now, due.key().first);
        Timer timer = std::move(due.mapped());
        QObject *context = timer.context.data();
        if (context != nullptr && context->thread() == QThread::currentThread()) {
            lock.unlock();
            QObject::disconnect(timer.contextWatch);
            runGuarded(timer.callback);
            lock.lock();
        } else if (context != nullptr) {
            // Posted while holding the lock: the receiver cannot finish its
            // destruction (its watch waits for the lock) until the event is queued,
            // and Qt drops the events of a destroyed receiver.
            QMetaObject::invokeMethod(
                context, [callback = std::move(timer.callback)] { runGuarded(callback); },
                Qt::QueuedConnection);
            lock.unlock();
            QObject::disconnect(timer.contextWatch);
            lock.lock();
        }
    }
    m_now = std::max(m_now, target);
    m_advancingThread = nullptr;
}

std::size_t VirtualClock::pendingTimers() const
{
    std::lock_guard lock(m_mutex);
    return m_timers.size();
}

std::optional<Clock::TimePoint> VirtualClock::nextDue() const
{
    std::lock_guard lock(m_mutex);
    if (m_timers.empty())
        return std::nullopt;
    return m_timers.begin()->first.first;
}

std::optional<Clock::TimePoint> VirtualClock::nextDueOn(const QThread *thread) const
{
    std::lock_guard lock(m_mutex);
    for (const auto &[key, timer] : m_timers) {
        if (timer.context && timer.context->thread() == thread)
            return key.first;
    }
    return std::nullopt;
}
