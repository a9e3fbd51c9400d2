/*
 * Carries out a viewer's action on one item by handing it to the file browser's flows, the
 * chat-robot API or a dialog. runPlayerAction picks the flow by action type and treats chat-robot
 * messages apart for delete and move, as these are removed through the robot API. Deleting one
 * goes on to handleWxRemove, which asks the device first and changes the viewer's list only after
 * it agrees. The flows suspend, so the player is held weakly and checked again before it is used
 * after a wait.
 */
#include "nas_pc/pages/preview/player_actions.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_pc/pages/file/file_entry_actions.h"
#include "nas_pc/pages/file/file_move.h"
#include "nas_pc/pages/file/file_remove.h"
#include "nas_pc/pages/file/file_rename_dialog.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_pc/pages/widgets/photo_detail_widget.h"
#include "nas_sdk/api/misc.h"
#include "nas_sdk/api/wx_robot.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/notification/notification.h"

#include <QPointer>
#include <qcoro/qcorofuture.h>

namespace {

using nas_file_manager::i18n::t;

const QString kMoreDialogTag = QStringLiteral("moreDialog");

void closeMoreMenu()
{
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(kMoreDialogTag);
}

// The item as a device file record, for the file browser's dialogs.
SdkFileItem asFileRecord(const PlayerItem &item)
{
    if (std::optional<SdkFileItem> record = item.fileRecord())
        return *record;
    // Other kinds keep their own keys and get the four file-record keys on top; an item that is
    // not playable gets an empty file name.
    Json json = item.object().toJson();
    json["absolute_path"] = item.absolutePath();
    json["file_name"] = item.playable() ? item.playable()->fileName() : QString();
    json["uname"] = item.uname();
    json["is_file"] = true;
    return SdkFileItem(json);
}

void logWxRemoval(bool removed)
{
    Log::d(QStringLiteral("微信机器人删除") + (removed ? QStringLiteral("成功") : QStringLiteral("失败")));
}

} // namespace

DownloadItem playerDownloadItem(const PlayerItem &item)
{
    if (const auto *message = item.as<SdkWxMsgListItem>()) {
        const SdkWxMsgData data = message->data();
        return {data.getString("absolute_path"), true, data.file_size(), std::nullopt};
    }
    // A live photo at /a/IMG_1 gives /a/IMG_1.livp.mov. The size stays 0 here; only a message
    // passes its size on.
    const QString path = item.livp() ? item.absolutePath() + QStringLiteral(".livp.mov") : item.absolutePath();
    const bool isFile = item.isPhoto() || item.isHistoryPicture() || item.object().getBool("is_file");
    return {path, isFile, 0, item.uname()};
}

QCoro::Task<> runPlayerAction(PlayerSdk &player, FileActionType type, PlayerItem item)
{
    QPointer<PlayerSdk> self(&player);
    const QString path = item.absolutePath();
    const QStringList paths(path);
    switch (type) {
    case FileActionType::delete_: {
        player.updatePageIndex();
        if (!item.isWxMsg()) {
            FileRemoveOptions confirmed;
            confirmed.needConfirm = true;
            co_await fileRemove(paths, confirmed);
            co_return;
        }
        const std::optional<bool> ok = co_await DialogUtil::showCommonNormalDialog(
            t().common().areYouSureDelete(1), t().common().carefullyDelete());
        // The answer may be empty; only an explicit true removes the message, and only while the
        // player still exists.
        if (ok == true && self)
            co_await self->handleWxRemove(item);
        co_return;
    }
    case FileActionType::rename:
        closeMoreMenu();
        // For a record outside the file tree, rename does no more than close the menu.
        if (item.isFileRecord())
            FileRename::show(*item.fileRecord());
        co_return;
    case FileActionType::copy:
        closeMoreMenu();
        fileCopy(paths);
        co_return;
    case FileActionType::move: {
        closeMoreMenu();
        const FileMoveOptions chosenLater;
        co_await fileMove(paths, chosenLater);
        // The move flow reports no outcome: a moved message has left the list.
        if (const auto *message = item.as<SdkWxMsgListItem>(); message && self && self->indexOfPath(path) < 0) {
            // Reached when the path has left the list; if it is still there, after a cancelled
            // move for instance, the message is kept on the device.
            const auto reply = co_await NasWxRobot::removeMsg(QList<qint64>(1, message->itemid()));
            logWxRemoval(reply.status());
        }
        co_return;
    }
    case FileActionType::detail:
        if (item.isFileRecord() || item.isPhoto()) {
            // The photo details of the item, as the photo page shows an album entry's.
            Json json = item.object().toJson();
            // The item's path and owner are set explicitly, since the photo record is built from
            // this JSON alone.
            json["absolute_path"] = item.absolutePath();
            json["uname"] = item.uname();
            PhotoDetailWidget::show(SdkPhotoRemote(json), player.shownResolution);
        }
        closeMoreMenu();
        co_return;
    case FileActionType::shortcut:
        closeMoreMenu();
        co_await addFileShortcut(asFileRecord(item));
        co_return;
    case FileActionType::download:
        co_await download(playerDownloadItem(item));
        co_return;
    default:
        co_return;
    }
}

QCoro::Task<> PlayerSdk::handleWxRemove(PlayerItem item)
{
    const auto *message = item.as<SdkWxMsgListItem>();
    if (!message)
        co_return;
    QPointer<PlayerSdk> self(this);
    const auto reply = co_await NasWxRobot::removeMsg(QList<qint64>(1, message->itemid()));
    if (!self)
        co_return;
    if (!reply.status()) {
        // A refusal leaves the list untouched and shows the device's error.
        showToast(nas_core::ErrorExtension::getErrorCode(NasError::from(reply.msg()).code()));
        co_return;
    }
    // Looked up only now, after the wait, because an index taken earlier could point at another
    // item by this time. If the item is already gone, the event and the toast still follow.
    const auto &list = items.items();
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end())
        removeItemAt(int(found - list.begin()));
    NasEventBus::fire(RefreshWxRobotEvent());
    showToast(t().lately().successfullyDeleted());
}
