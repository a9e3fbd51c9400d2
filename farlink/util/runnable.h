#pragma once
// Base of every class that owns a thread. The owner stops the thread with
// its own quit flag and polls state() until the thread has ended before it
// frees anything the thread uses.
#include <atomic>
#include <cstdint>
#include <thread>

namespace farlink {

class CRunnable
{
public:
    enum State : uint32_t { Created = 0, Starting = 1, Running = 2, Ended = 3 };

    CRunnable() = default;
    virtual ~CRunnable();
    CRunnable(const CRunnable &) = delete;
    CRunnable &operator=(const CRunnable &) = delete;

    virtual bool onStart() { return true; }
    virtual void run() = 0;
    virtual void onStop() {}

    bool startThread();
    uint32_t state() const { return m_state.load(); }
    // Starting or running.
    bool isThreadActive() const;
    // Polls every pollMs until the thread is neither starting nor running.
    void waitForThreadEnd(uint32_t pollMs) const;

private:
    static void threadEntry(CRunnable *self);

    std::atomic<uint32_t> m_state{Created};
    std::thread m_thread;
};

} // namespace farlink
