/*
 * Creates download tasks on the device for drive entries. downloadToDevice() asks for a target
 * folder and passes it to createImportTask(), which can also be called directly with a known
 * folder. Both are coroutines that may outlast the controller, so they track it with a QPointer
 * and take the state and entries by value.
 */
#include "nas_pc/pages/cloud/widget/cloud_item_download.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/loading_overlay.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_sdk.h"
#include "nas_sdk/api/pan.h"
#include "nas_sdk/log/log.h"

#include <QPointer>
#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

PathInfoL pathInfoOf(const SdkPanListData &entry, bool baidu)
{
    // The folder flag differs by drive: Baidu entries hold a number under "isdir", the others a
    // boolean under "isDir" that is turned into 1 or 0.
    return PathInfoL{entry.getString("fs_id"), baidu ? entry.getInt("isdir") : (entry.getBool("isDir") ? 1 : 0),
                     entry.getString("path"), entry.getString("file_name"), entry.getInt("file_size")};
}

QCoro::Task<> downloadToDevice(CloudSdk *sdk, std::shared_ptr<BaiduState> state, std::vector<SdkPanListData> items,
                               AfterImport after)
{
    const QPointer<CloudSdk> self(sdk);
    const std::optional<QString> target = co_await DialogUtil::showFileTreeDialog(t().cloud().saveFileTo());
    // Ends without a task when no folder was chosen, or when the controller was destroyed while
    // the dialog was open.
    if (!target || !self)
        co_return;
    co_await createImportTask(self, std::move(state), std::move(items), *target, after);
}

QCoro::Task<bool> createImportTask(CloudSdk *sdk, std::shared_ptr<BaiduState> state,
                                   std::vector<SdkPanListData> items, QString dstDir, AfterImport after)
{
    const QPointer<CloudSdk> self(sdk);
    // Read before the first suspension, because the controller may be gone when the reply is
    // handled.
    const bool baidu = sdk->isBaidu();
    QList<PathInfoL> infos;
    for (const SdkPanListData &item : items)
        infos.append(pathInfoOf(item, baidu));
    showLoadingOverlay(t().cloud().createTask());
    const auto reply = co_await NasCloud::createDownloadTask(dstDir, sdk->panType(), infos);
    // The ticks are cleared once the reply is in, whether it succeeded or not. Callers without a
    // folder state may pass null.
    if (state)
        state->selection.set({});
    if (reply.status()) {
        showToast(t().mine().taskIsCreatedSuccessfully());
        if (self && after == AfterImport::restartPolls)
            self->startTask();
    } else if (reply.msg() == u"MSG_PAN_ERR" || (!baidu && reply.msg() == u"CLOUD_STORAGE_REQUEST_ERROR")) {
        DialogUtil::showCommonNormalDialog(t().cloud().baiduNetDiskTips(), t().cloud().transferLimitReached());
    } else {
        showToast(t().cloud().failedCreateTask());
        Log::i(u"创建任务失败："_s + nas_core::ErrorExtension::getErrorCode(reply.msg()));
    }
    Log::i(u"pathInfoL :"_s + QString::number(infos.size()));
    // Success and both failure branches meet here, so the overlay opened before the request is
    // closed whatever the reply was.
    closeLoadingOverlay();
    co_return reply.status();
}
