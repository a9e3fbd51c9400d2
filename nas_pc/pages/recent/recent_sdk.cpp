/*
 * Loads the history page by page, keeps the set of ticked entries, and removes the ticked ones or
 * everything after the user confirms. Both removals follow the same path: check there is something
 * to do, ask, call the device, then drop the ticks and reload. A failed call shows its error and
 * leaves entries and ticks as they were.
 */
#include "nas_pc/pages/recent/recent_sdk.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/api/misc.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/struct/string_extension.h"

#include <QPointer>
#include <qcoro/qcorofuture.h>

namespace {

using nas_file_manager::i18n::t;

QCoro::Task<std::optional<std::vector<SdkRecentHistoryItem>>> fetchHistory(int page, int size)
{
    const auto reply = co_await NasMisc::getHistory(page, size);
    // No value marks a failed request, as distinct from a page with no entries.
    if (!reply.status())
        co_return std::nullopt;
    const QList<SdkRecentHistoryItem> entries = reply.data().list();
    co_return std::vector<SdkRecentHistoryItem>(entries.begin(), entries.end());
}

} // namespace

// Both the address and the cache key of a picture depend on this answer, so they must keep using
// the same test.
bool recentPictureIsWhole(const QString &path)
{
    const QString lower = path.toLower();
    return lower.contains(u"gif") || lower.contains(u"webp");
}

QString recentImageUrl(const QString &path, const QString &uname)
{
    return recentPictureIsWhole(path) ? Thumbnail::origin(path, uname) : Thumbnail::thumbnailHigh(path, uname);
}

RecentViewModel::RecentViewModel()
    : PagedList<SdkRecentHistoryItem>(kPageSize, fetchHistory)
{
}

RecentSdk::RecentSdk(RecentViewModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    m_subscriptions.push_back(eventBus().on<LatePageRefreshEvent>(
        [this](const LatePageRefreshEvent &) { m_model.loadData(m_model.page); }));
}

void RecentSdk::setTicked(qint64 historyId, bool ticked)
{
    historyIds.update([historyId, ticked](QList<qint64> &ids) {
        // Removing first keeps an id in the list at most once, even when it is ticked twice.
        ids.removeAll(historyId);
        if (ticked)
            ids.append(historyId);
    });
}

QCoro::Task<> RecentSdk::clearTicked()
{
    // A copy, so that the entries removed are the ones counted in the question, even if ticks
    // change meanwhile.
    const QList<qint64> ids = historyIds.value();
    if (ids.isEmpty()) {
        showToast(t().lately().clearRecentHistory());
        co_return;
    }
    // The page can close during any wait below and take this object with it, so the pointer is
    // checked before members are used again.
    const QPointer<RecentSdk> self(this);
    const QString title = t().lately().clearBrowsingHistory();
    const QString content = t().lately().areYouSureClearRecentBrowsingHistory(int(ids.size()));
    const auto answer = co_await DialogUtil::showCommonNormalDialog(title, content);
    // A dialog closed without an answer counts as no.
    if (!self || !answer.value_or(false))
        co_return;
    const auto reply = co_await NasMisc::removeFromHistory(ids);
    if (!self)
        co_return;
    if (!reply.status()) {
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
        co_return;
    }
    historyIds.set({});
    co_await m_model.loadData(m_model.page);
}

QCoro::Task<> RecentSdk::clearAll()
{
    if (m_model.data.isEmpty()) {
        showToast(t().lately().noDataAvailable());
        co_return;
    }
    const QPointer<RecentSdk> self(this);
    const QString title = t().lately().clearBrowsingHistory();
    const QString content = t().lately().areYouSureClearAllRecentBrowsingHistory();
    const auto answer = co_await DialogUtil::showCommonNormalDialog(title, content);
    if (!self || !answer.value_or(false))
        co_return;
    const auto reply = co_await NasMisc::clearHistory();
    if (!self)
        co_return;
    if (!reply.status()) {
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
        co_return;
    }
    // Empties the list at once, without waiting for the reload.
    m_model.data.clear();
    historyIds.set({});
    co_await m_model.loadData(0);
}
