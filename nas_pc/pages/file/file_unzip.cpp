/*
 * Extracts an archive on the device in steps that each wait for the one before: an optional
 * question, creating the target folder, starting the task, then polling it. The extraction dialog
 * is open from the first device call on, so each way out after that has to close it.
 * FileUnzipEvent is fired only once polling has ended, not after a refusal.
 */
#include "nas_pc/pages/file/file_unzip.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/device_operation.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/temp_task_poll.h"
#include "nas_sdk/api/fs.h"

#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

namespace {

// An extraction the device never reports finished is given up after this long.
constexpr std::chrono::hours kUnzipTimeLimit{1};

// Closes the extraction dialog and says why the device refused.
void showUnzipRefusal(const QString &code)
{
    // This refusal needs an answer from the user, so it gets a dialog instead of a toast; the
    // extraction dialog goes first so the two do not stack.
    if (code == u"MSG_DISK_WRITE_DISABLE") {
        DialogUtil::dismissUnZipDialog();
        DialogUtil::showCommonNormalDialog(t().common().warning(), t().common().diskIsFullReplaceDisk());
        return;
    }
    showToast(code == u"MSG_ALREADY_EXIST" ? t().common().fileAlreadyExists()
                                           : nas_core::ErrorExtension::getErrorCode(code));
    DialogUtil::dismissUnZipDialog();
}

} // namespace

QString unzipTargetFolder(const QString &archivePath)
{
    const qsizetype slash = archivePath.lastIndexOf(u'/');
    const qsizetype dot = archivePath.lastIndexOf(u'.');
    // "/a/b.zip" has its slash at 2 and dot at 4, giving "/a/b". The dot must leave at least one
    // character of name, so "/a/.zip" stays whole, as does "/a.b/c", whose dot belongs to a
    // folder. Only the last extension goes: "/a/x.tar.gz" gives "/a/x.tar".
    return dot > slash + 1 ? archivePath.left(dot) : archivePath;
}

QCoro::Task<> fileUnzip(QString archivePath, bool needConfirm)
{
    if (needConfirm) {
        const std::optional<bool> ok = co_await DialogUtil::showCommonNormalDialog(
            t().file().whetherExtractCurrentDirectory(), t().file().currentDirectoryCreateSameFile());
        // No answer counts as a no, and nothing has been created yet.
        if (ok != true)
            co_return;
    }
    DialogUtil::showUnZipDialog();
    const QString target = unzipTargetFolder(archivePath);
    const auto created = co_await NasFS::createDir(target);
    if (!created.status()) {
        showUnzipRefusal(created.msg());
        co_return;
    }
    const auto started = co_await NasFS::decompress(archivePath, target);
    if (!started.status()) {
        showUnzipRefusal(started.msg());
        co_return;
    }
    // Named, as in followDeviceOperation.
    TempTaskPoll poll{.taskId = started.data().taskId(), .onRecord = {}, .stopRequested = {}, .timeLimit = kUnzipTimeLimit};
    const TempTaskOutcome outcome = co_await pollTempTask(std::move(poll));
    // Any other outcome, such as reaching the time limit, gets no success toast, but the dialog
    // still closes and the event is still fired.
    if (outcome == TempTaskOutcome::finished)
        showToast(t().mine().decompressionSuccess());
    DialogUtil::dismissUnZipDialog();
    NasEventBus::fire(FileUnzipEvent());
}
