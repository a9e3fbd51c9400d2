#include "nas_sdk/database/database_worker.h"

#include "nas_sdk/database/database_connection.h"
#include "nas_sdk/database/database_engine.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/thread_context.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_thread.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <mutex>

namespace {

const QString workerName = QStringLiteral("DatabaseWorker");
const QString logPrefix = QStringLiteral("[TaskDatabase] ");

struct DatabaseServerHandle
{
    SendPort port;
};

// The main UI thread's receiver of the SQLite errors of every worker, kept for the whole run.
class ErrorReceiver
{
public:
    ErrorReceiver()
        : m_port([](const PortMessage &message) {
              const auto *error = std::any_cast<SqliteError>(&message);
              if (!error)
                  return;
              if (SharedDatabase *db = ThreadContext::current().find<SharedDatabase>(); db && db->errorHook)
                  db->errorHook(*error);
          })
    {
    }
    SendPort sendPort() const { return m_port.sendPort(); }

private:
    ReceivePort m_port;
};

void setSqliteTemporaryFolder()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_temp_directory = sqlite3_mprintf("%s", QFile::encodeName(QDir::tempPath()).constData());
    });
}

// One connection attempt: true when the database worker answered within the limit.
QCoro::Task<bool> tryConnect(SendPort port)
{
    QPromise<bool> answered;
    answered.start();
    QFuture<bool> future = answered.future();
    bool settled = false;
    auto settle = [&answered, &settled](bool connected) {
        if (settled)
            return;
        settled = true;
        answered.addResult(connected);
        answered.finish();
    };
    ReceivePort reply([&settle](const PortMessage &message) {
        if (std::any_cast<DatabaseConnected>(&message))
            settle(true);
    });
    Clock::current()->singleShot(DatabaseWorker::connectTimeout, &reply, [&settle] { settle(false); });
    if (!port.send(DatabaseConnect{reply.sendPort()}))
        settle(false);
    co_return co_await future;
}

} // namespace

QString DatabaseWorker::defaultPath()
{
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(support).filePath(QStringLiteral("zantrix/db.sqlite"));
}

QCoro::Task<SendPort> DatabaseWorker::create(QString path)
{
    setSqliteTemporaryFolder();
    const SendPort errors = ThreadContext::current().instance<ErrorReceiver>().sendPort();

    QPromise<SendPort> handed;
    handed.start();
    QFuture<SendPort> handle = handed.future();
    ReceivePort reply([&handed](const PortMessage &message) {
        if (const auto *server = std::any_cast<DatabaseServerHandle>(&message)) {
            handed.addResult(server->port);
            handed.finish();
        }
    });
    startWorkerThread(workerName, [path, errors, replyPort = reply.sendPort()] {
        auto sink = [errors](const SqliteError &error) { errors.send(error); };
        auto &engine = ThreadContext::current().set(std::make_unique<DatabaseEngine>(path, sink));
        replyPort.send(DatabaseServerHandle{engine.port()});
    });
    const SendPort port = co_await handle;
    PortRegistry::remove(portName);
    PortRegistry::registerPort(portName, port);
    co_return port;
}

QCoro::Task<> DatabaseWorker::connect(std::weak_ptr<DatabaseConnection> connection)
{
    const QString worker = ThreadContext::threadName();
    while (!connection.expired()) {
        const SendPort port = PortRegistry::lookup(portName);
        if (!port.isValid()) {
            Log::i(logPrefix + worker + QStringLiteral(": dbPort not found - waiting..."));
        } else if (co_await tryConnect(port)) {
            if (auto live = connection.lock())
                live->connectTo(port);
            co_return;
        } else {
            Log::i(logPrefix + worker + QStringLiteral(": dbPort connect failed..."));
        }
        co_await Clock::sleep(lookupInterval);
    }
}
