#pragma once
// Base of every object that owns one socket of the session's loop:
// listeners, local connections and the route's UDP endpoint.
#include <cstdint>
#include <string>
#include <vector>

namespace farlink {

class CConnLet
{
public:
    enum Kind : int32_t {
        KindNetListen = 1,
        KindVConnection = 19,
        KindTcpProxyListen = 23,
        KindUdpRecvConn = 33,
        KindProxyConnection = 35,
    };

    CConnLet() = default;
    // Closes the socket.
    virtual ~CConnLet();
    CConnLet(const CConnLet &) = delete;
    CConnLet &operator=(const CConnLet &) = delete;

    // The default framed stream reader: 1 while the object lives on, -1 when it must be closed.
    virtual int32_t onReadable();
    virtual int32_t kind() const = 0;
    // A complete message lies in the receive buffer.
    virtual void onPacket() {}
    virtual bool _isValidPackHdr(const uint8_t *head) const;

    // Binds every local address; listening is the caller's next step.
    bool listenTcp(int32_t port, bool datagram);
    // Binds one address, joining the group first when it is a multicast address.
    bool bindToAddress(const std::string &dottedAddress, int32_t port, bool datagram);
    // The recorded port, or the one the system bound when none was given.
    int32_t getLocalPort();
    void setBuffers(int32_t receiveSize, int32_t sendSize);
    // One receive: the count received; `complete` when all `count` bytes came.
    int32_t _tcpRecvOnce(uint8_t *buffer, int32_t count, bool &complete);

    int socket() const { return m_socket; }
    const char *errorText() const { return m_errorText; }
    bool isClosed() const { return m_closed != 0; }
    const std::vector<uint8_t> &receiveBuffer() const { return m_receiveBuffer; }
    int32_t received() const { return m_received; }

protected:
    void setError(const char *format, ...) __attribute__((format(printf, 2, 3)));
    bool openSocket(bool datagram);

    char m_errorText[256] = {};
    int m_socket = -1;
    int32_t m_received = 0;
    std::vector<uint8_t> m_receiveBuffer;
    std::vector<uint8_t> m_sendBuffer;
    uint8_t m_closed = 0;
    int32_t m_localPort = 0;
};

// Base of the listening objects.
class CConnNetListen : public CConnLet
{
public:
    int32_t kind() const override { return KindNetListen; }

    std::string firstText;
    // What every connection accepted here reaches, such as "tcp://127.0.0.1:80".
    std::string destination;
    std::string thirdText;
    uint32_t listenerKind = 0;
};

class CTcpProxyListen : public CConnNetListen
{
public:
    int32_t kind() const override { return KindTcpProxyListen; }
};

} // namespace farlink
