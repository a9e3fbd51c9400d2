/*
 * Gives each worker its own database object and makes the data-access objects on first use.
 * database() looks the object up in the current thread context and falls back to constructDb(),
 * which returns at once with a connection that is attached to the database worker separately.
 */
#include "nas_sdk/database/shared_database.h"

#include "nas_sdk/database/dao/backup_dao.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/thread_context.h"

namespace {

// The weak pointer is taken by value, so it lives in the coroutine across the wait without keeping
// the connection alive.
QCoro::Task<> startInMainThread(std::weak_ptr<DatabaseConnection> connection)
{
    try {
        const SendPort port = co_await DatabaseWorker::create();
        // The database object may have been destroyed during the wait; then the port is not used.
        if (auto live = connection.lock())
            live->connectTo(port);
    } catch (...) {
        // constructDb() drops the returned task, so an exception leaving it would go unnoticed.
        Log::e(QStringLiteral("Task database worker failed to start: ") + describeError(std::current_exception()));
    }
}

} // namespace

SharedDatabase::SharedDatabase(std::shared_ptr<DatabaseConnection> connection) : m_connection(std::move(connection))
{
}

SharedDatabase::~SharedDatabase() = default;

TaskDao &SharedDatabase::taskDao()
{
    // No lock is needed as long as the object stays with the worker that database() made it for.
    if (!m_taskDao)
        m_taskDao = std::make_unique<TaskDao>(*this);
    return *m_taskDao;
}

UserDao &SharedDatabase::userDao()
{
    if (!m_userDao)
        m_userDao = std::make_unique<UserDao>(*this);
    return *m_userDao;
}

BackupDao &SharedDatabase::backupDao()
{
    if (!m_backupDao)
        m_backupDao = std::make_unique<BackupDao>(*this);
    return *m_backupDao;
}

SharedDatabase &database()
{
    return ThreadContext::current().instance<SharedDatabase>([] { return constructDb(); });
}

std::unique_ptr<SharedDatabase> constructDb()
{
    auto connection = std::make_shared<DatabaseConnection>();
    if (ThreadContext::isMainThread())
        startInMainThread(connection);
    else
        DatabaseWorker::connect(connection);
    return std::make_unique<SharedDatabase>(std::move(connection));
}
