/*
 * Ties a subscriber's inbox to a watch at the database worker. start() sends the source under the
 * watch's id, and the destructor sends the removal under the same id. The connection is held
 * weakly, so both messages are skipped once it is gone.
 */
#include "nas_sdk/database/query_watch.h"

#include "nas_sdk/database/database_connection.h"

#include <atomic>

namespace {
quint64 nextWatchId()
{
    // Atomic, so watches made on different threads get distinct ids; the first is 1.
    static std::atomic<quint64> counter{0};
    return ++counter;
}
} // namespace

QueryWatchBase::QueryWatchBase(std::weak_ptr<DatabaseConnection> connection)
    : m_id(nextWatchId()),
      m_connection(std::move(connection)),
      m_inbox(std::make_unique<ReceivePort>([this](const PortMessage &message) { receive(message); }))
{
}

QueryWatchBase::~QueryWatchBase()
{
    // The derived part that implements receive() is already destroyed here, so the port that calls
    // it goes first.
    m_inbox.reset();
    if (auto connection = m_connection.lock())
        connection->send(DatabaseWatchRemove{m_id});
}

void QueryWatchBase::start(std::shared_ptr<DatabaseWatchSource> source)
{
    if (auto connection = m_connection.lock())
        connection->send(DatabaseWatchAdd{m_id, std::move(source)});
}

SendPort QueryWatchBase::inbox() const
{
    return m_inbox->sendPort();
}
