/*
 * Starts the database thread and connects other workers to it. create() builds a DatabaseEngine on
 * the new thread, receives its port through a temporary reply port and registers it under
 * portName. connect() looks that name up in a loop, sends DatabaseConnect with the port of its
 * ConnectAnswers, and gives the found port to the DatabaseConnection once an answer has come.
 * SQLite errors travel from the engine's sink to the ErrorReceiver of the thread that called
 * create(), and on to that thread's SharedDatabase hook.
 */
#include "nas_sdk/database/database_worker.h"

#include "nas_sdk/database/database_connection.h"
#include "nas_sdk/database/database_engine.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/future_wait.h"
#include "nas_sdk/util/sdk_settings.h"
#include "nas_sdk/util/thread_context.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_thread.h"

#include <QDir>
#include <QFile>
#include <QPromise>

#include <mutex>
#include <utility>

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
              // The hook is looked up for each error, so it may be set or replaced later; an error
              // that finds no database object or no hook is dropped.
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
        // SQLite requires this global to hold memory from its own allocator, hence
        // sqlite3_mprintf, and to be set before connections are in use, hence the call at the
        // start of create().
        sqlite3_temp_directory = sqlite3_mprintf("%s", QFile::encodeName(QDir::tempPath()).constData());
    });
}

// The database worker's answers to one worker's connection attempts. An answer
// that comes after its attempt timed out still counts: the attempt only timed
// out because the database worker was slow (or time was moved on), and
// dropping it would leave the worker waiting for the next attempt.
class ConnectAnswers
{
public:
    ConnectAnswers()
        : m_port([this](const PortMessage &message) {
              if (!std::any_cast<DatabaseConnected>(&message))
                  return;
              m_connected = true;
              settle();
          })
    {
    }

    SendPort sendPort() const { return m_port.sendPort(); }
    bool connected() const { return m_connected; }

    // Completes when an answer is there or `delay` has passed on the current clock.
    QCoro::Task<> waitFor(std::chrono::milliseconds delay)
    {
        if (m_connected)
            co_return;
        auto waiting = std::make_shared<QPromise<void>>();
        waiting->start();
        m_waiting = waiting;
        // The timer ends only the wait it was started for: once that wait is settled, m_waiting no
        // longer equals `waiting` and a late timer does nothing.
        Clock::current()->singleShot(delay, &m_port, [this, waiting] {
            if (m_waiting == waiting)
                settle();
        });
        QFuture<void> answered = waiting->future();
        co_await untilFinished(answered);
    }

private:
    void settle()
    {
        // m_waiting is emptied before finish(), so code that resumes on finish() can start a new
        // wait without its promise being cleared here.
        if (const std::shared_ptr<QPromise<void>> waiting = std::exchange(m_waiting, nullptr))
            waiting->finish();
    }

    ReceivePort m_port;
    bool m_connected = false;
    std::shared_ptr<QPromise<void>> m_waiting;
};

} // namespace

QString DatabaseWorker::defaultPath()
{
    return QDir(SdkSettings::dataFolderPath()).filePath(QStringLiteral("zantrix/db.sqlite"));
}

QCoro::Task<SendPort> DatabaseWorker::create(QString path)
{
    setSqliteTemporaryFolder();
    const SendPort errors = ThreadContext::current().instance<ErrorReceiver>().sendPort();

    QPromise<SendPort> handed;
    handed.start();
    QFuture<SendPort> handle = handed.future();
    // The handler refers to `handed` by reference; both live in the coroutine's frame, which stays
    // until the port has arrived.
    ReceivePort reply([&handed](const PortMessage &message) {
        if (const auto *server = std::any_cast<DatabaseServerHandle>(&message)) {
            handed.addResult(server->port);
            handed.finish();
        }
    });
    startWorkerThread(workerName, [path, errors, replyPort = reply.sendPort()] {
        auto sink = [errors](const SqliteError &error) { errors.send(error); };
        // Built inside the thread function because a QObject belongs to the thread that creates
        // it; its queued refreshes must run there.
        auto &engine = ThreadContext::current().set(std::make_unique<DatabaseEngine>(path, sink));
        replyPort.send(DatabaseServerHandle{engine.port()});
    });
    const SendPort port = co_await untilFinished(handle);
    PortRegistry::remove(portName);
    PortRegistry::registerPort(portName, port);
    co_return port;
}

QCoro::Task<> DatabaseWorker::connect(std::weak_ptr<DatabaseConnection> connection)
{
    const QString worker = ThreadContext::threadName();
    ConnectAnswers answers;
    SendPort port;
    while (!connection.expired() && !answers.connected()) {
        port = PortRegistry::lookup(portName);
        if (!port.isValid()) {
            Log::i(logPrefix + worker + QStringLiteral(": dbPort not found - waiting..."));
            co_await Clock::sleep(lookupInterval);
            continue;
        }
        // A send that fails skips the long wait. An attempt without an answer takes up to 1000 ms
        // plus the 100 ms pause below before the port is looked up again.
        if (port.send(DatabaseConnect{answers.sendPort()}))
            co_await answers.waitFor(connectTimeout);
        if (answers.connected())
            break;
        Log::i(logPrefix + worker + QStringLiteral(": dbPort connect failed..."));
        // This pause waits on `answers` instead of sleeping, so a late answer ends it at once.
        co_await answers.waitFor(lookupInterval);
    }
    // Only a weak reference is held during the waits, so this loop does not keep the connection
    // alive.
    if (auto live = connection.lock(); live && answers.connected())
        live->connectTo(port);
}
