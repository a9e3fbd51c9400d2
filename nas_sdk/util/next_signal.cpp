#include "nas_sdk/util/next_signal.h"

#include <utility>

NextSignal::~NextSignal()
{
    if (!m_state) // moved from
        return;
    // A wake-up still queued finds the wait over.
    m_state->signalled = true;
    m_state->waiting = {};
    QObject::disconnect(m_state->connection);
}

void NextSignal::State::wake()
{
    if (std::exchange(signalled, true))
        return;
    QObject::disconnect(connection);
    if (const std::coroutine_handle<> resumed = std::exchange(waiting, {}))
        resumed.resume();
}
