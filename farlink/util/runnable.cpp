/*
 * Runs a subclass's body on its own thread and publishes its progress in one atomic state.
 * startThread() hands the object to threadEntry(), which calls the hooks in order; other threads
 * poll the state to learn when it has ended.
 */
#include "farlink/util/runnable.h"

#include "farlink/platform/clock.h"

#include <system_error>

namespace farlink {

CRunnable::~CRunnable()
{
    // The owner has waited for the thread body to end; joining only reaps it.
    if (m_thread.joinable())
        m_thread.join();
}

bool CRunnable::startThread()
{
    // Set before the thread exists: set later, it could overwrite the thread's own Running or
    // Ended.
    m_state = Starting;
    try {
        m_thread = std::thread(&CRunnable::threadEntry, this);
    } catch (const std::system_error &) {
        m_state = Ended;
        return false;
    }
    return true;
}

bool CRunnable::isThreadActive() const
{
    const uint32_t s = m_state.load();
    return s == Starting || s == Running;
}

void CRunnable::waitForThreadEnd(uint32_t pollMs) const
{
    while (isThreadActive())
        platform::sleepMs(pollMs);
}

void CRunnable::threadEntry(CRunnable *self)
{
    self->m_state = Running;
    if (self->onStart())
        self->run();
    self->onStop();
    // Stored last, so whoever sees Ended knows that onStop() has returned.
    self->m_state = Ended;
}

} // namespace farlink
