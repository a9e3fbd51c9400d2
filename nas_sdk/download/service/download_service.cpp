#include "nas_sdk/download/service/download_service.h"

#include "nas_sdk/api/fs.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/legacy_object_store.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/task/device_file_body.h"
#include "nas_sdk/download/task/job_names.h"
#include "nas_sdk/download/task/local_file.h"
#include "nas_sdk/download/task/task_exception.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/guard.h"

#include <algorithm>

namespace {

// The bytes stored between two records of a file that only its record shows
// to be the job's: a process killed meanwhile leaves the file grown by no more.
constexpr qint64 recordSpan = 1024 * 1024;

} // namespace

void DownloadTask::cancel()
{
    m_cancelled = true;
    if (m_cancelToken)
        m_cancelToken->cancel();
}

void DownloadTask::report(qint64 bytes, qint64 done)
{
    m_received[m_job.id()] = done;
    m_taskDao.updateJobProgress({m_job.id(), bytes, done, m_job.job.size});
}

QCoro::Task<> DownloadTask::transform()
{
    // The name comes from the device: it must not lead out of the chosen folder.
    if (!staysInside(m_job.job.name))
        throw TaskException(TaskError::serverError);
    const QString source = m_job.src();
    const qint64 size = m_job.job.size;
    const std::optional<QString> owner = m_job.uname().isEmpty() ? std::nullopt : std::optional(m_job.uname());

    QCoro::Task<std::optional<qint64>> lengthQuery = NasFS::getRemoteFileLength(source, owner);
    const std::optional<qint64> remote = co_await lengthQuery;
    if (!remote)
        throw TaskException(TaskError::serverError);
    if (*remote != size)
        throw TaskException(TaskError::sourceNotExists);

    // Resume only the job's own partial data, and no further than both the file
    // and the job's record hold; an unrelated file of the same name is a target
    // that exists, for the job's duplicate rule. A file the writer may not
    // touch is left untouched when the rule skips, else the writer refuses it.
    qint64 start = 0;
    QCoro::Task<std::optional<MadeFile>> madeQuery = m_taskDao.madeFile(m_job.id());
    std::optional<MadeFile> made = co_await madeQuery;
    const LocalTarget target = localTarget(m_job.task.dst, m_job.job.name, made);
    const auto received = m_received.find(m_job.id());
    const bool hasOwnData = m_job.job.done > 0 || received != m_received.end();
    if (target.length >= 0) {
        if (target.writable && (hasOwnData || target.length == 0)) {
            const qint64 ownData = std::max(m_job.job.done, received == m_received.end() ? 0 : received->second);
            start = std::min(target.length, ownData);
            if (start >= size) {
                report(0, size);
                co_return;
            }
        } else if (!hasOwnData && m_job.job.duplication == DuplicateOperation::skip) {
            report(0, size);
            co_return;
        } else if (target.writable && m_job.job.duplication == DuplicateOperation::none) {
            throw TaskException(TaskError::targetExists);
        }
    }
    if (betweenCheckAndOpen)
        betweenCheckAndOpen(m_job.dst());
    // Where only the job's record can show the file to be its own, the record
    // comes before each change of the file, so that a process killed at any
    // point leaves a record that the file still matches: a file about to be
    // made is on record as such (the writer then takes no file that someone
    // else put at the name meanwhile), and a cut back to `start` as under way.
    const bool recordedMaking = target.length < 0 && !target.inOwnFolder;
    if (recordedMaking) {
        co_await m_taskDao.recordMadeFile(m_job.id(), MadeFile::beingMade());
        made = std::nullopt;
    } else if (target.writable && target.file && start < target.length) {
        made = target.file->changingBetween(start, target.length);
        co_await m_taskDao.recordMadeFile(m_job.id(), *made);
    }
    std::unique_ptr<LocalFileWriter> writer;
    std::exception_ptr failure;
    try {
        writer = std::make_unique<LocalFileWriter>(m_job.task.dst, m_job.job.name, start, made);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The writer made nothing, or removed what it made.
        if (recordedMaking)
            co_await m_taskDao.forgetMadeFile(m_job.id());
        std::rethrow_exception(failure);
    }
    // The file is kept on record as the writer leaves it, before the first
    // bytes and after the last, whatever ends the transfer.
    co_await recordFile(*writer, recordedMaking);
    try {
        co_await receive(*writer, source, owner, start);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await recordFile(*writer, false);
    } catch (...) {
        // The client ending (its thread's waits end) still writes the record,
        // and must not hide how the transfer ended.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    writer->close();
}

QCoro::Task<> DownloadTask::recordFile(const LocalFileWriter &writer, bool recordedMaking)
{
    if (const std::optional<MadeFile> file = writer.fileToRecord())
        co_await m_taskDao.recordMadeFile(m_job.id(), *file);
    else if (recordedMaking)
        co_await m_taskDao.forgetMadeFile(m_job.id());
}

QCoro::Task<> DownloadTask::recordStoring(const LocalFileWriter &writer, qint64 from, qint64 to)
{
    if (const std::optional<MadeFile> file = writer.fileToRecord())
        co_await m_taskDao.recordMadeFile(m_job.id(), file->changingBetween(from, to));
}

QCoro::Task<> DownloadTask::receive(LocalFileWriter &writer, QString source, std::optional<QString> owner,
                                    qint64 start)
{
    const qint64 size = m_job.job.size;
    // Whether the store already says that the local file holds this job's data.
    bool onRecord = m_job.job.done > 0 || m_received.contains(m_job.id());
    m_cancelToken = CancelToken();
    if (m_cancelled)
        throw HttpError({TransportFailure::Kind::cancelled, QStringLiteral("cancelled"), std::nullopt});
    QCoro::Task<std::unique_ptr<ReplyStream>> request = DeviceFileBody::open(source, owner, start, *m_cancelToken);
    const std::unique_ptr<ReplyStream> body = co_await request;
    // An error page is never written into the file.
    if (body->status() == 404)
        throw TaskException(TaskError::sourceNotExists);
    if (body->status() != 200 && body->status() != 206)
        throw TaskException(TaskError::serverError);
    // A body that does not begin at the offset asked for would corrupt the file.
    if (const std::optional<qint64> announced = body->contentLength(); announced && *announced != size - start)
        throw TaskException(TaskError::serverError);

    // How far the record lets the file grow before it is recorded again.
    qint64 recordedUpTo = start;
    while (true) {
        QCoro::Task<QByteArray> reading = body->next();
        const QByteArray chunk = co_await reading;
        if (chunk.isEmpty())
            break;
        if (m_cancelToken->isCancelled())
            throw HttpError({TransportFailure::Kind::cancelled, QStringLiteral("cancelled"), std::nullopt});
        // On record before on disk: a process killed in between must not find
        // bytes of its own that the store does not know of, and take them for
        // an unrelated file on the next start.
        if (!onRecord) {
            co_await m_taskDao.recordJobDone(m_job.id(), start + chunk.size());
            onRecord = true;
        }
        if (start + chunk.size() > recordedUpTo) {
            recordedUpTo = std::min(size, start + std::max(qint64(chunk.size()), recordSpan));
            co_await recordStoring(writer, start, recordedUpTo);
        }
        start += chunk.size();
        report(chunk.size(), start);
        writer.write(chunk);
    }
    report(0, start);
    Log::i(QStringLiteral("任务数据接收完成：已接收") + QString::number(start) + QStringLiteral("，总大小")
           + QString::number(size));
    // A body shorter than the file leaves the job failed and resumable, never complete.
    if (start != size)
        throw TaskException(TaskError::networkError);
}

DownloadServiceIsolate::DownloadServiceIsolate(const WorkerSendPort &workerSendPort)
    : WorkerIsolate(workerSendPort)
    , m_taskDao(database().taskDao())
    , m_checkTaskExecutor([this] { return startStep(); })
    , m_pauseExecutor([this] { return pauseStep(); })
{
    ensureInitialized();
}

DownloadServiceIsolate::~DownloadServiceIsolate() = default;

QCoro::Task<> DownloadServiceIsolate::ensureInitialized()
{
    try {
        co_await TaskOpt::instance().init();
    } catch (...) {
        Log::e(QStringLiteral("TaskOpt init ") + describeError(std::current_exception()));
    }
    co_await m_taskDao.resetRunningJobs(JobAction::download);

    m_pauseWatch = m_taskDao.watchJob({JobAction::download}, true, {TaskletStatus::pause, TaskletStatus::cancel});
    m_pauseWatch->onValue(&m_context, [this](const auto &) { m_pauseExecutor.run(); });
    m_activeWatch = m_taskDao.watchJob({JobAction::download}, true, {TaskletStatus::waiting, TaskletStatus::running});
    m_activeWatch->onValue(&m_context, [this](const auto &) { m_checkTaskExecutor.run(); });
    m_userWatch = database().userDao().watchUserInfo();
    m_userWatch->onValue(&m_context, [this](const std::optional<UserData> &user) {
        [](DownloadServiceIsolate *self, bool signedIn) -> QCoro::Task<> {
            if (!signedIn)
                co_await self->m_taskDao.resetRunningJobs(JobAction::download);
            self->m_checkTaskExecutor.run();
        }(this, user.has_value());
    });
}

QCoro::Task<> DownloadServiceIsolate::startStep()
{
    if (!canStartNewTask())
        co_return;
    QList<qint64> exclude;
    for (const auto &[id, task] : m_running)
        exclude.append(id);
    // Jobs left running (paused by the user and resumed) come before waiting ones.
    const QList<TaskletStatus> running{TaskletStatus::running};
    std::optional<JobDetail> job = co_await m_taskDao.getJob(JobAction::download, true, running, exclude);
    if (!job) {
        const QList<TaskletStatus> waiting{TaskletStatus::waiting};
        job = co_await m_taskDao.getJob(JobAction::download, true, waiting, exclude);
    }
    if (!job || !canStartNewTask() || m_running.contains(job->id()))
        co_return;
    auto task = std::make_shared<DownloadTask>(*job, m_taskDao, m_received);
    m_running.emplace(job->id(), task);
    runTask(task);
}

QCoro::Task<> DownloadServiceIsolate::runTask(std::shared_ptr<DownloadTask> task)
{
    co_await task->run();
    m_running.erase(task->job().id());
    if (task->isComplete())
        m_received.erase(task->job().id());
    m_checkTaskExecutor.run();
}

QCoro::Task<> DownloadServiceIsolate::pauseStep()
{
    const std::map<qint64, std::shared_ptr<DownloadTask>> running = m_running;
    for (const auto &[id, task] : running) {
        const std::optional<JobDetail> job = co_await m_taskDao.getJobById(id);
        if (!job || JobStatusConverter::toSql(job->rStatus()) < 8)
            continue;
        task->cancel();
    }
}
