#include "nas_pc/pages/file/file_copy.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/device_operation.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_task/src/task_file_opt_sdk.h"

#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

namespace {

QStringList pathPieces(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

} // namespace

void excludeFolderPath(const QString &source, const QString &target, QStringList &excludeList)
{
    const QStringList sourcePieces = pathPieces(source);
    const QStringList targetPieces = pathPieces(target);
    // Whole pieces: /Music/Backup/x lies in the selected entry Backup of /Music,
    // /Musical does not lie in /Music.
    if (sourcePieces.isEmpty() || targetPieces.size() <= sourcePieces.size())
        return;
    if (targetPieces.mid(0, sourcePieces.size()) != sourcePieces)
        return;
    const QString selectedEntry = targetPieces.at(sourcePieces.size());
    if (!excludeList.contains(selectedEntry))
        excludeList.append(selectedEntry);
}

QCoro::Task<> fileCopy(QStringList paths, FileCopyOptions options)
{
    clearFileOptStop();
    if (!options.target)
        options.target = co_await DialogUtil::showFileTreeDialog(t().mine().copyTo());
    if (!options.target)
        co_return;
    const QString target = *options.target;
    const TransferReply reply = co_await sendTransfer(QStringLiteral("copy"), paths, target, options.operation,
                                                      options.uname, options.scope);
    const QString &code = reply.code;
    const QString &taskId = reply.taskId;
    const qint64 duplicates = reply.duplicates;
    if (code.isEmpty()) {
        if (TaskFileOptSdk *controller = fileOptController())
            controller->startTask();
        const bool polled = co_await followDeviceOperation(
            taskId, {.kind = FileOptType::copying,
                     .dialogTitle = t().task().copying(),
                     .successText = t().file().copySuccess(),
                     .finishedDelay = {},
                     .show = [](TaskFileOptSdk &controller, const SdkFormattingInfo &record) {
                         controller.speed.set(record.getDouble("byteRateKilo"));
                         controller.remaining.set(int(record.getInt("total_num") - record.getInt("finish_num")));
                         if (record.getString("action") == u"Copying")
                             controller.progress.set(int(record.getInt("progress")));
                     }});
        if (polled)
            NasEventBus::fire(FileCopyEvent(target));
        co_return;
    }
    if (code == u"MSG_INVALID_PARAMETER") {
        showToast(t().mine().cannotSelectSameForCopy());
    } else if (code == u"MSG_NEED_CONFIRM") {
        const std::optional<FileOperation> choice =
            co_await DialogUtil::showDuplicationConfirmDialog(int(paths.size()), target, int(duplicates));
        if (!choice)
            co_return;
        options.operation = *choice;
        co_await fileCopy(paths, options);
    } else if (code == u"MSG_DISK_WRITE_DISABLE") {
        showDiskFullNotice();
    } else {
        showOperationRefusal(code);
    }
}
