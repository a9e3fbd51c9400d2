/*
 * Runs the recycle bin's actions as coroutines between the dialogs and the view model. Deleting
 * and emptying ask first; restoring goes straight to the model. The model may be destroyed while a
 * question is open, so these tasks take its alive flag beforehand and check it before touching the
 * model again.
 */
#include "nas_pc/pages/trash/trash_actions.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/loading_overlay.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/trash/trash_view_model.h"

#include <qcoro/qcorofuture.h>

namespace {

using nas_file_manager::i18n::t;

// A dialog closed without an answer counts as no.
QCoro::Task<bool> confirmPermanentDelete()
{
    const QString title = t().mine().deleteFile();
    const QString content = t().mine().operationWallDeleteFile();
    const auto answer = co_await DialogUtil::showCommonNormalDialog(title, content);
    co_return answer.value_or(false);
}

} // namespace

namespace TrashActions {

QCoro::Task<> deleteRow(TrashViewModel *model, qint64 id)
{
    // Copied before the wait, since the model itself cannot be asked once it is gone.
    const auto alive = model->aliveFlag();
    if (!co_await confirmPermanentDelete() || !*alive)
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
    const auto alive = model->aliveFlag();
    if (!co_await confirmPermanentDelete() || !*alive)
        co_return;
    // Shown after the confirmation, so the overlay does not cover the question.
    showLoadingOverlay(t().task().deleting());
    // Taken after the confirmation: the list may have changed meanwhile.
    const QList<qint64> ids = model->visibleSelection();
    const bool removed = co_await model->remove(ids);
    // Closed whether or not the delete succeeded, and without using the model, which may be gone
    // by now.
    closeLoadingOverlay();
    if (removed)
        showToast(t().lately().successfullyDeleted());
}

QCoro::Task<> emptyTrash(TrashViewModel *model)
{
    const QString title = t().mine().emptyRecycleBin();
    const QString content = t().mine().emptyingFilesCannotBeUndone();
    const auto alive = model->aliveFlag();
    const auto answer = co_await DialogUtil::showCommonNormalDialog(title, content);
    // The flag is tested before the model is used.
    if (answer.value_or(false) && *alive)
        co_await model->emptyBin();
}

} // namespace TrashActions
