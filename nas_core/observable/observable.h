#pragma once

#include "nas_core/observable/observable_signals.h"

#include <concepts>
#include <functional>
#include <utility>

// A value that announces its changes: the observable state of controllers,
// to which the widgets bind.
//
//     Observable<bool> isOpen{false};
//     isOpen.bind(arrow, [arrow](bool open) { arrow->setRotation(open ? 180 : 0); });
//     isOpen.set(true);
template<class T>
class Observable : public ObservableSignals
{
public:
    explicit Observable(T initial = T{}, QObject *parent = nullptr)
        : ObservableSignals(parent)
        , m_value(std::move(initial))
    {
    }

    const T &value() const { return m_value; }
    const T &operator()() const { return m_value; }

    // Announces only a real change (values without == always announce).
    void set(T value)
    {
        if constexpr (std::equality_comparable<T>) {
            if (m_value == value)
                return;
        }
        m_value = std::move(value);
        emit changed();
    }

    // Changes the value in place and announces it.
    void update(const std::function<void(T &)> &change)
    {
        change(m_value);
        emit changed();
    }

    // Calls `apply` with the value now and after every change, for as long as
    // `context` lives.
    template<class F>
    QMetaObject::Connection bind(QObject *context, F apply)
    {
        apply(m_value);
        return connect(this, &ObservableSignals::changed, context, [this, apply] { apply(m_value); });
    }

private:
    T m_value;
};
