/*
 * Expands one waiting upload folder per step: the worker's start and each value from the job watch
 * run expansionStep(), which lists the local folder, makes the device folder and then stores the
 * entries as child jobs. The order matters, since a listing that fails leaves the device untouched
 * and a device folder that fails leaves no child jobs behind. Failures are gathered into one
 * optional error, written to the job at the end of the step.
 */
#include "nas_sdk/download/service/upload_folder_service.h"

#include "nas_sdk/api/fs.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/sqlite_database.h"
#include "nas_sdk/download/service/download_folder_service.h"
#include "nas_sdk/download/task/job_names.h"
#include "nas_sdk/download/task/local_file.h"
#include "nas_sdk/download/task/task_exception.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/nas_error.h"

#include <QFileInfo>

namespace {

bool madeOrFound(const NasFS::Plain &reply)
{
    // A folder uploaded again, or into one of the same name, finds it there.
    return reply.status() || NasError::from(reply.msg()) == NasError::alreadyExist;
}

// Makes the device folder at `path`, and the folders above it that are
// missing (the target may have gone since it was chosen), or finds it there;
// throws TaskException.
QCoro::Task<> makeDeviceFolder(QString path)
{
    // Tries the full path first and climbs only on "not found". If both folders of "/a/b" are
    // missing, the first call fails, the recursion makes "/a", and "/a/b" is tried once more. The
    // climb stops below "/" or where a path is its own parent, and a parent that cannot be made
    // throws before the retry.
    NasFS::Plain reply = co_await NasFS::createDir(path);
    const QString parent = QFileInfo(path).path();
    if (!madeOrFound(reply) && NasError::from(reply.msg()) == NasError::notFound && parent != path && parent != u"/") {
        co_await makeDeviceFolder(parent);
        reply = co_await NasFS::createDir(path);
    }
    if (madeOrFound(reply))
        co_return;
    const bool signedIn = (co_await database().userDao().getUserInfo()).has_value();
    DownloadFolderServiceIsolate::throwResponseError(reply.msg(), signedIn);
}

} // namespace

UploadFolderServiceIsolate::UploadFolderServiceIsolate(const WorkerSendPort &workerSendPort)
    : WorkerIsolate(workerSendPort)
    , m_checkExecutor([this] { return expansionStep(); })
{
    // The watch is the last member declared and so the first destroyed, before the executor and
    // the context that its callback depends on.
    m_waitingWatch = database().taskDao().watchJob({JobAction::upload}, false, {TaskletStatus::waiting});
    m_waitingWatch->onValue(&m_context, [this](const auto &) { m_checkExecutor.run(); });
    m_checkExecutor.run();
}

UploadFolderServiceIsolate::~UploadFolderServiceIsolate() = default;

QCoro::Task<> UploadFolderServiceIsolate::expansionStep()
{
    TaskDao &taskDao = database().taskDao();
    const QList<TaskletStatus> waiting{TaskletStatus::waiting};
    const std::optional<JobDetail> folder = co_await taskDao.getJob(JobAction::upload, false, waiting);
    if (!folder)
        co_return;
    // Kept outside the try block because co_await is not allowed in a catch handler, so the job's
    // error can only be written after it.
    std::optional<TaskError> failure;
    try {
        const PickedPlace place = pickedPlaceOf(folder->task.src, folder->job.name);
        QCoro::Task<std::optional<FolderIdentity>> identity =
            taskDao.pickedFolder(folder->task.id, folderIdentityAt(place.folder));
        // The folder is listed under the identity the database gives back for this task, which may
        // be none, rather than directly under the one just read from disk.
        const std::optional<FolderIdentity> kept = co_await identity;
        const PickedFolder picked{place.folder, kept};
        QList<JobCompanion> children;
        // Child names carry the whole path from the picked folder: "b" found in "a" becomes "a/b",
        // and when that job is expanded in turn, its entry "c" becomes "a/b/c".
        for (const LocalEntry &entry : listPickedFolder(picked, place.below))
            children.append(JobCompanion::insert(entry.isFile, folder->job.name + u'/' + entry.name, entry.size));
        // The folder is made here: an empty one gets no file that would make it.
        co_await makeDeviceFolder(folder->dst());
        // Comes last, so a step that fails earlier can run again without children already added;
        // the device folder made before is then simply found.
        co_await taskDao.appendTask(folder->id(), children);
    } catch (const TaskException &error) {
        failure = error.error();
    } catch (const SqliteError &error) {
        // A database failure is only logged: it says nothing about the folder itself, so no error
        // is put on the job.
        Log::e(QStringLiteral("upload folder ") + QString::fromUtf8(error.what()));
    } catch (const FileSystemError &error) {
        Log::e(QStringLiteral("upload folder ") + QString::fromUtf8(error.what()));
        failure = error.kind() == FileSystemError::Kind::accessDenied ? TaskError::sourceAccessError
                                                                      : TaskError::sourceNotExists;
    } catch (...) {
        Log::e(QStringLiteral("upload folder ") + describeError(std::current_exception()));
        failure = TaskError::sourceNotExists;
    }
    // With nobody signed in the folder waits for the next sign-in.
    if (failure == TaskError::needLogin && !(co_await database().userDao().getUserInfo()))
        failure.reset();
    if (failure)
        co_await taskDao.errorJob(folder->id(), failure->toString());
}
