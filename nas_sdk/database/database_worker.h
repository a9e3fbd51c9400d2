// The database worker: the thread that owns the task database's one SQLite
// connection, and how the other workers find it.
#pragma once

#include "nas_sdk/database/sqlite_database.h"
#include "nas_sdk/worker/port.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <chrono>
#include <memory>

class DatabaseConnection;

namespace DatabaseWorker {

// The registry name of the database worker's connection port.
inline const QString portName = QStringLiteral("_TaskDatabaseSendPort");
// How often a worker looks the port up, and how long one connection attempt may take.
constexpr std::chrono::milliseconds lookupInterval{100};
constexpr std::chrono::milliseconds connectTimeout{1000};

// "db.sqlite" in the folder "zantrix" under the application-support folder.
QString defaultPath();

// Main UI thread only: starts the database worker over the file at `path` (opened
// at its first statement), registers its port under portName and gives the port.
// SQLite errors of every worker come back to the main UI thread's database
// object's errorHook.
QCoro::Task<SendPort> create(QString path = defaultPath());

// Any other worker: looks the port up every lookupInterval until it is there,
// tries to connect within connectTimeout, and repeats until connected (an
// answer that comes after its attempt timed out counts too); then hands the
// port to `connection`. Ends early when the connection is gone.
QCoro::Task<> connect(std::weak_ptr<DatabaseConnection> connection);

} // namespace DatabaseWorker
