#pragma once

#include <QObject>

#include <functional>
#include <stdexcept>

// The end of a thread's event loop. A coroutine waiting there for a reply, a
// timer or a queued answer would wait for ever once the loop has ended, and
// its frames (and those of the coroutines awaiting it) would never be freed.
// So each source of such waits ends them with ThreadEnded when its thread
// ends, and fails every wait asked for from then on.
class ThreadEnded : public std::runtime_error
{
public:
    ThreadEnded();
};

namespace thread_end {

// Whether the calling thread's event loop has ended.
bool reached();

// Throws ThreadEnded once the calling thread's event loop has ended.
void refuseWaitAfterEnd();

// Calls `routine` on the calling thread when its event loop ends, unless
// `context` (an object of that thread) is destroyed first. Returns the
// connection, for a wait that ends before the thread does.
QMetaObject::Connection onEnd(QObject *context, std::function<void()> routine);

// On the main thread, once the application object exists: has the end of the
// application object end the main thread (should no other routine of the
// application's end have done it first). Later calls do nothing.
void endMainThreadWithApplication();

// Ends the calling thread's waits, once: runs the routines; on a worker, then
// delivers the events that they queued to the thread, as the next turns of its
// loop would, so that the coroutines they resumed run to their ends. A worker
// calls it when its event loop has returned; the main thread when the
// application object ends, before the instances that end with it.
void end();

} // namespace thread_end
