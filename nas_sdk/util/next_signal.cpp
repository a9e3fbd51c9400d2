#include "nas_sdk/util/next_signal.h"

#include <QTimer>

#include <utility>

NextSignal::~NextSignal()
{
    if (!m_state) // moved from
        return;
    // A wake-up still queued finds the wait over.
    m_state->signalled = true;
    m_state->waiting = {};
    QObject::disconnect(m_state->connection);
    QObject::disconnect(m_state->senderGone);
}

void NextSignal::State::wake(bool signalFired)
{
    if (std::exchange(signalled, true))
        return;
    fired = signalFired;
    QObject::disconnect(connection);
    QObject::disconnect(senderGone);
    if (const std::coroutine_handle<> resumed = std::exchange(waiting, {}))
        resumed.resume();
}

void NextSignal::State::wakeLater(const std::shared_ptr<State> &state)
{
    // Without a context: queued to this thread's event loop.
    QTimer::singleShot(0, [state] { state->wake(false); });
}
