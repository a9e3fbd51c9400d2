#pragma once
// kcptun (Debian package) on the same impaired path as the tunnel: a local
// TCP port of kcptun-client, its UDP through an impairment forwarder, and
// kcptun-server in front of an HTTP server. Fast2 mode, no encryption, no
// compression: the reference the tunnel's goodput is compared with.
#include "testing/tunnel/impairment.h"
#include "testing/tunnel/udp_impair_forwarder.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace tunnel_testing {

class KcptunReference
{
public:
    // Both programs are on the PATH.
    static bool installed();

    KcptunReference(const LinkImpairment &path, uint16_t httpPort);
    // Stops both programs.
    ~KcptunReference();
    KcptunReference(const KcptunReference &) = delete;
    KcptunReference &operator=(const KcptunReference &) = delete;

    // The client's local TCP port once it accepts connections, else 0.
    uint16_t localPort() const { return m_ready ? m_clientPort : 0; }

private:
    UdpImpairForwarder m_forwarder;
    uint16_t m_serverPort;
    uint16_t m_clientPort;
    pid_t m_server = -1;
    pid_t m_client = -1;
    bool m_ready = false;
};

} // namespace tunnel_testing
