#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>

#include <concepts>
#include <functional>

// Runs one asynchronous action at most once at a time, without losing a
// request: run() while a run is in progress is remembered and causes exactly
// one more run after it (however many requests came). A run whose action
// answers false or raises an error ("Executor error: " is logged) is run again
// too, on the next event-loop turn, with no limit and no pause. Belongs to one
// thread. Destroy it only while no run is in progress.
class Executor
{
public:
    // Answers false when the work is not done and must run again.
    using Action = std::function<QCoro::Task<bool>()>;

    // Without an action, runs execute().
    explicit Executor(Action action = {});

    // An action without an answer: done unless it raises an error.
    template<class F>
        requires std::is_invocable_r_v<QCoro::Task<void>, F &> && (!std::is_invocable_r_v<QCoro::Task<bool>, F &>)
    explicit Executor(F action)
        : Executor(Action([action = std::move(action)]() mutable -> QCoro::Task<bool> {
            co_await action();
            co_return true;
        }))
    {
    }

    virtual ~Executor();
    Executor(const Executor &) = delete;
    Executor &operator=(const Executor &) = delete;

    // Requests a run. Returns at once when a run is in progress; otherwise
    // completes when the run that it started has finished (not its reruns).
    // Never fails.
    QCoro::Task<> run();

    bool isRunning() const { return m_running; }

protected:
    // The work of an executor built without an action; the base does nothing.
    virtual QCoro::Task<bool> execute();

private:
    Action m_action;
    bool m_running = false;
    bool m_again = false;
    // Receiver of the zero-delay reruns; dropping them with the executor.
    QObject m_rerunContext;
};
