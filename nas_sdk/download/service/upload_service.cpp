/*
 * Moves upload jobs through their states with three steps that are woken by watches on the job
 * rows. The check step compares waiting jobs with the device and prepares them with a start
 * offset; the upload step sends one prepared job and then asks for its own next run; the pause
 * step cancels running uploads. When no prepared job is left, the upload step wakes the check
 * step, which closes the connection and counts what is still unconfirmed. Verdicts reach onVerdict
 * in between, so the steps share maps and sets keyed by job id to learn of each other's progress.
 */
#include "nas_sdk/download/service/upload_service.h"

#include "nas_sdk/api/fs.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/legacy_object_store.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/service/nas_socket_exception.h"
#include "nas_sdk/download/service/upload_request.h"
#include "nas_sdk/download/task/job_names.h"
#include "nas_sdk/download/task/local_file.h"
#include "nas_sdk/download/task/task_exception.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/guard.h"

#include <QFileInfo>

#include <qcoro/qcorofuture.h>

#include <algorithm>

using namespace std::chrono;

namespace {

} // namespace

// The upload of a job's file. The job of a file in a folder the user picked is
// named below the task's source by that folder first ("Photos/2024/a.jpg").
QCoro::Task<UploadMessage> UploadServiceIsolate::uploadMessageOf(JobDetail job, qint64 start)
{
    // The message starts with the job's full source path; the picked folder is added only when the
    // job's name has more than one segment, since a name like "a.jpg" has nothing below its first
    // segment.
    UploadMessage message{job.id(), job.dst(), start, job.src()};
    const PickedPlace place = pickedPlaceOf(job.task.src, job.job.name);
    if (!place.below.isEmpty()) {
        // The folder's present identity goes to the task table along with the task id, and the
        // table's answer travels in the message. Opening a PickedFolder without an identity, or
        // with one that does not match, fails with EPERM.
        QCoro::Task<std::optional<FolderIdentity>> identity =
            m_taskDao.pickedFolder(job.task.id, folderIdentityAt(place.folder));
        const std::optional<FolderIdentity> kept = co_await identity;
        message.pickedFolder = {place.folder, kept};
        message.belowPicked = place.below;
    }
    co_return message;
}

UploadServiceIsolate::UploadServiceIsolate(const WorkerSendPort &workerSendPort)
    : WorkerIsolate(workerSendPort)
    , m_taskDao(database().taskDao())
    , m_manager(m_taskDao, [this](const UploadVerdict &verdict) { onVerdict(verdict); })
    , m_checkTaskExecutor([this] { return checkStep(); })
    , m_uploadExecutor([this] { return uploadStep(); })
    , m_pauseExecutor([this] { return pauseStep(); })
{
    // Not awaited, because a constructor cannot suspend: the object exists before the watches do,
    // and no step is triggered by a row until they are set.
    ensureInitialized();
}

UploadServiceIsolate::~UploadServiceIsolate() = default;

QCoro::Task<> UploadServiceIsolate::ensureInitialized()
{
    // A failure here or in the server lookup below is only logged. Letting it escape would end the
    // coroutine before the watches are set, and no job would ever start.
    try {
        co_await TaskOpt::instance().init();
    } catch (...) {
        Log::e(QStringLiteral("TaskOpt init ") + describeError(std::current_exception()));
    }
    // Jobs that an earlier run left unfinished go back to waiting before the watches are set, so
    // the first check can pick them up.
    co_await m_taskDao.resetRunningJobs(JobAction::upload);
    try {
        // The connection needs the current server: have the server manager's answer first.
        co_await ServerManager::instance().directUri();
    } catch (...) {
        Log::e(QStringLiteral("server manager ") + describeError(std::current_exception()));
    }

    // The watches serve only as wake-up signals: their value is ignored, and each step reads the
    // rows again when it runs.
    m_pauseWatch = m_taskDao.watchJob({JobAction::upload}, true, {TaskletStatus::pause, TaskletStatus::cancel});
    m_pauseWatch->onValue(&m_context, [this](const auto &) { m_pauseExecutor.run(); });
    m_waitingWatch = m_taskDao.watchJob({JobAction::upload}, true, {TaskletStatus::waiting});
    m_waitingWatch->onValue(&m_context, [this](const auto &) { m_checkTaskExecutor.run(); });
    m_preparedWatch = m_taskDao.watchJob({JobAction::upload}, true, {TaskletStatus::prepared});
    m_preparedWatch->onValue(&m_context, [this](const auto &) { m_uploadExecutor.run(); });
    m_userWatch = database().userDao().watchUserInfo();
    m_userWatch->onValue(&m_context, [this](const std::optional<UserData> &user) {
        // The lambda object is gone once this call returns, while its coroutine may still be
        // suspended. It therefore takes what it needs as parameters, which live in the coroutine's
        // frame; captures would dangle after the first co_await.
        [](UploadServiceIsolate *self, bool signedIn) -> QCoro::Task<> {
            if (!signedIn)
                co_await self->m_taskDao.resetRunningJobs(JobAction::upload);
            self->m_checkTaskExecutor.run();
            self->m_uploadExecutor.run();
        }(this, user.has_value());
    });
}

void UploadServiceIsolate::onVerdict(const UploadVerdict &verdict)
{
    if (const auto *complete = std::get_if<CompleteSubTasksMessage>(&verdict)) {
        for (const qint64 id : complete->ids) {
            // The whole file has arrived, so its sent length must not count as partial data in a
            // later check.
            m_sentUpTo.erase(id);
            forgetAttempts(id);
            // The upload step for this job has not finished yet; the note tells it to skip
            // sentJob.
            if (m_running.contains(id))
                m_confirmedWhileRunning.insert(id);
        }
        m_taskDao.completeJobs(complete->ids);
    } else if (std::holds_alternative<DiskWriteDisableMessage>(verdict)) {
        stopAllJobs(TaskError::diskNoSpaceError);
    } else if (const auto *tooLong = std::get_if<FileNameTooLongMessage>(&verdict)) {
        // Only this job stops. Its attempts are dropped so that the batch end does not count it as
        // unconfirmed as well.
        forgetAttempts(tooLong->id);
        m_taskDao.errorJob(tooLong->id, TaskError(TaskError::fileNameTooLongError).toString());
    } else if (std::holds_alternative<UploadRefusedMessage>(verdict)) {
        // Sending the files again at once would only be refused again: they wait for the user.
        stopAllJobs(TaskError::serverError);
    }
}

void UploadServiceIsolate::stopAllJobs(TaskError error)
{
    // Without this the next batch end would count the stopped jobs as failed attempts and give
    // them a pause. m_sentUpTo stays, so a job that the user resumes can still continue from its
    // partial data.
    m_unconfirmed.clear();
    m_retries.clear();
    m_taskDao.errorAllJobs(error.toString());
}

seconds UploadServiceIsolate::retryPause(int attempt)
{
    // Attempts 1, 2, 3 and 6 give 1, 2, 4 and 32 s; attempt 7 would give 64 s and is cut to 60.
    // The clamp keeps the shift between 0 and 30, so neither attempt 0 nor a very large count can
    // make it invalid.
    return std::min<seconds>(firstRetryPause * (qint64(1) << std::clamp(attempt - 1, 0, 30)), longestRetryPause);
}

void UploadServiceIsolate::forgetAttempts(qint64 jobId)
{
    // m_sentUpTo is left alone: how often a job failed and how much of its file was sent are
    // separate matters.
    m_unconfirmed.remove(jobId);
    m_retries.erase(jobId);
}

QCoro::Task<> UploadServiceIsolate::countUnconfirmed()
{
    // The set is emptied before the first co_await, so a file added while this coroutine is
    // suspended belongs to the next count and is not lost.
    const QSet<qint64> unconfirmed = std::exchange(m_unconfirmed, {});
    const Clock::TimePoint now = Clock::current()->now();
    for (const qint64 id : unconfirmed) {
        // A job without an entry gets one with zero attempts, so its first failure counts as
        // attempt 1.
        Retry &retry = m_retries[id];
        ++retry.attempts;
        if (retry.attempts >= maxUnconfirmedAttempts) {
            Log::e(QStringLiteral("upload ") + QString::number(id) + QStringLiteral(" not confirmed after ")
                   + QString::number(retry.attempts) + QStringLiteral(" attempts"));
            // Dropping the entry lets a job that the user resumes begin again at attempt 1 instead
            // of failing at once. The reference `retry` is invalid from here on.
            m_retries.erase(id);
            co_await m_taskDao.errorJob(id, TaskError(TaskError::networkError).toString());
            continue;
        }
        const seconds pause = retryPause(retry.attempts);
        retry.at = now + pause;
        Log::i(QStringLiteral("upload ") + QString::number(id) + QStringLiteral(" not confirmed (attempt ")
               + QString::number(retry.attempts) + QStringLiteral("), again in ") + QString::number(pause.count())
               + u's');
    }
}

QList<JobDetail> UploadServiceIsolate::readyForCheck(const QList<JobDetail> &waiting)
{
    const Clock::TimePoint now = Clock::current()->now();
    QList<JobDetail> ready;
    std::optional<Clock::TimePoint> next;
    for (const JobDetail &job : waiting) {
        const auto retry = m_retries.find(job.id());
        if (retry != m_retries.end() && retry->second.at > now) {
            // Keeps the earliest end among the pausing jobs: with ends in 8 s and 30 s, the check
            // is due in 8 s.
            next = next ? std::min(*next, retry->second.at) : retry->second.at;
            continue;
        }
        ready.append(job);
    }
    // A new timer is set only when it would fire before the pending one: with a wake-up due in 10
    // s, an end in 8 s sets one and an end in 12 s does not. The later end is not lost, because
    // the check that the timer starts comes back here and works out the next wake-up.
    if (next && (!m_wakeAt || *next < *m_wakeAt)) {
        m_wakeAt = *next;
        Clock::current()->singleShotAt(*next, &m_context, [this] {
            m_wakeAt.reset();
            m_checkTaskExecutor.run();
        });
    }
    return ready;
}

QCoro::Task<bool> UploadServiceIsolate::checkStep()
{
    // Batch end: nothing is being written, so the connection is closed and every
    // file written but not confirmed is checked again.
    const QList<TaskletStatus> writing{TaskletStatus::prepared, TaskletStatus::running};
    // While a job is prepared or running the batch goes on: the connection stays open, but new
    // waiting jobs are still checked below.
    const std::optional<JobDetail> busy = co_await m_taskDao.getJob(JobAction::upload, true, writing);
    if (!busy) {
        Log::i(QStringLiteral("上传结束"));
        // Closing can still bring confirmations. Their ids leave the unconfirmed set before
        // countUnconfirmed runs, otherwise a file that arrived would be counted as a failed
        // attempt.
        const QList<qint64> ids = co_await m_manager.close();
        for (const qint64 id : ids)
            forgetAttempts(id);
        if (!ids.isEmpty())
            co_await m_taskDao.completeJobs(ids);
        // Counted before the reset below, which makes the jobs waiting again:
        // whoever sees them waiting finds their pause already decided.
        co_await countUnconfirmed();
        co_await m_taskDao.resetRunningJobs(JobAction::upload);
    }

    Log::i(QStringLiteral("检测未完成任务"));
    const QList<TaskletStatus> waiting{TaskletStatus::waiting};
    const QList<JobDetail> waitingJobs = co_await m_taskDao.getJobs(waiting);
    Log::i(QStringLiteral("检测未完成任务: ") + QString::number(waitingJobs.size()));
    // Sending an unconfirmed file again at once would only repeat what failed.
    const QList<JobDetail> jobs = readyForCheck(waitingJobs);
    if (jobs.isEmpty())
        co_return true;

    QStringList paths;
    for (const JobDetail &job : jobs) {
        // Two jobs may share a target. Each path is asked for once, because the size of the reply
        // is compared with this list: three jobs with two distinct targets need two entries.
        if (!paths.contains(job.dst()))
            paths.append(job.dst());
    }
    const SdkResponse<SdkFileListExist> reply = co_await NasFS::fileListExist(paths);
    const Json &infoM = reply.data().infoM();
    // A reply with fewer entries than paths cannot be told apart from "does not exist", so no job
    // is decided on it; the step waits a second and reports false.
    if (qsizetype(infoM.size()) < paths.size()) {
        Log::i(QStringLiteral("fileListExist 数据异常 ") + reply.toString());
        Log::i(QStringLiteral("fileListExist 数据异常 ") + QString::number(infoM.size()) + u' '
               + QString::number(paths.size()));
        co_await Clock::sleep(seconds(1));
        co_return false;
    }

    for (const JobDetail &job : jobs) {
        const auto entry = infoM.find(job.dst().toStdString());
        // Only the integer 1 means that the target exists; a missing entry or any other value
        // counts as absent.
        const bool exists = entry != infoM.end() && entry->is_number_integer() && entry->get<qint64>() == 1;
        // What the device holds under the job's own name from an earlier
        // attempt is the job's partial data, never a clash to resolve.
        const auto sent = m_sentUpTo.find(job.id());
        // The stored progress may lag behind what this worker sent, so the larger one counts: 4
        // MiB stored and 5 MiB sent give 5 MiB.
        const qint64 ownData = std::max(job.job.done, sent == m_sentUpTo.end() ? 0 : sent->second);
        const bool ownPartialData = job.job.done > 0 || sent != m_sentUpTo.end();
        if (!exists || ownPartialData || job.job.duplication == DuplicateOperation::override) {
            // A target that is overridden without being the job's own partial data gets no resume
            // offset, so the file is sent from byte 0.
            const std::optional<qint64> resumeFrom = exists && ownPartialData ? std::optional<qint64>(ownData) : std::nullopt;
            co_await prepare(job, resumeFrom);
        } else if (job.job.duplication == DuplicateOperation::skip) {
            // A skipped file is shown with full progress before it is completed, though nothing
            // was sent.
            const SendProgressMessage whole{job.id(), 0, job.job.size, job.job.size};
            co_await m_taskDao.updateJobProgress(whole);
            const QList<qint64> ids{job.id()};
            co_await m_taskDao.completeJobs(ids);
        } else {
            co_await m_taskDao.errorJob(job.id(), TaskError(TaskError::targetExists).toString());
        }
    }
    co_return true;
}

QCoro::Task<> UploadServiceIsolate::prepare(JobDetail job, std::optional<qint64> ownData)
{
    // Checked again here because the source may have gone since the job was created; a folder at
    // that path is refused too.
    const QFileInfo source(job.src());
    if (!source.isFile()) {
        forgetAttempts(job.id());
        co_await m_taskDao.errorJob(job.id(), TaskError(TaskError::sourceNotExists).toString());
        co_return;
    }
    // A name holding a line break cannot be sent in a part head.
    if (!upload_request::isHeaderSafe(job.dst())) {
        forgetAttempts(job.id());
        co_await m_taskDao.errorJob(job.id(), TaskError(TaskError::sourceAccessError).toString());
        co_return;
    }
    const qint64 size = source.size();
    qint64 start = 0;
    // Only the job's own partial data is resumed, and no further than both the
    // device holds and the job sent: an unrelated file is never appended to.
    if (size >= resumeThreshold && ownData)
        start = std::min(co_await dstFileSizeCheck(job.dst()), *ownData);
    // An offset at or past the end leaves nothing to send, for instance when the source has
    // shrunk, so the file is sent whole.
    start = start < size ? start : 0;
    // Stored before the row changes: the prepared status can wake the upload step at once, and
    // that step reads this entry.
    m_preparedStart[job.id()] = start;
    co_await m_taskDao.preparedJob(job.id(), start);
}

QCoro::Task<qint64> UploadServiceIsolate::dstFileSizeCheck(QString dst)
{
    if (!co_await database().userDao().getUserInfo())
        throw TaskException(TaskError::needLogin);
    const std::optional<qint64> length = co_await NasFS::getRemoteFileLength(dst);
    // Without a length no offset can be trusted, so the exception leaves the check step instead of
    // passing for a length of 0.
    if (!length)
        throw TaskException(TaskError::serverError);
    co_return *length;
}

QCoro::Task<> UploadServiceIsolate::uploadStep()
{
    const QList<TaskletStatus> preparedStatus{TaskletStatus::prepared};
    const std::optional<JobDetail> found = co_await m_taskDao.getJob(JobAction::upload, true, preparedStatus);
    if (!found) {
        // Every prepared file has been written, and no job watch changes for
        // that: check now, so that the batch ends and files written on a lost
        // connection are checked again instead of waiting as sent.
        m_checkTaskExecutor.run();
        co_return;
    }
    const JobDetail job = *found;
    const qint64 id = job.id();
    const auto decided = m_preparedStart.find(id);
    // The stored progress serves only when this worker has no decision for the job. The entry is
    // used once and erased, so a later attempt cannot start from an old offset.
    const qint64 start = decided == m_preparedStart.end() ? job.job.done : decided->second;
    m_preparedStart.erase(id);
    try {
        Log::i(QStringLiteral("开始上传") + QString::number(id) + u' ' + job.src() + QStringLiteral(",dst:") + job.dst());
        QCoro::Task<UploadMessage> messageOf = uploadMessageOf(job, start);
        const UploadMessage message = co_await messageOf;
        const Cancelable<void> upload = m_manager.upload(message,
                                                         [this, id](const SendProgressMessage &report) {
                                                             // Updated in memory at once, while the row is
                                                             // written by a call that is not awaited; the next
                                                             // check can therefore rely on this value.
                                                             m_sentUpTo[id] = report.done;
                                                             m_taskDao.updateJobProgress(report);
                                                         });
        // Registered before the await, so that pauseStep can find the upload and cancel it, and
        // onVerdict can see that it is still running.
        m_running.insert_or_assign(id, upload);
        m_unconfirmed.insert(id);
        // Errors of the transfer itself are sorted by onUploadError; the outer handler catches
        // failures before it, such as building the message. Either way the code below runs and the
        // next job gets its turn.
        try {
            co_await upload.future();
        } catch (...) {
            onUploadError(id, std::current_exception());
        }
        Log::i(QStringLiteral("上传完成") + QString::number(id));
    } catch (...) {
        Log::e(QStringLiteral("上传错误") + QString::number(id));
        Log::e(QStringLiteral("上传错误") + describeError(std::current_exception()));
    }
    // Taken out of m_running before the confirmed set is read: a confirmation that comes later
    // leaves no note behind that would mislead the job's next upload.
    m_running.erase(id);
    if (!m_confirmedWhileRunning.remove(id))
        co_await m_taskDao.sentJob(id);
    // The next prepared file, or the end of the batch.
    m_uploadExecutor.run();
}

void UploadServiceIsolate::onUploadError(qint64 jobId, std::exception_ptr error)
{
    Log::e(QStringLiteral("upload manager error ") + describeError(error));
    std::optional<TaskError> kind;
    try {
        // Rethrown so that its type picks the outcome. Only errors that set `kind` stop the job;
        // after a lost connection the id stays in m_unconfirmed and counts as an attempt at the
        // batch end.
        std::rethrow_exception(error);
    } catch (const CanceledError &) {
        // The user paused or cancelled: not an attempt that failed.
        forgetAttempts(jobId);
    } catch (const NasSocketException &) {
        // Written files are checked again after the batch end.
    } catch (const FileSystemError &fileError) {
        kind = taskErrorOf(fileError);
    } catch (const TaskException &taskError) {
        kind = taskError.error();
    } catch (...) {
        kind = TaskError::unknown;
    }
    if (kind) {
        forgetAttempts(jobId);
        m_taskDao.errorJob(jobId, kind->toString());
    }
}

QCoro::Task<> UploadServiceIsolate::pauseStep()
{
    // Iterates over a copy, because uploadStep may erase entries from m_running while this
    // coroutine waits for the database.
    const std::map<qint64, Cancelable<void>> running = m_running;
    for (const auto &[id, upload] : running) {
        if (upload.isCompleted())
            continue;
        // The row is read afresh for each upload, since the watch does not say which job changed.
        const std::optional<JobDetail> job = co_await m_taskDao.getJobById(id);
        if (job && JobStatusConverter::toSql(job->rStatus()) > 7)
            upload.cancel();
    }
}
