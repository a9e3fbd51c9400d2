/*
 * Runs paged searches on the device and keeps the keyword, the hits and the ticked paths. Several
 * loads can overlap, so a generation number sorts them: a search, a reload or a reset raises it,
 * and an answer changes the hits only if the number is still the one its load started with. The
 * controller may be destroyed during a co_await, so a guarded pointer is tested before members are
 * used again.
 */
#include "nas_pc/pages/search/search_sdk.h"

#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/file/file_row_open.h"
#include "nas_sdk/api/es.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QPointer>

namespace {

struct SearchAnswer
{
    bool ok = false;
    std::vector<SdkFileItem> rows;
    int deviceCount = 0; // hits the device gave, before any was hidden
};

// The keyword comes by value, so the coroutine keeps its own copy while the box is edited.
QCoro::Task<SearchAnswer> fetchSearchPage(QString keyword, int page)
{
    const auto reply = co_await NasES::file(keyword, page);
    SearchAnswer result;
    result.ok = reply.status();
    const auto list = reply.data().list();
    result.deviceCount = int(list.size());
    for (const SdkSearchFileItem &hit : list)
        result.rows.push_back(hit);
    co_return result;
}

// Goes by the exact name alone, wherever the entry lies.
bool isRobotFolder(const SdkFileItem &item)
{
    const QString name = item.fileName();
    return name == u"微信备份机器人" || name == u"DOVeri";
}

} // namespace

SearchSdk::SearchSdk(StrategyModel *strategy, QObject *parent)
    : QObject(parent)
    , refresh(*new RefreshController(this))
    , m_strategy(strategy)
{
    connect(&refresh, &RefreshController::refreshRequested, this, [this] {
        // The pointer is a parameter and not a capture: parameters are copied into the coroutine,
        // while captures would die with this temporary lambda at the first suspension.
        [](QPointer<SearchSdk> self) -> QCoro::Task<> {
            co_await self->loadData(0, self->keyword);
        }(this);
    });
    connect(&refresh, &RefreshController::loadRequested, this, [this] { loadMore(); });
}

SearchSdk &SearchSdk::put(Locator &locator)
{
    return *locator.put(std::make_unique<SearchSdk>(locator.find<StrategyModel>()));
}

std::vector<SdkFileItem> SearchSdk::shownRows(std::vector<SdkFileItem> rows) const
{
    // Without a strategy the robot's folders are hidden too.
    if (m_strategy && m_strategy->isCountryCN())
        return rows;
    std::erase_if(rows, isRobotFolder);
    return rows;
}

QCoro::Task<> SearchSdk::loadData(int requestedPage, QString text)
{
    keyword = text;
    // Only page 0 starts a new search; a later page joins the current one.
    const int generation = requestedPage == 0 ? ++m_generation : m_generation;
    const QPointer<SearchSdk> self(this);
    // Overlapping loads of page 0 are counted, so two of them give one true at the first start and
    // one false at the last end.
    if (requestedPage == 0 && m_loadingFirstPages++ == 0)
        emit loadingChanged(true);
    const SearchAnswer answer = co_await fetchSearchPage(text, requestedPage);
    if (!self)
        co_return;
    // Counted down before the generation is compared, since a dropped answer ends a load as well.
    if (requestedPage == 0 && --m_loadingFirstPages == 0)
        emit loadingChanged(false);
    if (generation == m_generation) {
        if (requestedPage == 0)
            results.assign(shownRows(answer.rows));
        page = requestedPage;
    }
    refresh.finishRefresh();
}

QCoro::Task<> SearchSdk::loadMore()
{
    const int generation = m_generation;
    // `page` moves on only after a good answer, so a failed page is the next one asked for again.
    const int next = page + 1;
    const QPointer<SearchSdk> self(this);
    const SearchAnswer answer = co_await fetchSearchPage(keyword, next);
    if (!self)
        co_return;
    if (generation != m_generation) {
        // The list was searched again meanwhile: this page belongs to an older search.
        refresh.finishLoad(true, false);
        co_return;
    }
    if (answer.ok) {
        page = next;
        results.append(shownRows(answer.rows));
    }
    // The end is judged by what the device gave, not by what is shown: 50 hits with 2 hidden list
    // 48 rows, yet more may follow. A failed answer ends the list too.
    refresh.finishLoad(true, !answer.ok || answer.deviceCount < kPageSize);
}

QCoro::Task<> SearchSdk::reloadAll()
{
    // Page and keyword are copied before the first wait, as both may change during it.
    const int lastPage = page;
    const QString text = keyword;
    const int generation = ++m_generation;
    const QPointer<SearchSdk> self(this);
    std::vector<SdkFileItem> rows;
    int loaded = -1;
    bool more = true;
    for (int next = 0; next <= lastPage && more; ++next) {
        const SearchAnswer answer = co_await fetchSearchPage(text, next);
        if (!self || generation != m_generation)
            co_return;
        // A later page that fails keeps the pages before it, and `more` stays true, so loading can
        // go on from there.
        if (!answer.ok && next > 0)
            break;
        rows.insert(rows.end(), answer.rows.begin(), answer.rows.end());
        loaded = next;
        more = answer.ok && answer.deviceCount >= kPageSize;
    }
    // The hits are replaced in one go, so the old ones stay listed while the pages come in.
    results.assign(shownRows(std::move(rows)));
    page = std::max(loaded, 0);
    refresh.finishLoad(true, !more);
}

void SearchSdk::reset()
{
    ++m_generation;
    keyword.clear();
    results.clear();
    emit cleared();
}

void SearchSdk::setKeyword(const QString &text)
{
    keyword = text;
}

void SearchSdk::submit(const QString &text)
{
    unselectAll();
    keyword = text;
    results.clear();
    // A load under way belongs to the old search: its answer is dropped.
    if (refresh.loadState() == RefreshController::LoadState::loading)
        refresh.finishLoad(true, false);
    // While a refresh runs the new search is started directly, and the generation number drops the
    // older answer. Otherwise the refresh controller asks for it, and that handler reads
    // `keyword`, which is why it is set above.
    if (refresh.isRefreshing())
        loadData(0, text);
    else
        refresh.refresh();
}

void SearchSdk::clearSearch()
{
    // Raised so that an answer still under way cannot fill the emptied list again.
    ++m_generation;
    results.clear();
    keyword.clear();
    unselectAll();
    emit cleared();
}

bool SearchSdk::isSelectable(const SdkFileItem &item)
{
    return !item.isSystem() && !item.isUSB();
}

void SearchSdk::setSelected(const QString &path, bool selected)
{
    // Keeps a path in the selection once at most and spares an update that changes nothing.
    if (selected == isSelected(path))
        return;
    selection.update([&](QStringList &paths) {
        if (selected)
            paths.append(path);
        else
            paths.removeAll(path);
    });
}

void SearchSdk::selectOnly(const QString &path)
{
    selection.set(QStringList{path});
}

void SearchSdk::unselectAll()
{
    selection.set({});
}

Qt::CheckState SearchSdk::selectAllState() const
{
    const qsizetype selected = selection.value().size();
    if (selected == 0)
        return Qt::Unchecked;
    // Counted against all rows, selectable or not: 10 hits with 1 system folder give at most 9
    // ticks from select-all, which reads as mixed.
    return selected == results.size() ? Qt::Checked : Qt::PartiallyChecked;
}

void SearchSdk::toggleSelectAll()
{
    if (!selection.value().isEmpty()) {
        unselectAll();
        return;
    }
    QStringList paths;
    for (const SdkFileItem &item : results.items()) {
        if (isSelectable(item))
            paths.append(item.absolutePath());
    }
    selection.set(paths);
}

std::vector<SdkFileItem> SearchSdk::selectedRows() const
{
    std::vector<SdkFileItem> rows;
    // Walking the hits gives list order, and a ticked path that is no longer listed drops out.
    for (const SdkFileItem &item : results.items()) {
        if (isSelected(item.absolutePath()))
            rows.push_back(item);
    }
    return rows;
}

void SearchSdk::setStatus(const QString &path, qint64 status)
{
    setRowStatus(results, path, status);
}
