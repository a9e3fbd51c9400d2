#include "nas_sdk/util/next_signal.h"

#include "nas_sdk/util/thread_end.h"

#include <QTimer>

#include <utility>

NextSignal::~NextSignal()
{
    if (!m_state) // moved from
        return;
    // A wake-up still queued finds the wait over.
    m_state->signalled = true;
    m_state->waiting = {};
    m_state->stopListening();
}

void NextSignal::endWithThread(const QObject *sender)
{
    // Asked for after the end: over at once.
    if (thread_end::reached()) {
        m_state->signalled = true;
        return;
    }
    m_state->threadEnd
        = thread_end::onEnd(const_cast<QObject *>(sender), [state = m_state] { state->wake(false); });
}

void NextSignal::State::wake(bool signalFired)
{
    if (std::exchange(signalled, true))
        return;
    fired = signalFired;
    stopListening();
    if (const std::coroutine_handle<> resumed = std::exchange(waiting, {}))
        resumed.resume();
}

void NextSignal::State::stopListening()
{
    QObject::disconnect(connection);
    QObject::disconnect(senderGone);
    QObject::disconnect(threadEnd);
}

void NextSignal::State::wakeLater(const std::shared_ptr<State> &state)
{
    // Without a context: queued to this thread's event loop.
    QTimer::singleShot(0, [state] { state->wake(false); });
}
