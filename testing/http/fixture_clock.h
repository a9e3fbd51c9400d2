#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <vector>

namespace fixture {

// Time source of the fixture's delayed replies. Tests use ManualClock and move
// time themselves; the demo uses SystemClock.
class FixtureClock
{
public:
    virtual ~FixtureClock() = default;

    virtual std::chrono::milliseconds now() const = 0;

    // Runs action once the clock has reached dueAt, unless context is gone by then.
    virtual void callAt(std::chrono::milliseconds dueAt, QObject *context,
                        std::function<void()> action) = 0;
};

// Real monotonic time; actions run from Qt timers of the calling thread.
class SystemClock final : public FixtureClock
{
public:
    std::chrono::milliseconds now() const override;
    void callAt(std::chrono::milliseconds dueAt, QObject *context,
                std::function<void()> action) override;
};

// Virtual time that stands still until advance() moves it.
class ManualClock final : public FixtureClock
{
public:
    std::chrono::milliseconds now() const override { return m_now; }
    void callAt(std::chrono::milliseconds dueAt, QObject *context,
                std::function<void()> action) override;

    // Moves time forward and runs, in due order, every action that has come due.
    void advance(std::chrono::milliseconds step);

private:
    struct Pending
    {
        std::chrono::milliseconds dueAt;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> action;
    };

    std::chrono::milliseconds m_now{0};
    quint64 m_nextOrder = 0;
    std::vector<Pending> m_pending;
};

} // namespace fixture
