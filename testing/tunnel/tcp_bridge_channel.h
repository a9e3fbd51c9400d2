#pragma once
// A channel of the device's end that carries its chunks to and from a TCP
// server on the device, as the device does for "tcp://127.0.0.1:80".
#include "testing/tunnel/tunnel_endpoint.h"

#include <functional>
#include <netinet/in.h>
#include <string>
#include <vector>

namespace tunnel_testing {

// The TCP server for a destination text; false refuses the channel.
using DestinationResolver = std::function<bool(const std::string &destination, sockaddr_in &target)>;

class TcpBridgeChannel final : public EndpointChannel
{
public:
    TcpBridgeChannel(farlink::CBaseSession &session, DestinationResolver resolve);
    ~TcpBridgeChannel() override;

    void pump() override;
    void tcpSend(farlink::TunPacket *chunk) override;
    void finish() override;

    int socket() const { return m_fd; }
    bool wantsRead() const;
    bool wantsWrite() const { return m_fd >= 0 && localWritable == 0 && localState == Up; }
    bool connected() const { return m_fd >= 0; }

private:
    void connectTo(const std::string &destination);
    void endLocalSide();

    DestinationResolver m_resolve;
    int m_fd = -1;
    bool m_ended = false;
    std::vector<uint8_t> m_buffer;
};

} // namespace tunnel_testing
