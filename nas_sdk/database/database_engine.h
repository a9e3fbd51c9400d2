// The one SQLite connection of the task store and everything run on it: the
// lazy opening with its migration, units of work as transactions, and the
// reactive queries, re-run after the commits that touch their tables. Lives on
// one thread and is used from that thread only.
#pragma once

#include "nas_sdk/database/database_request.h"
#include "nas_sdk/worker/port.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class DatabaseEngine : public QObject
{
public:
    // Receives every SQLite error, opening failures included.
    using ErrorSink = std::function<void(const SqliteError &)>;

    DatabaseEngine(QString path, ErrorSink errors);
    ~DatabaseEngine() override;

    // The port on which this engine takes requests, watches and connections.
    SendPort port() const;

    void execute(DatabaseRequest &request);
    void addWatch(quint64 id, std::shared_ptr<DatabaseWatchSource> source);
    void removeWatch(quint64 id);

private:
    void handle(const PortMessage &message);
    // The open connection; opens the file and migrates it on first use. Throws on failure.
    SqliteDatabase &open();
    void announce(const TableSet &tables);
    void refreshPendingWatches();
    void refresh(const std::set<quint64> &ids);

    QString m_path;
    ErrorSink m_errors;
    std::unique_ptr<SqliteDatabase> m_db;
    // A failed migration step is given to every later statement of the run.
    std::optional<SqliteError> m_migrationFailure;
    std::map<quint64, std::shared_ptr<DatabaseWatchSource>> m_watches;
    std::set<quint64> m_pendingWatches;
    bool m_refreshScheduled = false;
    std::unique_ptr<ReceivePort> m_port;
};
