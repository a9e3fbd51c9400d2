#pragma once
// The one seam between the transport and the network: the relay endpoint
// sends and receives through this interface, so the same code runs over a
// real UDP socket or over an in-memory link.
#include <cstddef>
#include <netinet/in.h>
#include <sys/types.h>

namespace farlink::platform {

class DatagramSocket
{
public:
    virtual ~DatagramSocket() = default;
    // Bytes sent, or -1.
    virtual ssize_t sendTo(const void *data, size_t length, const sockaddr_in &to) = 0;
    // The datagram's full length (it may exceed the capacity, then only the
    // capacity was copied), 0 or less when nothing is waiting.
    virtual ssize_t receiveFrom(void *buffer, size_t capacity, sockaddr_in &from) = 0;
};

// A real non-blocking UDP socket; the descriptor stays owned by the caller.
class UdpDatagramSocket final : public DatagramSocket
{
public:
    explicit UdpDatagramSocket(int fd) : m_fd(fd) {}
    int fd() const { return m_fd; }
    ssize_t sendTo(const void *data, size_t length, const sockaddr_in &to) override;
    ssize_t receiveFrom(void *buffer, size_t capacity, sockaddr_in &from) override;

private:
    int m_fd;
};

} // namespace farlink::platform
