#include "nas_sdk/worker/worker_thread.h"

#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/thread_end.h"
#include "nas_sdk/worker/message.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

class WorkerThread final : public QThread
{
public:
    explicit WorkerThread(std::function<void()> entry)
        : m_entry(std::move(entry))
    {
    }

protected:
    void run() override
    {
        runGuarded(m_entry);
        m_entry = nullptr;
        exec();
        thread_end::end();
    }

private:
    std::function<void()> m_entry;
};

struct RunningWorkers
{
    std::mutex mutex;
    std::vector<WorkerThread *> threads;
};

RunningWorkers &runningWorkers()
{
    static RunningWorkers workers;
    return workers;
}

std::atomic<bool> stopping{false};

// The application's end: what the main thread still waits for ends first, while
// the workers that would answer it still run.
void stopAllWorkersAtExit()
{
    thread_end::end();
    stopAllWorkers();
}

} // namespace

// Workers have no stop of their own; they end with the application object so
// that each one tears down its per-thread state (and flushes its log) on its
// own thread.
void stopAllWorkers()
{
    stopping = true;
    std::vector<WorkerThread *> threads;
    {
        RunningWorkers &workers = runningWorkers();
        std::lock_guard lock(workers.mutex);
        threads.swap(workers.threads);
    }
    for (auto thread = threads.rbegin(); thread != threads.rend(); ++thread) {
        (*thread)->quit();
        (*thread)->wait();
        delete *thread;
    }
}

bool workersAreStopping()
{
    return stopping;
}

void refuseWorkWhileStopping()
{
    if (stopping)
        throw AssertionError(serviceNotStarted);
}

void startWorkerThread(const QString &name, std::function<void()> entry)
{
    // A worker started now would outlive the stop and the workers it needs.
    if (stopping)
        return;
    auto *thread = new WorkerThread(std::move(entry));
    thread->setObjectName(name);
    {
        RunningWorkers &workers = runningWorkers();
        std::lock_guard lock(workers.mutex);
        if (workers.threads.empty())
            qAddPostRoutine(stopAllWorkersAtExit);
        workers.threads.push_back(thread);
    }
    thread->start();
}
