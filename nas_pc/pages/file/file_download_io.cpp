/*
 * Turns device entries and local paths into task rows, which createTasks writes while reporting
 * any refusal itself. A download first settles the local folder, then the size, and only then
 * writes its row; a missing answer at either step ends it without a row. An upload first records
 * what was picked, asks once about duplicates, and then writes one row per path. The coroutines
 * suspend between these steps, so state that may disappear meanwhile is checked again before use.
 */
#include "nas_pc/pages/file/file_download_io.h"

#include "nas_core/router/locator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/local_pickers.h"
#include "nas_sdk/api/fs.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/task/local_file.h"
#include "nas_sdk/download/task/task_exception.h"
#include "nas_sdk/log/log.h"
#include "nas_task/src/task_error_description.h"

#include <QDir>
#include <QFileInfo>

using nas_file_manager::i18n::t;

namespace {

// The device path's last piece and its parent folder.
QString devicePathName(const QString &path)
{
    // Empty sections are skipped, so /Docs/a/ gives a, just as /Docs/a does.
    return path.section(u'/', -1, -1, QString::SectionSkipEmpty);
}

QString deviceParentFolder(const QString &path)
{
    // A trailing slash must go first, or the folder would come out as its own parent: /Docs/a/ is
    // cut to /Docs/a and gives /Docs.
    const QString trimmed = path.endsWith(u'/') ? path.chopped(1) : path;
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    // An entry directly under the root has its slash at 0, so /a.txt gives / and not an empty
    // string.
    return slash <= 0 ? QStringLiteral("/") : trimmed.left(slash);
}

// Whether the device still has the file: a length of 0 is also what a missing file gives.
QCoro::Task<bool> deviceHasFile(DownloadItem item)
{
    // Another user's file is asked for by path and owner, since the existence list below is given
    // paths alone.
    if (item.uname)
        co_return (co_await NasFS::fileInfo(item.path, *item.uname)).status();
    const QStringList paths{item.path};
    const auto reply = co_await NasFS::fileListExist(paths);
    if (!reply.status())
        co_return false;
    // The reply maps each path to a number, and only the integer 1 counts as present; an absent
    // key or another type means no.
    const auto exists = reply.data().infoM().find(item.path.toStdString());
    co_return exists != reply.data().infoM().end() && exists->is_number_integer() && exists->get<int>() == 1;
}

// The size a download task records, or nothing when the item cannot be downloaded.
QCoro::Task<std::optional<qint64>> downloadSize(DownloadItem item)
{
    if (!item.isFile) {
        // A folder has no length to ask for, so its size is the caller's figure, recorded only
        // when the user's information can be read.
        if (!co_await database().userDao().getUserInfo())
            co_return std::nullopt;
        co_return item.size;
    }
    // An empty file is a file too: only a missing answer means it is gone.
    const std::optional<qint64> length = co_await NasFS::getRemoteFileLength(item.path, item.uname);
    // The extra existence request is made only for a length of exactly 0; a positive length
    // already proves the file is there.
    if (!length || *length < 0 || (*length == 0 && !co_await deviceHasFile(item))) {
        showToast(QStringLiteral("文件不存在"));
        co_return std::nullopt;
    }
    co_return *length;
}

} // namespace

QCoro::Task<bool> createTasks(QList<TaskCreate> tasks)
{
    // A TaskException carries a reason that can be shown as it is; other exceptions are logged
    // with their text and shown as the unknown error.
    try {
        co_await database().taskDao().createTask(std::move(tasks));
    } catch (const TaskException &refusal) {
        showToast(description(refusal.error()));
        co_return false;
    } catch (const std::exception &error) {
        Log::e(QStringLiteral("task not created: ") + QString::fromUtf8(error.what()));
        showToast(description(TaskError(TaskError::unknown)));
        co_return false;
    }
    co_return true;
}

QCoro::Task<> download(DownloadItem item, std::optional<QString> target)
{
    if (!target)
        target = co_await LocalPickers::instance().folder();
    if (!target)
        co_return;
    // Asked after the folder is chosen, so a cancelled picker costs no request to the device.
    const std::optional<qint64> size = co_await downloadSize(item);
    if (!size)
        co_return;
    // The row keeps folder and name apart: /Docs/a.txt becomes src /Docs and name a.txt.
    const QList<TaskCreate> tasks{TaskCreate({.action = JobAction::download,
                                                          .dst = *target,
                                                          .duplication = DuplicateOperation::none,
                                                          .isFile = item.isFile,
                                                          .name = devicePathName(item.path),
                                                          .size = *size,
                                                          .src = deviceParentFolder(item.path),
                                                          .uname = item.uname.value_or(QString())})};
    // Only success is toasted here, because createTasks has already reported a failure.
    if (co_await createTasks(tasks))
        showToast(t().common().downloadTaskCreatedSuccess());
}

QCoro::Task<> downloadBatch(QList<DownloadItem> items)
{
    const std::optional<QString> target = co_await LocalPickers::instance().folder();
    if (!target)
        co_return;
    // Passing the target keeps download() from asking again. It returns no result, so an item that
    // fails does not stop those after it.
    for (const DownloadItem &item : items)
        co_await download(item, target);
}

QCoro::Task<std::optional<QList<DownloadItem>>> selectionDownloadItems(FileState &state)
{
    // The folder view can close while pages load, so the guard is tested before the state is
    // touched again.
    QPointer<FileState> guard = &state;
    if (state.isAllSelect.value()) {
        co_await state.loadAllPages();
        if (!guard)
            co_return std::nullopt;
        // Pages still outstanding after loading mean that a page failed; stopping here avoids
        // passing off a partial list as the whole folder.
        if (!state.noMore.value()) {
            showToast(t().file().selectAllNotLoaded(int(state.dataList.items().size())));
            co_return std::nullopt;
        }
    }
    const QStringList &selected = state.selection.value();
    QList<DownloadItem> items;
    // The result follows the order of the list, not the order of ticking, and nothing below
    // suspends, so the state stays put during the loop.
    for (const SdkFileItem &entry : state.dataList.items()) {
        if (selected.contains(entry.absolutePath()))
            items.append({entry.absolutePath(), entry.isFile(), entry.getInt("file_size"), std::nullopt});
    }
    co_return items;
}

TaskCreate uploadTask(const QFileInfo &local, const QString &target, DuplicateOperation duplication,
                      std::optional<FolderIdentity> pickedFolder)
{
    // A folder is recorded with size 0, since QFileInfo's size for a directory is not that of its
    // contents.
    const bool isFile = local.isFile();
    return TaskCreate({.action = JobAction::upload,
                       .dst = target,
                       .duplication = duplication,
                       .isFile = isFile,
                       .name = local.fileName(),
                       .size = isFile ? local.size() : 0,
                       .src = QDir::toNativeSeparators(local.absolutePath()),
                       .uname = QString(),
                       .pickedFolder = pickedFolder});
}

QCoro::Task<> upload(QStringList localPaths, QString target)
{
    FileSdk *fileSdk = Locator::instance().find<FileSdk>();
    if (!fileSdk)
        co_return;
    // The folders as they are when picked: another folder put at a path while
    // the user answers is not the one picked.
    QList<std::optional<FolderIdentity>> pickedFolders;
    QStringList names;
    for (const QString &path : localPaths) {
        // Both lists grow in step with localPaths, so one index finds the path, its name and its
        // identity in the loop below.
        pickedFolders.append(folderIdentityAt(path));
        names.append(QFileInfo(path).fileName());
    }
    // One answer covers all the paths; no answer means that no task is created.
    const std::optional<DuplicateOperation> duplication = co_await fileSdk->duplicationFor(names, target);
    if (!duplication)
        co_return;
    for (qsizetype i = 0; i < localPaths.size(); ++i) {
        const QFileInfo local(localPaths[i]);
        // Checked again after the question, as a path may have vanished meanwhile; it is skipped
        // and the rest go on.
        if (!local.isFile() && !local.isDir()) {
            showToast(t().file().unsupportedFileType());
            continue;
        }
        const QList<TaskCreate> tasks{uploadTask(local, target, *duplication, pickedFolders[i])};
        // A refusal ends the loop, while tasks already written for earlier paths stay.
        if (!co_await createTasks(tasks))
            co_return;
        showToast(t().common().uploadTaskCreatedSuccess());
    }
}
