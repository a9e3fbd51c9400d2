/*
 * Keeps the ticked ids apart from the paged entries and runs the delete, restore and empty
 * requests against the device. Ids can stay in the selection after their entries leave the list,
 * so decisions go through visibleSelection. Each request takes the alive flag before it waits and
 * tests it before touching a member again.
 */
#include "nas_pc/pages/trash/trash_view_model.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_pc/pages/file/file_restore.h"
#include "nas_sdk/api/recycle.h"

namespace {

// A failed request gives nullopt, which keeps it apart from an empty page.
QCoro::Task<std::optional<std::vector<SdkRecycleAllItem>>> fetchRecycled(int page, int size)
{
    const auto reply = co_await NasRecycle::getAll(page, size);
    if (!reply.status())
        co_return std::nullopt;
    const QList<SdkRecycleAllItem> entries = reply.data().list();
    co_return std::vector<SdkRecycleAllItem>(entries.begin(), entries.end());
}

} // namespace

TrashViewModel::TrashViewModel()
    : PagedList<SdkRecycleAllItem>(kPageSize, fetchRecycled)
{
}

QList<qint64> TrashViewModel::visibleSelection() const
{
    QList<qint64> ids;
    for (const SdkRecycleAllItem &entry : data.items()) {
        if (isSelected(entry.recycle_id()))
            ids.append(entry.recycle_id());
    }
    return ids;
}

void TrashViewModel::setSelected(qint64 id, bool selected)
{
    selection.update([id, selected](QSet<qint64> &ids) {
        if (selected)
            ids.insert(id);
        else
            ids.remove(id);
    });
}

void TrashViewModel::selectOnly(qint64 id)
{
    selection.set({id});
}

void TrashViewModel::toggleAll()
{
    // Both branches replace the whole set, so ids of entries no longer listed disappear as well.
    // With one of three entries ticked, the first call clears and the next ticks all three.
    if (!visibleSelection().isEmpty()) {
        selection.set({});
        return;
    }
    QSet<qint64> all;
    for (const SdkRecycleAllItem &entry : data.items())
        all.insert(entry.recycle_id());
    selection.set(all);
}

Qt::CheckState TrashViewModel::allState() const
{
    const qsizetype selected = visibleSelection().size();
    // Tested first, so an empty list, where 0 also equals the size, reads as unticked.
    if (selected == 0)
        return Qt::Unchecked;
    return selected == data.size() ? Qt::Checked : Qt::PartiallyChecked;
}

QCoro::Task<bool> TrashViewModel::remove(QList<qint64> ids)
{
    // The model may be destroyed during the wait; the flag is a local of the coroutine and can
    // still be read then.
    const auto alive = aliveFlag();
    const auto reply = co_await NasRecycle::remove(ids);
    if (!*alive)
        co_return false;
    if (!reply.status()) {
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
        co_return false;
    }
    selection.update([&ids](QSet<qint64> &selected) {
        for (const qint64 id : ids)
            selected.remove(id);
    });
    // The reload is not awaited: true means that the device deleted the entries, not that the list
    // is up to date.
    loadData(page);
    co_return true;
}

QCoro::Task<> TrashViewModel::restore(QList<qint64> ids)
{
    const auto alive = aliveFlag();
    co_await fileRestore(ids);
    if (!*alive)
        co_return;
    DialogHost *host = DialogHost::instance();
    if (host)
        host->showLoading();
    selection.update([&ids](QSet<qint64> &selected) {
        for (const qint64 id : ids)
            selected.remove(id);
    });
    loadData(page);
    if (host)
        host->dismiss();
}

QCoro::Task<> TrashViewModel::emptyBin()
{
    data.clear();
    selection.set({});
    const auto alive = aliveFlag();
    const auto reply = co_await NasRecycle::clearAll();
    if (!*alive)
        co_return;
    if (!reply.status())
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
    // Runs after a refusal too, which brings back the entries the device still holds.
    co_await loadData(0);
}
