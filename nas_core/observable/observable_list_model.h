#pragma once

#include "nas_core/observable/observable_list.h"

#include <QAbstractListModel>

// The rows of a view over an observable list, without copying it: the list's
// range changes become row insertions, removals and updates, so that a page
// appended keeps the view's scroll position. Delegates read the items
// through item().
template<class T>
class ObservableListModel : public QAbstractListModel
{
public:
    explicit ObservableListModel(const ObservableList<T> &source, QObject *parent = nullptr)
        : QAbstractListModel(parent)
        , m_source(source)
        , m_rows(source.size())
    {
        // Each signal is followed at once by the list's change: the model
        // tells the views what happened in one step, from the sizes before.
        connect(&source, &ObservableListSignals::reset, this, [this] {
            beginResetModel();
            m_rows = m_source.size();
            endResetModel();
        });
        connect(&source, &ObservableListSignals::inserted, this, [this](int first, int last) {
            beginInsertRows({}, first, last);
            m_rows = m_source.size();
            endInsertRows();
        });
        connect(&source, &ObservableListSignals::removed, this, [this](int first, int last) {
            beginRemoveRows({}, first, last);
            m_rows = m_source.size();
            endRemoveRows();
        });
        connect(&source, &ObservableListSignals::updated, this,
                [this](int first, int last) { emit dataChanged(index(first), index(last)); });
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    QVariant data(const QModelIndex &, int) const override { return {}; }

    const T &item(int row) const { return m_source.at(row); }
    const T &item(const QModelIndex &index) const { return item(index.row()); }

private:
    const ObservableList<T> &m_source;
    int m_rows;
};
