// A worker's connection to the database worker. Work and reactive queries
// handed to it before it is connected wait, in order, until it is.
#pragma once

#include "nas_sdk/database/database_request.h"
#include "nas_sdk/database/query_watch.h"
#include "nas_sdk/util/future_wait.h"
#include "nas_sdk/worker/port.h"

#include <qcoro/qcorotask.h>

#include <deque>
#include <memory>
#include <type_traits>

class DatabaseConnection : public std::enable_shared_from_this<DatabaseConnection>
{
public:
    DatabaseConnection() = default;
    DatabaseConnection(const DatabaseConnection &) = delete;
    DatabaseConnection &operator=(const DatabaseConnection &) = delete;

    // From now on messages go to `databasePort`; the waiting ones first.
    void connectTo(SendPort databasePort);
    bool isConnected() const { return m_port.isValid(); }

    // Posts a message to the database worker, or keeps it until connected.
    void send(PortMessage message);

    // Runs `body(SqliteDatabase &)` on the database worker as one transaction and
    // gives its result, or fails with its error. `body` runs on another thread:
    // it must capture values only. Inside a coroutine, name the lambda before
    // co_await-ing the call: GCC 12 destroys a lambda temporary in a co_await
    // expression twice.
    template<typename Body>
    auto transaction(Body body) -> QCoro::Task<std::invoke_result_t<Body &, SqliteDatabase &>>
    {
        using Result = std::invoke_result_t<Body &, SqliteDatabase &>;
        auto request = std::make_shared<PromiseRequest<Result>>(std::move(body));
        QFuture<Result> future = request->future();
        send(std::shared_ptr<DatabaseRequest>(std::move(request)));
        if constexpr (std::is_void_v<Result>)
            co_await untilFinished(future);
        else
            co_return co_await untilFinished(future);
    }

    // A reactive query over `tables`: run at once, then again after every commit
    // that changed one of them (once per burst of commits).
    template<typename T>
    std::unique_ptr<QueryWatch<T>> watch(TableSet tables, typename QueryWatch<T>::Query query,
                                         typename QueryWatch<T>::Same same = nullptr)
    {
        return std::make_unique<QueryWatch<T>>(weak_from_this(), std::move(tables), std::move(query),
                                               std::move(same));
    }

private:
    SendPort m_port;
    std::deque<PortMessage> m_waiting;
};
