#pragma once

// What copy, move and delete share: following the device task behind the
// progress dialog, and the closing of that dialog on a refusal.
#include "nas_pc/pages/file/file_operation_options.h"
#include "nas_pc/pages/file/temp_task_poll.h"
#include "nas_sdk/struct/file_task.h"
#include "nas_sdk/struct/file_types.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class TaskFileOptSdk;

struct FollowedOperation
{
    FileOptType kind;
    QString dialogTitle;
    QString successText;
    std::chrono::milliseconds finishedDelay{0};
    // Writes one record's figures into the controller.
    std::function<void(TaskFileOptSdk &, const SdkFormattingInfo &)> show;
};

// The registered controller of device operations, or null.
TaskFileOptSdk *fileOptController();
// Clears the controller's stop flag: a new operation starts.
void clearFileOptStop();
// Opens the progress dialog and, unless `taskId` is empty, polls the task to
// its end; gives how the polling ended, nothing when nothing was polled.
QCoro::Task<std::optional<TempTaskOutcome>> followDeviceOperation(QString taskId, FollowedOperation operation);
// Closes the progress dialog and toasts the text of the device's code.
void showOperationRefusal(const QString &code);
// The disk-full notice.
void showDiskFullNotice();

// The device's answer to a copy or move request.
struct TransferReply
{
    QString taskId;
    qint64 duplicates = 0;
    QString code; // "" when accepted
};
// Sends a copy (`action` "copy") or move ("mv") of `paths` or, under
// select-all, of the scope's folder without its excluded names (the entry
// holding the target among them).
QCoro::Task<TransferReply> sendTransfer(QString action, QStringList paths, QString target,
                                        std::optional<FileOperation> operation, std::optional<QString> uname,
                                        SelectAllScope scope);

// What a copy and a move do differently.
struct DeviceTransfer
{
    QString action; // "copy" or "mv"
    QString chooserTitle;
    std::optional<QString> uname;
    FollowedOperation followed;
    // Explains a refusal that is this transfer's own; false leaves it to the
    // common refusal.
    std::function<bool(const QString &code)> explainRefusal;
    // Announces the finished transfer into `target`.
    std::function<void(const QString &target)> announce;
};

// Asks for the target folder when none is given, sends the transfer and
// follows its device task; when the device finds names that exist, sends it
// again with the user's answer.
QCoro::Task<> transferOnDevice(QStringList paths, std::optional<QString> target,
                               std::optional<FileOperation> operation, SelectAllScope scope, DeviceTransfer transfer);
