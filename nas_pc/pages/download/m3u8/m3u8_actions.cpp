/*
 * Coroutines that carry a choice made in the m3u8 lists to the device. Exceptions from the device
 * calls are caught and logged here, so a row's button can start one and drop the returned task.
 * Items are taken by value, because the row that held one may be replaced while the coroutine is
 * suspended.
 */
#include "nas_pc/pages/download/m3u8/m3u8_actions.h"

#include "nas_core/dialog/delete_confirm_dialogs.h"
#include "nas_core/dialog/loading_overlay.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/download/device_path_names.h"
#include "nas_pc/pages/download/download_sdk.h"
#include "nas_sdk/api/fs.h"
#include "nas_sdk/api/m3u8.h"
#include "nas_sdk/log/log.h"

#include <QPointer>
#include <QUrl>

namespace m3u8_actions {

namespace {

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;

// `dest` comes percent-encoded and is decoded first, so that plainDevicePath judges the real
// characters rather than their escapes. When it gives no path, nothing is removed.
QCoro::Task<> removeDeviceFile(QString dest)
{
    const std::optional<QString> path = plainDevicePath(QUrl::fromPercentEncoding(dest.toUtf8()));
    if (!path) {
        Log::e(u"删除nas中的文件失败 ：not a plain path"_s);
        co_return;
    }
    try {
        const QStringList paths(*path);
        const auto reply = co_await NasFS::remove(paths);
        Log::i(u" resp:"_s + (reply.status() ? u"true"_s : u"false"_s));
    } catch (const std::exception &error) {
        Log::e(u"删除nas中的文件失败 ："_s + QString::fromUtf8(error.what()));
    }
}

// These sets match isDoneStatus and isActiveStatus in m3u8_item_rules; a status added there is
// needed here too, or clearing would leave its captures on the device.
QStringList statusesOfList(bool completed)
{
    if (completed)
        return {u"done"_s, u"error"_s};
    return {u"start"_s, u"stop"_s, u"pending"_s, u"complete"_s};
}

} // namespace

QCoro::Task<bool> setStatus(QString action, SdkM3u8Item item)
{
    bool done = false;
    try {
        done = co_await NasM3u8::setM3u8Status(action, item.source(), item.dest());
    } catch (const std::exception &error) {
        Log::e(u"setM3u8Status failed: "_s + QString::fromUtf8(error.what()));
    }
    Log::i(u"是否成功？"_s + (done ? u"成功"_s : u"失败"_s));
    co_return done;
}

QCoro::Task<> remove(SdkM3u8Item item, bool finished, bool deleteFile)
{
    Log::i(u"是否删除nas中的文件 ？ "_s + (deleteFile ? u"删除"_s : u"不删除"_s));
    co_await setStatus(u"close"_s, item);
    if (finished && deleteFile)
        co_await removeDeviceFile(item.dest());
    deleteNas().set(false);
    if (finished)
        showToast(t().lately().successfullyDeleted());
}

QCoro::Task<> clearAll(DownloadSdk &sdk, bool completed)
{
    // The SDK may be destroyed while a co_await is suspended, so its lists are reached only
    // through this guarded pointer.
    const QPointer<DownloadSdk> self(&sdk);
    showLoadingOverlay(t().mine().deleting());
    const QStringList statuses = statusesOfList(completed);
    try {
        for (const QString &status : statuses)
            co_await NasM3u8::remove(status);
        // An exception from one status skips the statuses after it and this step, so the shown
        // rows stay.
        if (self)
            (completed ? self->m3u8DoneList : self->m3u8ActiveList).clear();
    } catch (const std::exception &error) {
        Log::e(u"删除出现异常:"_s + QString::fromUtf8(error.what()));
    }
    // Its own loading indicator only: a dialog opened meanwhile stays.
    closeLoadingOverlay();
    showToast(t().lately().successfullyDeleted());
}

} // namespace m3u8_actions
