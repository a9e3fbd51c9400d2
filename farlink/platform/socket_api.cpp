/*
 * Wraps POSIX socket calls one by one, each working on a bare descriptor with no state kept
 * between calls. A failed system call leaves its reason in errno, which lastSocketError() reads,
 * so a caller has to ask before making another call that may change it. Callers of non-blocking
 * sockets wait with poll() and then use pendingError() or a read to learn how the operation ended.
 * Addresses are in network order, while bindIpv4() and boundPort() deal in host-order ports.
 */
#include "farlink/platform/socket_api.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace farlink::platform {

int createSocket(bool datagram)
{
    return ::socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
}

void closeSocket(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

int setNonBlocking(int fd, bool nonBlocking)
{
    // The other status flags are read first and written back, since F_SETFL replaces the whole
    // set.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return -1;
    const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, wanted) == 0 ? 0 : -1;
}

bool setIntOption(int fd, int level, int option, int value)
{
    return ::setsockopt(fd, level, option, &value, sizeof value) == 0;
}

bool setReceiveTimeout(int fd, uint32_t milliseconds)
{
    timeval tv{};
    // 1500 ms becomes 1 s and 500000 microseconds; 0 ms gives a zero timeval, which means no
    // time-out at all.
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
    return ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}

bool setAbortiveClose(int fd)
{
    // Linger switched on with 0 seconds is what makes close() discard unsent data and send a
    // reset.
    const linger option{1, 0};
    return ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof option) == 0;
}

int lastSocketError()
{
    return errno;
}

bool isTransientError(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS || error == EINTR;
}

const char *socketErrorText(int error)
{
    return std::strerror(error);
}

static bool waitFor(int fd, short events, uint32_t timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, static_cast<int>(timeoutMs));
        if (n < 0 && errno == EINTR)
            continue;
        // An error or hang-up counts as ready, so that the caller's next call on the socket
        // reports it instead of the wait running out.
        return n > 0 && (p.revents & (events | POLLERR | POLLHUP)) != 0;
    }
}

bool waitReadable(int fd, uint32_t timeoutMs)
{
    return waitFor(fd, POLLIN, timeoutMs);
}

bool waitWritable(int fd, uint32_t timeoutMs)
{
    return waitFor(fd, POLLOUT, timeoutMs);
}

int pendingError(int fd)
{
    // Reading SO_ERROR also clears it, so a second call would not return the same failure again.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

ssize_t sendBytes(int fd, const void *data, size_t length)
{
    return ::send(fd, data, length, MSG_NOSIGNAL);
}

ssize_t sendDatagram(int fd, const void *data, size_t length, const sockaddr_in &to)
{
    return ::sendto(fd, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&to), sizeof to);
}

ssize_t receiveBytes(int fd, void *buffer, size_t capacity)
{
    return ::recv(fd, buffer, capacity, 0);
}

ssize_t receiveDatagram(int fd, void *buffer, size_t capacity, sockaddr_in &from)
{
    socklen_t length = sizeof from;
    std::memset(&from, 0, sizeof from);
    // MSG_TRUNC makes the return value the real length: a 1500-byte datagram read into 1000 bytes
    // yields 1500 with 1000 bytes copied.
    return ::recvfrom(fd, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr *>(&from), &length);
}

bool bindIpv4(int fd, uint32_t addressNetworkOrder, uint16_t port)
{
    const sockaddr_in address = makeAddress(addressNetworkOrder, htons(port));
    return ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

uint16_t boundPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

uint32_t parseDottedAddress(const char *text)
{
    if (!text)
        return INADDR_NONE;
    return ::inet_addr(text);
}

void formatDottedAddress(uint32_t addressNetworkOrder, char *out, size_t size)
{
    in_addr address{};
    address.s_addr = addressNetworkOrder;
    if (!::inet_ntop(AF_INET, &address, out, static_cast<socklen_t>(size)) && size > 0)
        out[0] = '\0';
}

sockaddr_in makeAddress(uint32_t addressNetworkOrder, uint16_t portNetworkOrder)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = addressNetworkOrder;
    address.sin_port = portNetworkOrder;
    return address;
}

} // namespace farlink::platform
