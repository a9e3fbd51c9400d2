#pragma once

#include "nas_core/observable/observable_signals.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// Moves `items` in place so that row i holds the item that was at order[i]
// (a permutation of the rows): each cycle of the permutation is walked once.
template<class T>
void applyOrder(std::vector<T> &items, const QList<int> &order)
{
    Q_ASSERT(order.size() == qsizetype(items.size()));
    std::vector<bool> placed(items.size());
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (placed[start])
            continue;
        T first = std::move(items[start]);
        std::size_t row = start;
        for (auto from = std::size_t(order[qsizetype(row)]); from != start; from = std::size_t(order[qsizetype(row)])) {
            items[row] = std::move(items[from]);
            placed[row] = true;
            row = from;
        }
        items[row] = std::move(first);
        placed[row] = true;
    }
}

// A list that announces its changes by range, so that item models can
// forward them as row insertions and removals instead of resets.
template<class T>
class ObservableList : public ObservableListSignals
{
public:
    explicit ObservableList(QObject *parent = nullptr) : ObservableListSignals(parent) {}

    const std::vector<T> &items() const { return m_items; }
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    const T &at(int index) const { return m_items.at(std::size_t(index)); }

    // Replaces the whole content in one step (the views rebuild once).
    void assign(std::vector<T> items)
    {
        m_items = std::move(items);
        emit reset();
        emit changed();
    }

    void clear() { assign({}); }

    // Puts the same items in a new order, `order[i]` being the index of the
    // item that comes to row i: views move their rows instead of rebuilding.
    void reorder(const QList<int> &order)
    {
        applyOrder(m_items, order);
        emit reordered(order);
        emit changed();
    }

    void append(T item)
    {
        m_items.push_back(std::move(item));
        announce(&ObservableListSignals::inserted, size() - 1, size() - 1);
    }

    void append(std::vector<T> items)
    {
        if (items.empty())
            return;
        const int first = size();
        std::move(items.begin(), items.end(), std::back_inserter(m_items));
        announce(&ObservableListSignals::inserted, first, size() - 1);
    }

    void insert(int index, T item)
    {
        index = std::clamp(index, 0, size());
        m_items.insert(m_items.begin() + index, std::move(item));
        announce(&ObservableListSignals::inserted, index, index);
    }

    void replace(int index, T item)
    {
        if (index < 0 || index >= size())
            return;
        m_items[std::size_t(index)] = std::move(item);
        announce(&ObservableListSignals::updated, index, index);
    }

    void removeAt(int index)
    {
        if (index < 0 || index >= size())
            return;
        m_items.erase(m_items.begin() + index);
        announce(&ObservableListSignals::removed, index, index);
    }

    // Removes every item that matches, announcing each removed run.
    void removeIf(const std::function<bool(const T &)> &matches)
    {
        bool removedAny = false;
        for (int i = size() - 1; i >= 0;) {
            if (!matches(m_items[std::size_t(i)])) {
                --i;
                continue;
            }
            const int last = i;
            while (i >= 0 && matches(m_items[std::size_t(i)]))
                --i;
            m_items.erase(m_items.begin() + (i + 1), m_items.begin() + (last + 1));
            emit removed(i + 1, last);
            removedAny = true;
        }
        if (removedAny)
            emit changed();
    }

    // Calls `apply` with the items now and after every change, for as long as
    // `context` lives.
    template<class F>
    QMetaObject::Connection bind(QObject *context, F apply)
    {
        apply(m_items);
        return connect(this, &ObservableSignals::changed, context, [this, apply] { apply(m_items); });
    }

private:
    void announce(void (ObservableListSignals::*signal)(int, int), int first, int last)
    {
        emit(this->*signal)(first, last);
        emit changed();
    }

    std::vector<T> m_items;
};
