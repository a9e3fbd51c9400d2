/*
 * Leads an upload through its steps: refuse on a full disk, let the user pick, ask the device
 * which names are taken, settle the clash and create the tasks. Each step may end the upload
 * without a trace, which is passed on as an empty optional or an empty list. The class also holds
 * the view settings shared by the folder states it opens; each FileState follows the sort key and
 * direction kept here.
 */
#include "nas_pc/pages/file/file_sdk.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/router/locator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_pc/pages/file/local_pickers.h"
#include "nas_pc/pages/file/usb_model.h"
#include "nas_sdk/api/fs.h"
#include "nas_sdk/download/task/local_file.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QFileInfo>
#include <QPointer>
#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

namespace {

// A full disk takes no uploads: says so and gives true.
QCoro::Task<bool> refuseUploadOnFullDisk()
{
    // Without a repository the disk's state is unknown, and the upload goes on.
    const UserRepository *repository = NasSdk::userRepository();
    if (!repository || !repository->isDiskFull())
        co_return false;
    co_await DialogUtil::showCommonNormalDialog(t().common().warning(), t().common().diskIsFullReplaceDisk());
    co_return true;
}

} // namespace

// The UsbModel is taken from the locator and held by reference, so it has to outlive this
// controller.
FileSdk::FileSdk(Locator &locator, QObject *parent)
    : QObject(parent), usbModel(UsbModel::put(locator)), m_locator(locator)
{
}

FileSdk::~FileSdk() = default;

FileSdk &FileSdk::put(Locator &locator)
{
    // Not found first: a page built while the old main page leaves would get
    // the old route's controller, which goes with that route.
    return *locator.put(std::make_unique<FileSdk>(locator));
}

QCoro::Task<> FileSdk::uploadFile(QString path)
{
    const QPointer<FileSdk> self(this);
    // The wait comes first in the condition, so the guard is tested after the warning closed, when
    // this object may be gone.
    if (co_await refuseUploadOnFullDisk() || !self)
        co_return;
    const QStringList files = co_await LocalPickers::instance().files();
    if (!self || files.isEmpty() || !webUploadSizeCheckPass())
        co_return;
    QStringList names;
    for (const QString &file : files)
        names.append(QFileInfo(file).fileName());
    const std::optional<DuplicateOperation> duplication = co_await duplicationFor(names, path);
    if (!duplication)
        co_return;
    // One answer covers the whole pick: every file gets its own task, and all of them carry the
    // same treatment of duplicates.
    QList<TaskCreate> tasks;
    for (const QString &file : files)
        tasks.append(uploadTask(QFileInfo(file), path, *duplication, std::nullopt));
    if (co_await createTasks(tasks))
        showToast(t().common().uploadTaskCreatedSuccess());
}

QCoro::Task<> FileSdk::uploadFolder(QString path)
{
    if (co_await refuseUploadOnFullDisk())
        co_return;
    const std::optional<QString> folder = co_await LocalPickers::instance().folder();
    if (!folder)
        co_return;
    // As picked: another folder put at the path while the user answers is not it.
    const std::optional<FolderIdentity> picked = folderIdentityAt(*folder);
    const QStringList names{QFileInfo(*folder).fileName()};
    const std::optional<DuplicateOperation> duplication = co_await duplicationFor(names, path);
    if (!duplication)
        co_return;
    const QList<TaskCreate> tasks{uploadTask(QFileInfo(*folder), path, *duplication, picked)};
    if (co_await createTasks(tasks))
        showToast(t().common().uploadTaskCreatedSuccess());
}

// Overwrite is the answer true and skip the answer false. An empty result means the user decided
// nothing, and the callers then create no task.
QCoro::Task<std::optional<DuplicateOperation>> FileSdk::duplicationCheckPass()
{
    const std::optional<bool> answer = co_await DialogUtil::showCommonNormalDialog(
        t().file().handleDuplicateFiles(), t().file().duplicateFilesContent(), t().file().skip(),
        t().file().overwrite());
    if (!answer)
        co_return std::nullopt;
    co_return *answer ? DuplicateOperation::override : DuplicateOperation::skip;
}

QCoro::Task<std::optional<DuplicateOperation>> FileSdk::duplicationFor(QStringList names, QString target)
{
    const QPointer<FileSdk> self(this);
    QStringList paths;
    // The device root already ends in a slash, so "/" and "a.txt" give "/a.txt", while "/docs"
    // gives "/docs/a.txt".
    for (const QString &name : names)
        paths.append(target.endsWith(u'/') ? target + name : target + u'/' + name);
    const auto reply = co_await NasFS::fileListExist(paths);
    if (!self)
        co_return std::nullopt;
    const Json &existing = reply.data().infoM();
    // Clear means that the device answered with the integer 0 for every path. A failed request, a
    // path left out of the answer or a value of another type all lead to the question, so doubt
    // never passes as a free name.
    const bool clear = reply.status() && std::all_of(paths.cbegin(), paths.cend(), [&existing](const QString &path) {
        const auto found = existing.find(path.toStdString());
        return found != existing.end() && found->is_number_integer() && found->get<int>() == 0;
    });
    if (clear)
        co_return DuplicateOperation::none;
    co_return co_await duplicationCheckPass();
}

std::shared_ptr<FileState> FileSdk::openFolder(const QString &path)
{
    // The state gets the strategy as a pointer because the locator may hold none; FileState has
    // defaults for that case.
    auto state = std::make_shared<FileState>(path, *this, m_locator.find<StrategyModel>(), &usbModel);
    fileStates.update([&](auto &states) { states.insert(path, state); });
    return state;
}
