/*
 * Gives one socket to both the datagram wrapper and m_socket.
 */
#include "farlink/session/udp_recv_conn.h"

namespace farlink {

CUdpRecvConn::CUdpRecvConn(int socket)
    : m_datagrams(socket)
{
    m_socket = socket;
}

} // namespace farlink
