#pragma once

// A task store whose database engine lives on the test's own thread, for the
// statements and the DAOs; and a driver that runs a coroutine to its end on
// this thread, moving virtual time when nothing else is left to do.
#include "nas_sdk/database/database_engine.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/struct/user_info.h"
#include "nas_sdk/util/virtual_clock.h"
#include "runtime_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// An account of device "SN1".
inline SdkUserInfo account(const char *uname)
{
    SdkUserInfo info;
    info.nasSN = QStringLiteral("SN1");
    info.uname = QString::fromLatin1(uname);
    return info;
}

// Runs `task` on this thread's event loop until it ends; when only timers are
// left, moves `clock` forward by `step`. Rethrows the task's error.
template<typename T>
T runTask(QCoro::Task<T> task, VirtualClock *clock = nullptr,
          std::chrono::milliseconds step = std::chrono::milliseconds(100))
{
    return runUntilDone(std::move(task), [clock, step](const bool &done) {
        for (int round = 0; !done && round < 10000; ++round) {
            drainEvents();
            if (!done && clock)
                clock->advance(step);
        }
    });
}

// The engine on this thread over a fresh file, and a database object connected to it.
class LocalTaskStore
{
public:
    explicit LocalTaskStore(QString path = QString())
        : m_path(path.isEmpty() ? m_dir.filePath(QStringLiteral("db.sqlite")) : path),
          engine(m_path, [this](const SqliteError &error) { errors.push_back(error); }),
          connection(std::make_shared<DatabaseConnection>()),
          db(connection)
    {
        connection->connectTo(engine.port());
    }

    const QString &path() const { return m_path; }

    // Runs `body(SqliteDatabase &)` as one transaction and gives its result.
    template<typename Body>
    auto sql(Body body)
    {
        return runTask(db.connection().transaction(std::move(body)));
    }

    qint64 scalar(const char *statement)
    {
        return sql([statement](SqliteDatabase &c) {
            SqliteQuery q = c.query(statement);
            return q.next() ? q.row().int64(0) : qint64(-1);
        });
    }

private:
    QTemporaryDir m_dir;
    QString m_path;

public:
    std::vector<SqliteError> errors;
    DatabaseEngine engine;
    std::shared_ptr<DatabaseConnection> connection;
    SharedDatabase db;
};
