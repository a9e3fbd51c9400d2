/*
 * Describes a move as a DeviceTransfer and leaves the work to transferOnDevice(), which is awaited
 * to its end. The description holds the texts, a handler that copies the task's records into the
 * operations controller, the wording of refusals and the event to fire. Target, operation and
 * scope pass through from the options unchanged.
 */
#include "nas_pc/pages/file/file_move.h"

#include "nas_core/notification/eventbus.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/device_operation.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_task/src/task_file_opt_sdk.h"

using nas_file_manager::i18n::t;

QCoro::Task<> fileMove(QStringList paths, FileMoveOptions options)
{
    // Returns true when it has shown a toast for the code and false for a code it does not know,
    // so its caller can tell the two apart.
    const auto explainRefusal = [](const QString &code) {
        if (code == u"MSG_INVALID_PARAMETER")
            showToast(t().file().cannotSelectSameDirectoryMove());
        else if (code == u"MSG_NOTFOUND")
            showToast(t().mine().resourceNotFound());
        else
            return false;
        return true;
    };
    // Named, not a temporary: GCC 12 destroys temporaries of a co_await operand twice.
    DeviceTransfer transfer{
        .action = QStringLiteral("mv"),
        .chooserTitle = t().common().moveTo(),
        .uname = std::nullopt,
        .followed = {.kind = FileOptType::moving,
                     .dialogTitle = t().task().moving(),
                     .successText = t().file().successfulMove(),
                     .finishedDelay = std::chrono::seconds(1),
                     .show = [](TaskFileOptSdk &controller, const SdkFormattingInfo &record) {
                         controller.speed.set(record.getDouble("byteRateKilo"));
                         controller.remaining.set(int(record.getInt("finish_num")));
                         // Records with another action leave the progress at its last value.
                         if (record.getString("action") == u"Moving")
                             controller.progress.set(int(record.getInt("progress")));
                     }},
        .explainRefusal = explainRefusal,
        .announce = [paths](const QString &target) { NasEventBus::fire(FileMoveEvent(paths, target)); }};
    // `announce` took its own copy of the paths above, so moving them out here does not empty the
    // event's list.
    co_await transferOnDevice(std::move(paths), options.target, options.operation, options.scope,
                              std::move(transfer));
}
