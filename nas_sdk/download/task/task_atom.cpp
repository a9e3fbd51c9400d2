/*
 * Runs one transfer job as a fixed sequence and turns its outcome into the job's stored status.
 * The steps signal failure by throwing; run() hands the exception to onError, which sorts it by
 * type into a pause, an error kind or no write at all. The transfer itself is left to a subclass's
 * transform().
 */
#include "nas_sdk/download/task/task_atom.h"

#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/download/task/local_file.h"
#include "nas_sdk/download/task/task_exception.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/http_transport.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/thread_end.h"

#include <optional>

QCoro::Task<> TaskBaseAtom::run()
{
    // Kept until after the handler, because C++ allows no co_await inside a catch block.
    std::exception_ptr failure;
    try {
        co_await onStart();
        co_await transform();
        co_await onFinished();
    } catch (...) {
        failure = std::current_exception();
    }
    m_complete = !failure;
    if (!failure)
        co_return;
    // A failed status write ends here in the log, so run() still returns normally, with m_complete
    // false.
    try {
        co_await onError(failure);
    } catch (...) {
        Log::e(QStringLiteral("任务Exception:") + describeError(std::current_exception()));
    }
}

QCoro::Task<> TaskAtom::onStart()
{
    co_await m_taskDao.runJob(m_job.id());
}

QCoro::Task<> TaskAtom::onFinished()
{
    co_await m_taskDao.completeJob(m_job.id());
}

QCoro::Task<> TaskAtom::onError(std::exception_ptr error)
{
    // While this stays empty and pause false, as for needLogin or a cancelled request, no status
    // is written.
    std::optional<TaskError> kind;
    bool pause = false;
    try {
        std::rethrow_exception(error);
    } catch (const TaskException &taskError) {
        if (taskError.error() == TaskError::taskCancel)
            pause = true;
        else if (taskError.error() != TaskError::needLogin)
            kind = taskError.error();
    } catch (const FileSystemError &fileError) {
        // Its own kind: a full disk only for a full disk.
        kind = taskErrorOf(fileError);
    } catch (const HttpError &httpError) {
        if (httpError.failure().kind != TransportFailure::Kind::cancelled)
            kind = TaskError::networkError;
    } catch (const ThreadEnded &) {
        // The client is ending: the job stays as it is, to go on at the next start.
    } catch (...) {
        Log::e(QStringLiteral("任务Exception:") + m_job.job.toString() + QStringLiteral("，") + describeError(error));
        kind = TaskError::unknown;
    }
    if (pause)
        co_await m_taskDao.pauseJob(m_job.id());
    else if (kind)
        co_await m_taskDao.errorJob(m_job.id(), kind->toString());
}
