#pragma once

#include "nas_core/observable/observable.h"
#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/state/page_state.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A device list of fixed-size pages behind a pull-to-refresh list: its
// refresh controller asks for the first page, scrolling to the end for the
// next one. A refresh from a page above the first fetches every page up to it
// again and replaces the rows, so that a reload after a change never shows a
// row twice. An answer that arrives after a newer refresh started is dropped.
template<class T>
class PagedList : public BaseListViewModel<T>
{
public:
    // The items of one page, or nothing when the device refused or did not answer.
    using Fetch = std::function<QCoro::Task<std::optional<std::vector<T>>>(int page, int size)>;

    PagedList(int pageSize, Fetch fetch)
        : BaseListViewModel<T>(pageSize)
        , m_fetch(std::move(fetch))
    {
        QObject::connect(&refresh, &RefreshController::refreshRequested, &refresh, [this] { loadData(0); });
        QObject::connect(&refresh, &RefreshController::loadRequested, &refresh, [this] { loadMore(); });
    }
    ~PagedList() override { *m_alive = false; }

    // Pages 0..page, fetched again in order; a failed first page reads as an
    // empty list, a failed later one ends the pass with the pages before it.
    QCoro::Task<> loadData(int page)
    {
        const auto alive = m_alive;
        const quint64 generation = ++m_generation;
        this->isRefreshing = true;
        std::vector<T> rows;
        int reached = 0;
        bool full = false;
        bool failed = false;
        for (int index = 0; index <= std::max(page, 0); ++index) {
            std::optional<std::vector<T>> items = co_await m_fetch(index, this->pageSize);
            if (!*alive || generation != m_generation)
                co_return;
            if (!items) {
                failed = index == 0;
                full = false;
                break;
            }
            full = int(items->size()) >= this->pageSize;
            std::move(items->begin(), items->end(), std::back_inserter(rows));
            reached = index;
            if (!full)
                break;
        }
        this->data.assign(std::move(rows));
        this->page = reached;
        this->hasMore = full;
        this->isRefreshing = false;
        lastFailed.set(failed);
        loaded.set(true);
        refresh.finishRefresh();
    }

    // The page after the last one, appended only when it arrived; a failed
    // page ends the list.
    QCoro::Task<> loadMore()
    {
        if (!this->hasMore) {
            refresh.finishLoad(true, true);
            co_return;
        }
        const auto alive = m_alive;
        const quint64 generation = m_generation;
        std::optional<std::vector<T>> items = co_await m_fetch(this->page + 1, this->pageSize);
        if (!*alive)
            co_return;
        if (generation != m_generation) {
            refresh.finishLoad(true, !this->hasMore);
            co_return;
        }
        if (items) {
            this->page += 1;
            this->hasMore = int(items->size()) >= this->pageSize;
            this->data.append(std::move(*items));
        } else {
            this->hasMore = false;
        }
        refresh.finishLoad(true, !this->hasMore);
    }

    // False once the list is gone: for awaits that act on it afterwards.
    std::shared_ptr<bool> aliveFlag() const { return m_alive; }

    RefreshController refresh;
    // True once a refresh ended; the empty view waits for it.
    Observable<bool> loaded{false};
    // Whether the last refresh got no first page.
    Observable<bool> lastFailed{false};

private:
    Fetch m_fetch;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    quint64 m_generation = 0;
};

