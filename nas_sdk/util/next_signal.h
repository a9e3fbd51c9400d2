#pragma once

#include <QObject>

#include <coroutine>
#include <memory>

// Waits for the next emission of a signal: `co_await NextSignal(object, &Class::signal)`
// gives true once it came, false when the sender was destroyed first (a
// wake-up that was still on its way goes with it).
// The wait resumes on the sender's thread, from its event loop, never inside
// the emitter or the sender's destructor; the sender lives on the waiting
// coroutine's thread.
// Every wake-up holds the wait's own state and only the first one resumes: the
// signal may fire again before the first wake-up is delivered, and a later one
// must not reach a wait that has ended. QCoro's qCoro(object, &Class::signal)
// captures the awaiter itself and resumes it again after it is gone.
class NextSignal
{
public:
    template <class Sender, class Signal>
    NextSignal(const Sender *sender, Signal signal)
    {
        m_state->connection = QObject::connect(
            sender, signal, sender, [state = m_state] { state->wake(true); }, Qt::QueuedConnection);
        m_state->senderGone = QObject::connect(sender, &QObject::destroyed, [state = m_state] { State::wakeLater(state); });
        endWithThread(sender);
    }
    // Moved as co_await takes a temporary; the wait's state moves along.
    NextSignal(NextSignal &&) noexcept = default;
    NextSignal &operator=(NextSignal &&) = delete;
    ~NextSignal();

    bool await_ready() const noexcept { return m_state->signalled; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { m_state->waiting = waiting; }
    // False when the sender went before its signal.
    bool await_resume() const noexcept { return m_state->fired; }

private:
    // When the thread's event loop ends, no queued wake-up will come: the wait
    // ends there (false), while what its coroutine goes on to use still lives.
    void endWithThread(const QObject *sender);

    struct State
    {
        void wake(bool signalFired);
        void stopListening();
        // From the sender's destructor: the wait resumes after it.
        static void wakeLater(const std::shared_ptr<State> &state);

        QMetaObject::Connection connection;
        QMetaObject::Connection senderGone;
        QMetaObject::Connection threadEnd;
        std::coroutine_handle<> waiting;
        bool signalled = false;
        bool fired = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
