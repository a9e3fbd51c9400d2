/*
 * Expands waiting download folders into child jobs, one folder per step. A watch on such jobs runs
 * the executor, whose step takes a folder, lists it page by page from the device, makes the local
 * folder and appends the entries as children. Failures travel as exceptions up to the step, which
 * then pauses the job, records an error on it or, with nobody signed in, leaves it alone.
 */
#include "nas_sdk/download/service/download_folder_service.h"

#include "nas_sdk/api/fs.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/task/job_names.h"
#include "nas_sdk/download/task/local_file.h"
#include "nas_sdk/download/task/task_exception.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/http_transport.h"
#include "nas_sdk/util/guard.h"

#include <QSet>

DownloadFolderServiceIsolate::DownloadFolderServiceIsolate(const WorkerSendPort &workerSendPort)
    : WorkerIsolate(workerSendPort)
    , m_checkExecutor([this] { return expansionStep(); })
{
    m_waitingWatch = database().taskDao().watchJob({JobAction::download}, false, {TaskletStatus::waiting});
    m_waitingWatch->onValue(&m_context, [this](const auto &) { m_checkExecutor.run(); });
    // Starts a first check directly, so folders already waiting do not depend on a change being
    // reported.
    m_checkExecutor.run();
}

DownloadFolderServiceIsolate::~DownloadFolderServiceIsolate() = default;

// Does not return: every path throws. The sign-in test goes first, so without a user even a
// notFound reply becomes needLogin. Errors without a case of their own become serverError.
void DownloadFolderServiceIsolate::throwResponseError(const QString &msg, bool signedIn)
{
    if (!signedIn)
        throw TaskException(TaskError::needLogin);
    switch (NasError::from(msg)) {
    case NasError::sidInvalid:
    case NasError::needLogin:
        throw TaskException(TaskError::needLogin);
    case NasError::notFound:
        throw TaskException(TaskError::sourceNotExists);
    case NasError::diskWriteDisable:
        throw TaskException(TaskError::diskNoSpaceError);
    case NasError::cancelByUser:
        throw TaskException(TaskError::taskCancel);
    case NasError::networkDisconnect:
        throw TaskException(TaskError::networkDisconnect);
    case NasError::networkError:
        throw TaskException(TaskError::networkError);
    case NasError::unknown:
        throw TaskException(TaskError::unknown);
    default:
        throw TaskException(TaskError::serverError);
    }
}

// Takes the folder by value, so the coroutine keeps its own copy while it is suspended between
// pages.
QCoro::Task<QList<SdkFileItem>> DownloadFolderServiceIsolate::listFolder(JobDetail folder)
{
    const std::optional<QString> owner =
        folder.uname().isEmpty() ? std::nullopt : std::optional<QString>(folder.uname());
    QList<SdkFileItem> items;
    QSet<QString> seen;
    for (qint64 page = 0;; ++page) {
        // Bounds the number of requests for one folder; reaching the limit fails the whole listing
        // instead of returning part of it.
        if (page >= maxPages)
            throw TaskException(TaskError::serverError);
        QCoro::Task<SdkResponse<QList<SdkFileItem>>> call = NasFS::fileGet(folder.src(), owner, page, pageSize);
        const SdkResponse<QList<SdkFileItem>> reply = co_await call;
        if (!reply.status()) {
            const bool signedIn = (co_await database().userDao().getUserInfo()).has_value();
            throwResponseError(reply.msg(), signedIn);
        }
        bool brought = false;
        for (const SdkFileItem &item : reply.data()) {
            // A path repeated on a later page is kept once, so it cannot become two child jobs.
            if (!seen.contains(item.absolutePath())) {
                seen.insert(item.absolutePath());
                items.append(item);
                brought = true;
            }
        }
        // A page that is not full is the last one, counted before repeats are dropped. If pageSize
        // were 100, 250 entries would end on page 2 with 50, and exactly 200 would end on an empty
        // page 2.
        if (reply.data().size() <= pageSize - 1)
            break;
        // A full page that brings nothing new would be asked for again and again.
        if (!brought)
            throw TaskException(TaskError::serverError);
    }
    co_return items;
}

// The handlers only note the outcome in failure or pause, because co_await is not allowed inside a
// catch block; the database calls follow after it. At most one of the two is set.
QCoro::Task<> DownloadFolderServiceIsolate::expansionStep()
{
    TaskDao &taskDao = database().taskDao();
    const QList<TaskletStatus> waiting{TaskletStatus::waiting};
    const std::optional<JobDetail> folder = co_await taskDao.getJob(JobAction::download, false, waiting);
    if (!folder)
        co_return;
    const qint64 id = folder->id();
    std::optional<TaskError> failure;
    bool pause = false;
    try {
        const QList<SdkFileItem> items = co_await listFolder(*folder);
        QList<JobCompanion> children;
        for (const SdkFileItem &item : items) {
            // An entry outside the folder, or named to climb out of it, would
            // lead the download elsewhere on the local disk.
            const std::optional<QString> name = childJobName(folder->job.name, folder->src(), item.absolutePath());
            if (!name)
                throw TaskException(TaskError::serverError);
            // Folders count as 0 bytes, and a negative size from the device is raised to 0.
            const qint64 size = item.isFile() ? std::max<qint64>(item.getInt("file_size"), 0) : 0;
            children.append(JobCompanion::insert(item.isFile(), *name, size));
        }
        // The folder is made here: an empty one gets no file that would make it.
        makeLocalFolder(folder->task.dst, folder->job.name);
        // Runs only after every name has been checked and the local folder made, so a failure in
        // either appends no children.
        co_await taskDao.appendTask(id, children);
    } catch (const TaskException &error) {
        // A cancelled request, reported by the device or by the transport below, pauses the folder
        // instead of marking it failed.
        if (error.error() == TaskError::taskCancel)
            pause = true;
        else
            failure = error.error();
    } catch (const FileSystemError &error) {
        failure = taskErrorOf(error);
    } catch (const HttpError &error) {
        if (error.failure().kind == TransportFailure::Kind::cancelled)
            pause = true;
        else
            failure = TaskError::networkError;
    } catch (...) {
        Log::e(QStringLiteral("任务Exception:") + folder->job.toString() + QStringLiteral("，")
               + describeError(std::current_exception()));
        failure = TaskError::unknown;
    }
    // With nobody signed in the folder waits for the next sign-in; a session
    // that the device refuses while a user is signed in would leave it waiting
    // for ever, so the user is shown it.
    if (failure == TaskError::needLogin && !(co_await database().userDao().getUserInfo()))
        failure.reset();
    // With neither set, the expansion succeeded or the missing sign-in was dropped above, and the
    // job is not touched here.
    if (pause)
        co_await taskDao.pauseJob(id);
    else if (failure)
        co_await taskDao.errorJob(id, failure->toString());
}
