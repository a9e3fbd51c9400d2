#pragma once

#include "nas_core/observable/observable.h"
#include "nas_core/observable/observable_list.h"

#include <QDebug>
#include <QString>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// A list loaded from the device page by page (pages of 100, the first is 0).
// It remembers every page fetched so far, fetches pages again on demand and
// publishes all pages in order as one observable list. A subclass fetches a
// page in loadData; a failed page keeps its items and is fetched again by
// the next pass. The state must outlive nothing: a pass that resumes after
// the state was destroyed stops. A subclass may keep `Keys` beside each page's
// items, made once by keysOf when the page arrives (sort keys, say).
template<class T, class Keys = std::monostate>
class PageState
{
public:
    static constexpr int kPageSize = 100;

    struct PageItemState
    {
        std::vector<T> items;
        Keys keys{};
        bool dirty = true;
        bool loading = false;
        // Entries the device gave for the page before the loader filtered
        // any; the paging ends on a short page by this count when known.
        std::optional<int> deviceCount;
    };

    PageState() = default;
    PageState(const PageState &) = delete;
    PageState &operator=(const PageState &) = delete;
    virtual ~PageState() { *m_alive = false; }

    // The items of page `page`, or nothing when the fetch failed.
    virtual QCoro::Task<std::optional<std::vector<T>>> loadData(int page) = 0;

    // False once the state is gone: a loadData that touches the state after
    // its own co_await checks it first.
    std::shared_ptr<bool> aliveFlag() const { return m_alive; }

    // Keeps pages 0..page and fetches them all again, or appends one new page
    // when `page` is past the end, then fetches every page in order.
    QCoro::Task<> reload(int page)
    {
        page = std::max(page, 0);
        if (page < int(pages.size()))
            pages.resize(std::size_t(page) + 1);
        else
            pages.push_back(std::make_shared<PageItemState>());
        co_await fetchPass(true);
    }

    // Appends one new page and fetches only it (and any page that failed
    // before): the pages already loaded stay as they are.
    QCoro::Task<> loadNextPage()
    {
        pages.push_back(std::make_shared<PageItemState>());
        co_await fetchPass(false);
    }

    // Fetches every page already loaded again.
    QCoro::Task<> reloadAll()
    {
        for (auto &page : pages)
            page->dirty = true;
        co_await fetchPass(false);
    }

    // Called at the end of every fetch pass; rebuilds dataList by default.
    virtual void reloadFinished()
    {
        std::vector<T> all;
        for (const auto &page : pages)
            all.insert(all.end(), page->items.begin(), page->items.end());
        dataList.assign(std::move(all));
    }

    std::vector<std::shared_ptr<PageItemState>> pages;
    Observable<bool> noMore{false};

protected:
    // What the subclass keeps beside a page's items, made when they arrive.
    virtual Keys keysOf(const std::vector<T> &) const { return {}; }

    // For a loader that filters: how many entries page `page` had on the device.
    void noteDeviceCount(int page, int count)
    {
        if (page >= 0 && page < int(pages.size()))
            pages[std::size_t(page)]->deviceCount = count;
    }

public:
    ObservableList<T> dataList;

private:
    QCoro::Task<> fetchPass(bool force)
    {
        const auto alive = m_alive;
        bool lastPage = false;
        for (std::size_t index = 0; index < pages.size(); ++index) {
            const auto page = pages[index];
            if (page->loading || (!force && !page->dirty))
                continue;
            page->loading = true;
            std::optional<std::vector<T>> items;
            try {
                items = co_await loadData(int(index));
            } catch (...) {
                items.reset();
            }
            if (!*alive)
                co_return;
            if (items) {
                lastPage = page->deviceCount.value_or(int(items->size())) < kPageSize;
                page->keys = keysOf(*items);
                page->items = std::move(*items);
                page->dirty = false;
            } else {
                page->dirty = true;
            }
            page->loading = false;
        }
        noMore.set(lastPage);
        reloadFinished();
    }

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The shared paging state of list controllers that load and append pages themselves.
template<class T>
class BaseListViewModel
{
public:
    explicit BaseListViewModel(int pageSize) : pageSize(pageSize) {}
    virtual ~BaseListViewModel() = default;

    int getCount() const { return data.size(); }

    QString toString() const
    {
        QString items;
        QDebug stream(&items);
        stream.nospace().noquote() << '[';
        for (int i = 0; i < data.size(); ++i) {
            if (i > 0)
                stream << ", ";
            if constexpr (requires(QDebug d, const T &item) { d << item; })
                stream << data.at(i);
            else
                stream << "?";
        }
        stream << ']';
        const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
        return QStringLiteral("hasMore:") + flag(hasMore) + QStringLiteral(",isRefreshing:") + flag(isRefreshing)
               + QStringLiteral(",page:") + QString::number(page) + QStringLiteral(",data:") + items;
    }

    bool hasMore = true;
    bool isRefreshing = false;
    int page = 0;
    int pageSize;
    ObservableList<T> data;
};
