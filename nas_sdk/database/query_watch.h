// The subscriber's side of a reactive query: lives on the subscriber's thread,
// receives every new result there and announces it with changed().
#pragma once

#include "nas_sdk/database/database_request.h"
#include "nas_sdk/worker/port.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class DatabaseConnection;

class QueryWatchBase : public QObject
{
    Q_OBJECT
public:
    ~QueryWatchBase() override;

    quint64 id() const { return m_id; }

Q_SIGNALS:
    // A new result is available through value().
    void changed();
    // The query failed; later changes may still bring results.
    void failed(const SqliteError &error);

protected:
    QueryWatchBase(std::weak_ptr<DatabaseConnection> connection);
    // Starts the watch at the database worker; the first result follows.
    void start(std::shared_ptr<DatabaseWatchSource> source);
    SendPort inbox() const;
    virtual void receive(const PortMessage &message) = 0;

private:
    quint64 m_id;
    std::weak_ptr<DatabaseConnection> m_connection;
    std::unique_ptr<ReceivePort> m_inbox;
};

struct DatabaseWatchFailure
{
    SqliteError error;
};

template<typename T>
struct DatabaseWatchResult
{
    T value;
};

template<typename T>
class QueryWatch final : public QueryWatchBase
{
public:
    using Query = std::function<T(SqliteDatabase &)>;
    // Whether a new result repeats the last one and is not announced.
    using Same = std::function<bool(const T &last, const T &next)>;

    QueryWatch(std::weak_ptr<DatabaseConnection> connection, TableSet tables, Query query,
               Same same = nullptr)
        : QueryWatchBase(std::move(connection)), m_same(std::move(same))
    {
        start(std::make_shared<Source>(std::move(tables), std::move(query), inbox()));
    }

    // The latest result; absent until the first one arrived.
    const std::optional<T> &value() const { return m_value; }

    // Calls `handler` with each new result, on this watch's thread, while `context` lives.
    template<typename Handler>
    QMetaObject::Connection onValue(QObject *context, Handler handler)
    {
        return QObject::connect(this, &QueryWatchBase::changed, context,
                                [this, handler = std::move(handler)] { handler(*m_value); });
    }

private:
    class Source final : public DatabaseWatchSource
    {
    public:
        Source(TableSet tables, Query query, SendPort subscriber)
            : DatabaseWatchSource(std::move(tables)), m_query(std::move(query)), m_subscriber(std::move(subscriber))
        {
        }
        bool refresh(SqliteDatabase &db) override
        {
            try {
                return m_subscriber.send(DatabaseWatchResult<T>{m_query(db)});
            } catch (const SqliteError &error) {
                return fail(error);
            } catch (const std::exception &error) {
                return fail(SqliteError(SQLITE_ERROR, error.what()));
            }
        }
        bool fail(const SqliteError &error) override { return m_subscriber.send(DatabaseWatchFailure{error}); }

    private:
        Query m_query;
        SendPort m_subscriber;
    };

    void receive(const PortMessage &message) override
    {
        if (const auto *result = std::any_cast<DatabaseWatchResult<T>>(&message)) {
            if (m_value && m_same && m_same(*m_value, result->value))
                return;
            m_value = result->value;
            Q_EMIT changed();
        } else if (const auto *failure = std::any_cast<DatabaseWatchFailure>(&message)) {
            Q_EMIT failed(failure->error);
        }
    }

    Same m_same;
    std::optional<T> m_value;
};
