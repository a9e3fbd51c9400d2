/*
 * Runs a copy on the device by describing it and leaving the work to transferOnDevice: the
 * description carries the dialog texts, how a progress record is shown, which refusals are
 * explained here and the event that names the target. Separately, excludeFolderPath compares two
 * paths piece by piece and extends the caller's exclude list, which it never empties.
 */
#include "nas_pc/pages/file/file_copy.h"

#include "nas_core/notification/eventbus.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/device_operation.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_task/src/task_file_opt_sdk.h"

using nas_file_manager::i18n::t;

namespace {

// Empty parts are skipped, so /Music/ and /Music compare equal and / has no pieces.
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
    // For source /a and target /a/b/c the lists are [a] and [a, b, c], so index 1 gives b; the
    // size check above ensures that this index exists.
    const QString selectedEntry = targetPieces.at(sourcePieces.size());
    if (!excludeList.contains(selectedEntry))
        excludeList.append(selectedEntry);
}

QCoro::Task<> fileCopy(QStringList paths, FileCopyOptions options)
{
    // Returns true once the user has been told, false for a code that is not explained here.
    const auto explainRefusal = [](const QString &code) {
        if (code == u"MSG_INVALID_PARAMETER")
            showToast(t().mine().cannotSelectSameForCopy());
        else if (code == u"MSG_DISK_WRITE_DISABLE")
            showDiskFullNotice();
        else
            return false;
        return true;
    };
    // Named, not a temporary: GCC 12 destroys temporaries of a co_await operand twice.
    DeviceTransfer transfer{
        .action = QStringLiteral("copy"),
        .chooserTitle = t().mine().copyTo(),
        .uname = options.uname,
        .followed = {.kind = FileOptType::copying,
                     .dialogTitle = t().task().copying(),
                     .successText = t().file().copySuccess(),
                     .finishedDelay = {},
                     .show = [](TaskFileOptSdk &controller, const SdkFormattingInfo &record) {
                         controller.speed.set(record.getDouble("byteRateKilo"));
                         // With 10 entries in total and 4 finished, 6 remain.
                         controller.remaining.set(int(record.getInt("total_num") - record.getInt("finish_num")));
                         // Records with another action leave the last progress value standing.
                         if (record.getString("action") == u"Copying")
                             controller.progress.set(int(record.getInt("progress")));
                     }},
        .explainRefusal = explainRefusal,
        .announce = [](const QString &target) { NasEventBus::fire(FileCopyEvent(target)); }};
    co_await transferOnDevice(std::move(paths), options.target, options.operation, options.scope,
                              std::move(transfer));
}
