#pragma once

#include <QObject>

#include <coroutine>
#include <memory>

// Waits for the next emission of a signal: `co_await NextSignal(object, &Class::signal);`.
// The wake-up is queued, so the waiting coroutine never runs inside the emitter.
// Every wake-up holds the wait's own state and only the first one resumes: the
// signal may fire again before the first wake-up is delivered, and a later one
// must not reach a wait that has ended. QCoro's qCoro(object, &Class::signal)
// captures the awaiter itself and resumes it again after it is gone.
// A wait whose sender is destroyed first is never resumed.
class NextSignal
{
public:
    template <class Sender, class Signal>
    NextSignal(const Sender *sender, Signal signal)
    {
        m_state->connection = QObject::connect(
            sender, signal, sender, [state = m_state] { state->wake(); }, Qt::QueuedConnection);
    }
    // Moved as co_await takes a temporary; the wait's state moves along.
    NextSignal(NextSignal &&) noexcept = default;
    NextSignal &operator=(NextSignal &&) = delete;
    ~NextSignal();

    bool await_ready() const noexcept { return m_state->signalled; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { m_state->waiting = waiting; }
    void await_resume() const noexcept {}

private:
    struct State
    {
        void wake();

        QMetaObject::Connection connection;
        std::coroutine_handle<> waiting;
        bool signalled = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
