// The task database object of one worker: its connection to the database worker
// and its data-access objects, made on first use in each worker.
#pragma once

#include "nas_sdk/database/database_connection.h"

#include <functional>
#include <memory>

class TaskDao;
class UserDao;
class BackupDao;

class SharedDatabase
{
public:
    static constexpr int schemaVersion = 3;

    explicit SharedDatabase(std::shared_ptr<DatabaseConnection> connection);
    ~SharedDatabase();
    SharedDatabase(const SharedDatabase &) = delete;
    SharedDatabase &operator=(const SharedDatabase &) = delete;

    DatabaseConnection &connection() { return *m_connection; }

    TaskDao &taskDao();
    UserDao &userDao();
    BackupDao &backupDao();

    // Main UI thread: called there with every SQLite error that any worker's
    // statement met. Errors before it is set reach only their callers.
    std::function<void(const SqliteError &)> errorHook;

private:
    std::shared_ptr<DatabaseConnection> m_connection;
    std::unique_ptr<TaskDao> m_taskDao;
    std::unique_ptr<UserDao> m_userDao;
    std::unique_ptr<BackupDao> m_backupDao;
};

// The calling worker's database object, made by constructDb() on first use.
SharedDatabase &database();

// A database object whose connection becomes ready later: in the main UI thread
// by starting the database worker, in any other worker by looking its port up.
std::unique_ptr<SharedDatabase> constructDb();
