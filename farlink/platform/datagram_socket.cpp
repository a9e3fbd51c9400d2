/*
 * Forwards both calls to the socket layer with the stored descriptor, so lengths and errors come
 * back unchanged from the system.
 */
#include "farlink/platform/datagram_socket.h"

#include "farlink/platform/socket_api.h"

namespace farlink::platform {

ssize_t UdpDatagramSocket::sendTo(const void *data, size_t length, const sockaddr_in &to)
{
    return sendDatagram(m_fd, data, length, to);
}

ssize_t UdpDatagramSocket::receiveFrom(void *buffer, size_t capacity, sockaddr_in &from)
{
    return receiveDatagram(m_fd, buffer, capacity, from);
}

} // namespace farlink::platform
