/*
 * Runs queued messages on one SQLite connection: requests as transactions, and watches that run
 * again when a commit touches their tables. The constructor opens no file; open() does that,
 * called by both execute() and refresh(). A request goes through transaction, commit and answer,
 * then announce() collects the affected watch ids and schedules a single refreshPendingWatches().
 * That hands the ids to refresh(), which runs them in one transaction and drops the watches whose
 * subscriber is gone.
 */
#include "nas_sdk/database/database_engine.h"

#include "nas_sdk/database/migration.h"
#include "nas_sdk/util/owner_only.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The folder and the file are the owner's alone; SQLite gives its -wal and -shm
// files the permissions of the database file. A link at the file's name is
// neither followed nor written through: opening fails instead. Gives the name
// to open, its folder written without links, as SQLite refuses any link in a
// name it must not follow.
QString prepareFile(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    makeOwnerOnlyFolder(folder);
    // O_CREAT without O_TRUNC makes a missing file with mode 0600 before SQLite could create it
    // with its own default mode, and leaves the contents of an existing one alone.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    return canonicalFolder.isEmpty() ? path : QDir(canonicalFolder).filePath(file.fileName());
}

} // namespace

// m_port is declared last in the class, so it is built after the members that handle() uses and
// destroyed before them.
DatabaseEngine::DatabaseEngine(QString path, ErrorSink errors)
    : m_path(std::move(path)),
      m_errors(std::move(errors)),
      m_port(std::make_unique<ReceivePort>([this](const PortMessage &message) { handle(message); }))
{
}

DatabaseEngine::~DatabaseEngine() = default;

SendPort DatabaseEngine::port() const
{
    return m_port->sendPort();
}

// Answering DatabaseConnect does not open the file: a worker can be connected while the database
// cannot be opened, and its requests then get that error.
void DatabaseEngine::handle(const PortMessage &message)
{
    if (const auto *request = std::any_cast<std::shared_ptr<DatabaseRequest>>(&message))
        execute(**request);
    else if (const auto *add = std::any_cast<DatabaseWatchAdd>(&message))
        addWatch(add->id, add->source);
    else if (const auto *remove = std::any_cast<DatabaseWatchRemove>(&message))
        removeWatch(remove->id);
    else if (const auto *connect = std::any_cast<DatabaseConnect>(&message))
        connect->reply.send(DatabaseConnected{});
}

SqliteDatabase &DatabaseEngine::open()
{
    if (m_migrationFailure)
        throw *m_migrationFailure;
    if (m_db)
        return *m_db;

    const QString openedPath = prepareFile(m_path);
    std::unique_ptr<SqliteDatabase> db;
    try {
        db = std::make_unique<SqliteDatabase>(openedPath,
                                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW);
    } catch (const SqliteError &error) {
        // The error reporter is set only after a successful open, so this error goes to the sink
        // by hand, with the file's path added.
        const SqliteError described(error.extendedCode(),
                                    std::string(error.what()) + ": " + QFile::encodeName(m_path).toStdString());
        m_errors(described);
        throw described;
    }
    db->setErrorReporter(m_errors);
    // A file that cannot be read as a database stays closed; the next statement tries again.
    const int version = TaskStoreMigration::prepareConnection(*db);
    try {
        TaskStoreMigration::migrate(*db, version);
    } catch (const SqliteError &error) {
        m_migrationFailure = error;
        throw;
    }
    // Kept only once the migration is through; a throw above destroys `db` and leaves m_db empty.
    m_db = std::move(db);
    return *m_db;
}

void DatabaseEngine::execute(DatabaseRequest &request)
{
    try {
        SqliteDatabase &db = open();
        {
            // The inner scope ends the transaction before the caller is answered. An exception
            // from run() or commit() skips succeed() and announce() and reaches fail().
            SqliteTransaction transaction(db);
            request.run(db);
            transaction.commit();
        }
        const TableSet changed = db.takeChangedTables();
        request.succeed();
        announce(changed);
    } catch (...) {
        request.fail(std::current_exception());
    }
}

void DatabaseEngine::addWatch(quint64 id, std::shared_ptr<DatabaseWatchSource> source)
{
    m_watches[id] = std::move(source);
    refresh({id});
}

void DatabaseEngine::removeWatch(quint64 id)
{
    m_watches.erase(id);
    m_pendingWatches.erase(id);
}

void DatabaseEngine::announce(const TableSet &tables)
{
    if (tables.empty())
        return;
    for (const auto &[id, source] : m_watches) {
        for (const std::string &table : source->tables()) {
            if (tables.count(table)) {
                m_pendingWatches.insert(id);
                break;
            }
        }
    }
    // With three commits in a row, the first schedules the refresh and the other two only add ids
    // to the pending set.
    if (m_pendingWatches.empty() || m_refreshScheduled)
        return;
    // Behind every message already queued: a burst of commits re-runs a watch once.
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(this, [this] { refreshPendingWatches(); }, Qt::QueuedConnection);
}

void DatabaseEngine::refreshPendingWatches()
{
    // Cleared before the refresh, so that a later commit can schedule the next one.
    m_refreshScheduled = false;
    refresh(std::exchange(m_pendingWatches, {}));
}

void DatabaseEngine::refresh(const std::set<quint64> &ids)
{
    std::set<quint64> gone;
    try {
        SqliteDatabase &db = open();
        // One transaction for all the ids, so the watches refreshed together read the same state
        // of the database.
        SqliteTransaction transaction(db);
        for (quint64 id : ids) {
            auto found = m_watches.find(id);
            if (found != m_watches.end() && !found->second->refresh(db))
                gone.insert(id);
        }
        transaction.commit();
    } catch (const SqliteError &error) {
        // An error here goes to every listed watch still registered, even one refreshed before it
        // occurred; a watch stays registered while its subscriber lives.
        for (quint64 id : ids) {
            auto found = m_watches.find(id);
            if (found != m_watches.end() && !found->second->fail(error))
                gone.insert(id);
        }
    }
    for (quint64 id : gone)
        m_watches.erase(id);
}
