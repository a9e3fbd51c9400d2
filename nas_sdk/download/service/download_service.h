#pragma once

// The download worker: copies the signed-in user's download file jobs from the
// device to the local disk, up to three at once. Each download asks the device
// for the file's length, resumes from the job's own partial local file, fetches
// the rest from that offset and appends it.
#include "nas_sdk/database/query_watch.h"
#include "nas_sdk/database/table/user_table.h"
#include "nas_sdk/download/task/task_atom.h"
#include "nas_sdk/network/cancel_token.h"
#include "nas_sdk/util/executor.h"
#include "nas_sdk/worker/worker_io.h"

#include <QObject>

class LocalFileWriter;

#include <functional>
#include <map>
#include <memory>
#include <optional>

// How far the worker has written each job's local file in this run: the job's
// own partial data, even before its progress was stored.
using ReceivedBytes = std::map<qint64, qint64>;

class DownloadTask : public TaskAtom
{
public:
    DownloadTask(JobDetail job, TaskDao &taskDao, ReceivedBytes &received)
        : TaskAtom(std::move(job), taskDao), m_received(received)
    {
    }

    // Stops the running request or the next chunk; the job gets no error text.
    void cancel();

    // Called on the worker's thread with the local path between the duplicate-
    // name check and the file's open, where the name may change under the
    // worker: tests change it there.
    static inline std::function<void(const QString &)> betweenCheckAndOpen;

protected:
    QCoro::Task<> transform() override;

private:
    void report(qint64 bytes, qint64 done);
    // Keeps the file on record with the job where only that record can show it
    // to be the job's own (see LocalFileWriter::fileToRecord); else forgets the
    // record of the file being made, when one was taken.
    QCoro::Task<> recordFile(const LocalFileWriter &writer, bool recordedMaking);
    // Keeps it on record as growing from `from` to at most `to` bytes, before
    // bytes up to there are stored.
    QCoro::Task<> recordStoring(const LocalFileWriter &writer, qint64 from, qint64 to);
    // Fetches the file from `start` on and appends it to the writer's file.
    QCoro::Task<> receive(LocalFileWriter &writer, QString source, std::optional<QString> owner, qint64 start);

    ReceivedBytes &m_received;
    bool m_cancelled = false;
    std::optional<CancelToken> m_cancelToken;
};

class DownloadServiceIsolate : public WorkerIsolate
{
public:
    static constexpr auto serviceName = u"DownloadServiceIsolate";
    static constexpr auto workerName = u"DownloadService";
    static constexpr int maxRunning = 3;

    explicit DownloadServiceIsolate(const WorkerSendPort &workerSendPort);
    ~DownloadServiceIsolate() override;

private:
    QCoro::Task<> ensureInitialized();
    bool canStartNewTask() const { return m_running.size() < maxRunning; }
    QCoro::Task<> startStep();
    QCoro::Task<> runTask(std::shared_ptr<DownloadTask> task);
    QCoro::Task<> pauseStep();

    TaskDao &m_taskDao;
    QObject m_context;
    std::map<qint64, std::shared_ptr<DownloadTask>> m_running;
    ReceivedBytes m_received;
    Executor m_checkTaskExecutor;
    Executor m_pauseExecutor;
    std::unique_ptr<QueryWatch<std::optional<JobDetail>>> m_pauseWatch;
    std::unique_ptr<QueryWatch<std::optional<JobDetail>>> m_activeWatch;
    std::unique_ptr<QueryWatch<std::optional<UserData>>> m_userWatch;
};
