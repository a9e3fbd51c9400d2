#pragma once
// The session's UDP endpoint towards the peer. Every datagram carries the
// 25-byte relay head naming both ends, so that it can go straight to the
// peer or through a relay server that forwards it.
#include "farlink/platform/datagram_socket.h"

#include <cstdint>
#include <netinet/in.h>
#include <string>

namespace farlink {

class CRelayFD
{
public:
    // An empty relay text or "DIRECT" makes the far relay, if any, the relay.
    CRelayFD(platform::DatagramSocket *socket, uint16_t ownTerminal, uint16_t peerTerminal,
             const std::string &relayText, const std::string &farRelayText);
    virtual ~CRelayFD() = default;

    void init(platform::DatagramSocket *socket, const std::string &relayText, const std::string &farRelayText);
    // The session's relay server (network order): the only sender whose
    // queries are answered, so that the endpoint reflects nothing to a
    // forged source. 0, the default, answers none.
    void answerQueriesFrom(uint32_t relayAddress) { m_queryingRelay = relayAddress; }

    // relayRecv's result when no datagram is waiting (or the socket failed).
    static constexpr int32_t kNothingWaiting = -2;

    // `data` has 25 writable bytes in front of it. Bytes sent after the head, or -1.
    int32_t relaySend(uint8_t *data, int32_t length, const sockaddr_in &to);
    // Bytes received after the head; 0 for a relay message handled here; -1
    // for a datagram to drop; kNothingWaiting. Only the last one means that
    // the socket has nothing more to read.
    int32_t relayRecv(uint8_t *data, int32_t capacity, sockaddr_in &from);
    // The datagram just received passed the peer's checks: the far relay its
    // head named, if it came from the relay, goes into the heads sent from
    // now on. Only the far relay the route was set up with vouches for the
    // sources of forwarded datagrams.
    void adoptNamedFarRelay();

    // Network byte order, as in a socket address.
    uint32_t relayAddress() const { return m_relayAddress; }
    uint16_t relayPort() const { return m_relayPort; }
    uint32_t farRelayAddress() const { return m_farRelayAddress; }
    uint16_t farRelayPort() const { return m_farRelayPort; }
    platform::DatagramSocket *socket() const { return m_socket; }

private:
    void answerQuery(uint8_t *datagram, int32_t received, const sockaddr_in &from);

    platform::DatagramSocket *m_socket = nullptr;
    uint16_t m_ownTerminal;
    uint16_t m_peerTerminal;
    uint32_t m_relayAddress = 0;
    uint16_t m_relayPort = 0;
    uint32_t m_farRelayAddress = 0;
    uint16_t m_farRelayPort = 0;
    // From the portal's reply, fixed for the route.
    uint32_t m_routeFarRelayAddress = 0;
    uint16_t m_routeFarRelayPort = 0;
    // What the latest datagram from the relay named, until adopted.
    bool m_farRelayNamed = false;
    uint32_t m_namedFarRelayAddress = 0;
    uint16_t m_namedFarRelayPort = 0;
    int32_t m_largestDatagram = 0;
    uint32_t m_queryingRelay = 0;
    sockaddr_in m_relaySocketAddress{};
};

} // namespace farlink
