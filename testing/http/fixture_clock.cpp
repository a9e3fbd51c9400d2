/*
 * Gives delayed replies their time, from Qt timers on the real clock or from a queue that runs
 * inside advance() on the manual one.
 */
#include "testing/http/fixture_clock.h"

#include <QTimer>

#include <algorithm>
#include <tuple>

namespace fixture {

std::chrono::milliseconds SystemClock::now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void SystemClock::callAt(std::chrono::milliseconds dueAt, QObject *context,
                         std::function<void()> action)
{
    // A due time already past waits zero, so the action still runs from the event loop and not
    // inside callAt().
    const auto wait = std::max(dueAt - now(), std::chrono::milliseconds{0});
    QTimer::singleShot(wait, context, std::move(action));
}

void ManualClock::callAt(std::chrono::milliseconds dueAt, QObject *context,
                         std::function<void()> action)
{
    m_pending.push_back({dueAt, m_nextOrder++, context, std::move(action)});
}

void ManualClock::advance(std::chrono::milliseconds step)
{
    m_now += step;
    // An action may schedule more; pick the earliest due one each round.
    for (;;) {
        auto due = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->dueAt > m_now)
                continue;
            // Actions due at the same time run in the order they were scheduled.
            if (due == m_pending.end() || std::tie(it->dueAt, it->order) < std::tie(due->dueAt, due->order))
                due = it;
        }
        if (due == m_pending.end())
            return;
        // Taken out before it runs, since the action may call callAt(), whose push_back would
        // invalidate the iterator.
        Pending taken = std::move(*due);
        m_pending.erase(due);
        if (taken.context)
            taken.action();
    }
}

} // namespace fixture
