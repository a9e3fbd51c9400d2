#include "nas_pc/pages/trash/trash_actions.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/trash/trash_view_model.h"

#include <qcoro/qcorofuture.h>

namespace {

using nas_file_manager::i18n::t;

QCoro::Task<bool> confirmPermanentDelete()
{
    const auto answer = co_await DialogUtil::showCommonNormalDialog(t().mine().deleteFile(),
                                                                    t().mine().operationWallDeleteFile());
    co_return answer.value_or(false);
}

} // namespace

namespace TrashActions {

QCoro::Task<> deleteRow(TrashViewModel *model, qint64 id)
{
    if (!co_await confirmPermanentDelete())
        co_return;
    QList<qint64> ids;
    ids.append(id);
    co_await model->remove(ids);
}

QCoro::Task<> restoreRow(TrashViewModel *model, qint64 id)
{
    QList<qint64> ids;
    ids.append(id);
    co_await model->restore(ids);
}

QCoro::Task<> restoreSelection(TrashViewModel *model)
{
    const QList<qint64> ids = model->visibleSelection();
    if (ids.isEmpty()) {
        showToast(t().mine().selectLeastOneFileOrFolder());
        co_return;
    }
    co_await model->restore(ids);
}

QCoro::Task<> deleteSelection(TrashViewModel *model)
{
    if (model->visibleSelection().isEmpty()) {
        showToast(t().mine().selectLeastOneFileOrFolder());
        co_return;
    }
    if (!co_await confirmPermanentDelete())
        co_return;
    DialogHost *host = DialogHost::instance();
    if (host)
        host->showLoading(t().task().deleting());
    // Taken after the confirmation: the list may have changed meanwhile.
    const bool removed = co_await model->remove(model->visibleSelection());
    if (host)
        host->dismiss();
    if (removed)
        showToast(t().lately().successfullyDeleted());
}

QCoro::Task<> emptyTrash(TrashViewModel *model)
{
    const auto answer = co_await DialogUtil::showCommonNormalDialog(t().mine().emptyRecycleBin(),
                                                                    t().mine().emptyingFilesCannotBeUndone());
    if (answer.value_or(false))
        co_await model->emptyBin();
}

} // namespace TrashActions
