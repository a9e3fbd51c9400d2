#pragma once

// Awaiting a future that another thread completes (an answer of a worker, a
// transaction, a job of a thread pool): its completion reaches the awaiting
// coroutine through the awaiting thread's event loop, which no longer turns
// once that thread has ended. So the wait ends then with ThreadEnded.
//
//     QFuture<Result> future = request->future();
//     Result result = co_await untilFinished(future);
#include "nas_sdk/util/thread_end.h"
#include "nas_sdk/util/thread_end_race.h"

#include <QFuture>
#include <QFutureWatcher>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>

namespace future_wait_detail {

template<class T>
class FutureAwaiter
{
public:
    explicit FutureAwaiter(QFuture<T> future) : m_future(std::move(future)) {}

    bool await_ready() const { return m_future.isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto state = m_state;
        state->waiting = waiting;
        QObject::connect(state->watcher.get(), &QFutureWatcherBase::finished, state->watcher.get(),
                         [state] { state->wake(false); });
        state->end = thread_end::onEnd(state->watcher.get(), [state] { state->wake(true); });
        state->watcher->setFuture(m_future);
    }
    T await_resume()
    {
        if (m_state->threadEnded && !m_future.isFinished())
            throw ThreadEnded();
        if constexpr (std::is_void_v<T>)
            m_future.waitForFinished(); // rethrows the future's error
        else
            return m_future.result();
    }

private:
    // The watcher goes later: the coroutine that it resumes may end the wait
    // while the watcher's signal is still being emitted.
    struct DeleteLater
    {
        void operator()(QObject *object) const { object->deleteLater(); }
    };

    struct State : ThreadEndRace
    {
        std::unique_ptr<QFutureWatcher<T>, DeleteLater> watcher{new QFutureWatcher<T>};

        void wake(bool byThreadEnd)
        {
            if (!claim(byThreadEnd))
                return;
            // The connections hold this state: dropped here, they free it with the awaiter.
            watcher->disconnect();
            waiting.resume();
        }
    };

    QFuture<T> m_future;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace future_wait_detail

// Completes with the future's result (or its error) on the calling thread;
// fails with ThreadEnded when the calling thread's event loop ends first.
template<class T>
QCoro::Task<T> untilFinished(QFuture<T> future)
{
    thread_end::refuseWaitAfterEnd();
    // A named awaiter: GCC 12 destroys temporaries of a co_await operand twice.
    future_wait_detail::FutureAwaiter<T> finished(std::move(future));
    co_return co_await finished;
}
