#pragma once

#include <QList>
#include <QObject>

// The signals of Observable<T> and ObservableList<T>; templates cannot carry
// signals themselves.
class ObservableSignals : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // The value changed (for a list: after any of the finer signals below).
    void changed();
};

class ObservableListSignals : public ObservableSignals
{
    Q_OBJECT

public:
    using ObservableSignals::ObservableSignals;

signals:
    // The whole content was replaced.
    void reset();
    // Rows first..last (inclusive) were inserted, removed or replaced.
    void inserted(int first, int last);
    void removed(int first, int last);
    void updated(int first, int last);
    // The same items in a new order: row i holds the item that was at order[i].
    void reordered(const QList<int> &order);
};
