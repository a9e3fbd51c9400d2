#pragma once

// A running operation (an upload) that its owner can cancel.
#include <QFuture>

#include <exception>
#include <functional>
#include <utility>

// What a cancelled upload fails with.
class CanceledError : public std::exception
{
public:
    const char *what() const noexcept override { return "canceled"; }
};

template<class T>
class Cancelable
{
public:
    Cancelable(QFuture<T> operation, std::function<void()> cancelAction)
        : m_operation(std::move(operation)), m_cancelAction(std::move(cancelAction))
    {
    }

    const QFuture<T> &future() const { return m_operation; }

    template<class OnValue, class OnError>
    auto then(OnValue onValue, OnError onError) const
    {
        QFuture<T> operation = m_operation;
        return operation.then(std::move(onValue)).onFailed(std::move(onError));
    }
    template<class OnError>
    auto catchError(OnError onError) const
    {
        QFuture<T> operation = m_operation;
        return operation.onFailed(std::move(onError));
    }
    // Runs action once the operation has completed, with a value or an error.
    void whenComplete(std::function<void()> action) const
    {
        QFuture<T> operation = m_operation;
        operation.then([action](QFuture<T>) { action(); });
    }

    void cancel() const
    {
        if (m_cancelAction)
            m_cancelAction();
    }
    bool isCompleted() const { return m_operation.isFinished(); }

private:
    QFuture<T> m_operation;
    std::function<void()> m_cancelAction;
};
