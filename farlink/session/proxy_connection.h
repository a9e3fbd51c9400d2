#pragma once
// A local connection relayed by plain TCP: to the device on the local
// network, or to the portal host while no tunnel is up.
#include "farlink/session/base_connection.h"
#include "farlink/session/line_buffer.h"

namespace farlink {

class CProxyConnection : public CBaseConnection
{
public:
    static constexpr uint32_t kFastConnectTimeoutMs = 800;

    explicit CProxyConnection(uint32_t connectTimeoutSeconds);
    // Closes the outgoing socket.
    ~CProxyConnection() override;

    int32_t kind() const override { return KindProxyConnection; }

    // Starts the outgoing connect; false when the host's address is not cached yet.
    bool _tryConnectTcp(int acceptedSocket, const std::string &host, uint16_t port, bool fast);
    // Moves bytes from one side to the other; the bytes read.
    int32_t relay(bool fromLocal);
    void onTcpCanSend(bool toLocal);
    bool isTcpConnectTimeout();
    bool hasRoom(bool fromLocal) const;
    bool hasDataToSend(bool toLocal) const;
    bool isDone() const;
    void markLocalWritable() { m_localWritable = 1; }
    // False when the outgoing connect failed (refused): that side has ended.
    bool markOutUp();
    bool reconnectTo(const std::string &, uint16_t) { return false; }

    int outSocket() const { return m_outSocket; }
    int32_t outState() const { return m_outState; }
    bool isFastConnect() const { return m_fastConnect != 0; }

private:
    // Sends what `buffer` holds on `socket`; false on a hard error.
    bool sendBuffered(CLineBuffer &buffer, int socket, uint8_t &writable, bool &transient);

    uint32_t m_connectTimeoutSeconds;
    int m_outSocket = -1;
    int32_t m_localState = NotStarted;
    int32_t m_outState = NotStarted;
    uint8_t m_localWritable = 0;
    uint8_t m_outWritable = 0;
    uint8_t m_fastConnect = 0;
    std::string m_targetHost;
    CLineBuffer m_toTarget;
    CLineBuffer m_toClient;
};

} // namespace farlink
