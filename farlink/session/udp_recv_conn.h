#pragma once
// The UDP socket of the current tunnel route as the session loop sees it.
// It owns the socket; the relay endpoint stays with the route's sender,
// which this connection borrows through the session.
#include "farlink/net/connlet.h"
#include "farlink/platform/datagram_socket.h"

#include <cstdint>

namespace farlink {

class CUdpRecvConn : public CConnNetListen
{
public:
    explicit CUdpRecvConn(int socket);

    int32_t kind() const override { return KindUdpRecvConn; }
    platform::DatagramSocket *datagramSocket() { return &m_datagrams; }

    uint64_t datagramsReceived = 0;
    uint64_t bytesReceived = 0;

private:
    platform::UdpDatagramSocket m_datagrams;
};

} // namespace farlink
