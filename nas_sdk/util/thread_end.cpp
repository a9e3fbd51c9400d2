#include "nas_sdk/util/thread_end.h"

#include "nas_sdk/util/thread_context.h"

#include <QCoreApplication>

#include <atomic>

namespace {

class ThreadEndSignal : public QObject
{
    Q_OBJECT

signals:
    void ended();
};

thread_local bool threadEndReached = false;

// A resumed coroutine may go on through a few queued steps (an answer, a
// future's watcher, a zero-delay rerun) before its chain is done.
constexpr int threadEndDeliveryRounds = 100;

void endMainThreadAtExit()
{
    thread_end::end();
}

} // namespace

ThreadEnded::ThreadEnded()
    : std::runtime_error("the thread has ended")
{
}

namespace thread_end {

bool reached()
{
    return threadEndReached;
}

void refuseWaitAfterEnd()
{
    if (threadEndReached)
        throw ThreadEnded();
}

QMetaObject::Connection onEnd(QObject *context, std::function<void()> routine)
{
    // The main thread's context may have come before the application object.
    endMainThreadWithApplication();
    return QObject::connect(&ThreadContext::current().instance<ThreadEndSignal>(), &ThreadEndSignal::ended, context,
                            std::move(routine));
}

void endMainThreadWithApplication()
{
    static std::atomic<bool> registered = false;
    if (ThreadContext::isMainThread() && !registered.exchange(true))
        qAddPostRoutine(endMainThreadAtExit);
}

void end()
{
    if (threadEndReached)
        return;
    threadEndReached = true;
    // Decided first: the routines may take the application object's last steps.
    const bool mainThread = QCoreApplication::instance() == nullptr || ThreadContext::isMainThread();
    if (ThreadEndSignal *signal = ThreadContext::current().find<ThreadEndSignal>())
        emit signal->ended();
    // The main thread ends inside the application object's destruction, when
    // Qt's own queued work there (a network reply's, aborted by the routines)
    // can no longer be delivered safely: it is dropped with the application.
    if (mainThread)
        return;
    for (int round = 0; round < threadEndDeliveryRounds; ++round)
        QCoreApplication::sendPostedEvents();
}

} // namespace thread_end

#include "thread_end.moc"
