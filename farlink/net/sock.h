#pragma once
// Socket wrappers of the tunnel library (IPv4 only).
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace farlink {

// The sockets layer needs no set-up on this platform; kept for the callers' symmetry.
bool startSockets();
void stopSockets();

int setSocketNonBlocking(int fd);
void setSocketBlocking(int fd);

// The machine's IPv4 addresses in host order, loopback addresses left out.
bool getLocalIpList(std::vector<uint32_t> &addresses);
// Through the name cache (may block); host order, 0 when unresolvable.
uint32_t resolveHostIp(const std::string &host);

class CSockBase
{
public:
    CSockBase() = default;
    virtual ~CSockBase();
    CSockBase(const CSockBase &) = delete;
    CSockBase &operator=(const CSockBase &) = delete;

    void close();
    uint16_t getLocalPort() const;
    bool setNonBlocking();
    int socket() const { return m_socket; }
    // Hands the descriptor over to the caller, who closes it.
    int release();

protected:
    int m_socket = -1;
    uint16_t m_localPort = 0;
};

class CSockTcp : public CSockBase
{
public:
    bool open(uint16_t localPort);
    // Host order. A non-blocking connect under way counts as success.
    bool connect(uint32_t address, uint16_t port);
    // Fails on time-out and when the connect was refused.
    bool connectWithTimeout(uint32_t address, uint16_t port, uint32_t milliseconds);
    bool connectTo(const std::string &dottedAddress, uint16_t port);
    // Timed connects and reads give up early once the flag is set, so a
    // stopping owner is not held up by a silent server.
    void setCancelFlag(const std::atomic<bool> *cancel) { m_cancel = cancel; }

    // Bytes read: stops at n bytes, a closed peer, a hard error or the time-out (0 = none).
    int32_t recvWithTimeout(char *buffer, int32_t n, uint32_t milliseconds);
    // Reads until the received text holds the marker; the buffer stays zero-terminated.
    int32_t recvUntil(char *buffer, int32_t capacity, const char *marker, uint32_t milliseconds);
    // Sends everything, repeating partial sends.
    bool sendAll(const char *data, size_t length);

    bool isConnected() const { return m_connected; }

private:
    // Reads up to limit bytes until the time-out or, with a marker, until the
    // zero-terminated data holds it.
    int32_t receiveLoop(char *buffer, int32_t limit, uint32_t milliseconds, const char *marker);
    uint32_t m_remoteAddress = 0;
    uint16_t m_remotePort = 0;
    bool m_connected = false;
    const std::atomic<bool> *m_cancel = nullptr;
};

class CSockUdp : public CSockBase
{
public:
    bool open(uint16_t localPort, bool reuse);
    void sendTo(const void *data, size_t length, const std::string &dottedAddress, uint16_t port);
};

} // namespace farlink
