#include "nas_sdk/util/executor.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/thread_end.h"

Executor::Executor(Action action)
    : m_action(std::move(action))
{
}

Executor::~Executor() = default;

QCoro::Task<bool> Executor::execute()
{
    co_return true;
}

QCoro::Task<> Executor::run()
{
    m_again = m_running;
    if (m_running)
        co_return;

    m_running = true;
    bool done = false;
    try {
        // A named task: GCC 12 destroys temporaries of a co_await operand twice.
        QCoro::Task<bool> work = m_action ? m_action() : execute();
        done = co_await work;
    } catch (...) {
        Log::e(QStringLiteral("Executor error: ") + describeError(std::current_exception()));
        done = false;
    }
    m_running = false;

    // Nothing would run again once the thread's loop has ended.
    if ((m_again || !done) && !thread_end::reached()) {
        QMetaObject::invokeMethod(
            &m_rerunContext, [this] { run(); }, Qt::QueuedConnection);
    }
}
