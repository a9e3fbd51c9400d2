/*
 * Closes a local connection's socket, if it has one, on destruction.
 */
#include "farlink/session/base_connection.h"

#include "farlink/platform/socket_api.h"

namespace farlink {

CBaseConnection::~CBaseConnection()
{
    if (m_localSocket > 0)
        platform::closeSocket(m_localSocket);
}

} // namespace farlink
