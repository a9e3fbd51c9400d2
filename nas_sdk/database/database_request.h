// The messages that workers send to the database worker: a unit of work run as
// one transaction and answered through a future, and the reactive queries.
#pragma once

#include "nas_sdk/database/sqlite_database.h"
#include "nas_sdk/worker/port.h"

#include <QFuture>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

// Work of one transaction. run() executes inside it on the database worker;
// succeed() follows the commit, fail() any error (the transaction is rolled back).
class DatabaseRequest
{
public:
    virtual ~DatabaseRequest() = default;
    virtual void run(SqliteDatabase &db) = 0;
    virtual void succeed() = 0;
    virtual void fail(std::exception_ptr error) = 0;
};

// The error of a request that never reached the database worker.
SqliteError databaseWorkerGone();

template<typename T>
class PromiseRequest final : public DatabaseRequest
{
public:
    explicit PromiseRequest(std::function<T(SqliteDatabase &)> body) : m_body(std::move(body)) { m_promise.start(); }
    ~PromiseRequest() override
    {
        if (!m_finished)
            fail(std::make_exception_ptr(databaseWorkerGone()));
    }

    QFuture<T> future() { return m_promise.future(); }

    void run(SqliteDatabase &db) override
    {
        if constexpr (std::is_void_v<T>)
            m_body(db);
        else
            m_result.emplace(m_body(db));
    }
    void succeed() override
    {
        if constexpr (!std::is_void_v<T>)
            m_promise.addResult(std::move(*m_result));
        finish();
    }
    void fail(std::exception_ptr error) override
    {
        m_promise.setException(error);
        finish();
    }

private:
    void finish()
    {
        m_promise.finish();
        m_finished = true;
    }

    struct Empty
    {
    };
    std::function<T(SqliteDatabase &)> m_body;
    std::optional<std::conditional_t<std::is_void_v<T>, Empty, T>> m_result;
    QPromise<T> m_promise;
    bool m_finished = false;
};

// A reactive query as the database worker keeps it: the tables it reads and how
// to re-run it and hand the result to its subscriber.
class DatabaseWatchSource
{
public:
    explicit DatabaseWatchSource(TableSet tables) : m_tables(std::move(tables)) {}
    virtual ~DatabaseWatchSource() = default;

    const TableSet &tables() const { return m_tables; }
    // Runs the query and sends its result (or its error) to the subscriber;
    // false once the subscriber is gone.
    virtual bool refresh(SqliteDatabase &db) = 0;
    // The database could not be opened; false once the subscriber is gone.
    virtual bool fail(const SqliteError &error) = 0;

private:
    TableSet m_tables;
};

// Port messages of the database worker.
struct DatabaseWatchAdd
{
    quint64 id = 0;
    std::shared_ptr<DatabaseWatchSource> source;
};

struct DatabaseWatchRemove
{
    quint64 id = 0;
};

// A worker's connection attempt; answered with DatabaseConnected on `reply`.
struct DatabaseConnect
{
    SendPort reply;
};

struct DatabaseConnected
{
};
