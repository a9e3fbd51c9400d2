#include "nas_sdk/worker/worker_thread.h"

#include "nas_sdk/util/guard.h"

#include <QCoreApplication>
#include <QThread>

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

// Workers have no stop of their own; they end with the application object so
// that each one tears down its per-thread state (and flushes its log) on its
// own thread.
void stopAllWorkers()
{
    std::vector<WorkerThread *> threads;
    {
        RunningWorkers &workers = runningWorkers();
        std::lock_guard lock(workers.mutex);
        threads.swap(workers.threads);
    }
    for (WorkerThread *thread : threads)
        thread->quit();
    for (WorkerThread *thread : threads) {
        thread->wait();
        delete thread;
    }
}

} // namespace

void startWorkerThread(const QString &name, std::function<void()> entry)
{
    auto *thread = new WorkerThread(std::move(entry));
    thread->setObjectName(name);
    {
        RunningWorkers &workers = runningWorkers();
        std::lock_guard lock(workers.mutex);
        if (workers.threads.empty())
            qAddPostRoutine(stopAllWorkers);
        workers.threads.push_back(thread);
    }
    thread->start();
}
