/*
 * Holds messages in a queue while there is no valid port; connectTo() sets the port and sends them
 * in order, after which send() passes messages straight on.
 */
#include "nas_sdk/database/database_connection.h"

SqliteError databaseWorkerGone()
{
    return SqliteError(SQLITE_ABORT, "the task database worker is not running");
}

void DatabaseConnection::connectTo(SendPort databasePort)
{
    m_port = std::move(databasePort);
    while (!m_waiting.empty()) {
        m_port.send(std::move(m_waiting.front()));
        m_waiting.pop_front();
    }
}

void DatabaseConnection::send(PortMessage message)
{
    if (m_port.isValid())
        m_port.send(std::move(message));
    else
        m_waiting.push_back(std::move(message));
}
