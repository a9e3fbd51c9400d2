/*
 * Creates a context the first time a thread asks for one, keeps it in thread-local storage and
 * empties it entry by entry when it is destroyed.
 */
#include "nas_sdk/util/thread_context.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadStorage>

namespace {
QThreadStorage<ThreadContext *> &storage()
{
    static QThreadStorage<ThreadContext *> contexts;
    return contexts;
}
} // namespace

ThreadContext::~ThreadContext()
{
    // What an entry handed to deleteLater is deleted before the next older entry goes, as it may
    // still use that one.
    while (!m_entries.empty()) {
        m_entries.pop_back();
        deleteWhatWasLeftForLater();
    }
}

void ThreadContext::runAtApplicationExit(void (*routine)())
{
    // Qt takes a plain function pointer here, so a lambda passed in must capture nothing.
    qAddPostRoutine(routine);
}

void ThreadContext::deleteWhatWasLeftForLater()
{
    // A null receiver stands for all objects of the calling thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ThreadContext &ThreadContext::current()
{
    QThreadStorage<ThreadContext *> &contexts = storage();
    if (!contexts.hasLocalData()) {
        contexts.setLocalData(new ThreadContext);
        // What waits on the main thread at the application's end must end before its context.
        thread_end::endMainThreadWithApplication();
    }
    return *contexts.localData();
}

bool ThreadContext::isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Without an application object no thread counts as the main one.
    return app != nullptr && QThread::currentThread() == app->thread();
}

QString ThreadContext::threadName()
{
    return QThread::currentThread()->objectName();
}
