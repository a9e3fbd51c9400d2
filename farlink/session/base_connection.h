#pragma once
// A local TCP connection accepted by the session: its socket, the state of
// both sides and when it was made. Carried either by a second TCP
// connection (CProxyConnection) or by a tunnel channel (CVConnection).
#include "farlink/net/connlet.h"

#include <cstdint>
#include <string>

namespace farlink {

class CBaseConnection : public CConnLet
{
public:
    enum SideState : int32_t { NotStarted = 0, Connecting = 2, Up = 5, Ended = 10 };

    CBaseConnection() = default;
    // Closes the local socket.
    ~CBaseConnection() override;

    int localSocket() const { return m_localSocket; }
    const std::string &peerAddress() const { return m_peerAddress; }
    uint16_t peerPort() const { return m_peerPort; }

protected:
    uint8_t m_firstData = 1;
    int64_t m_created = 0;
    uint32_t m_createdTick = 0;
    std::string m_peerAddress;
    uint16_t m_peerPort = 0;
    int m_localSocket = -1;
};

} // namespace farlink
