#pragma once
// Thin POSIX socket layer standing in for the Winsock calls the tunnel code
// was designed around: IPv4 only, poll() instead of select() so that any
// descriptor number works, MSG_NOSIGNAL on every send so a closed peer never
// raises SIGPIPE.
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <sys/types.h>

namespace farlink::platform {

inline constexpr int kInvalidSocket = -1;

int createSocket(bool datagram);
void closeSocket(int fd);

// 0 on success, -1 on failure, like ioctlsocket().
int setNonBlocking(int fd, bool nonBlocking);
bool setIntOption(int fd, int level, int option, int value);
bool setReceiveTimeout(int fd, uint32_t milliseconds);
// Closing the socket then resets the connection instead of ending it cleanly.
bool setAbortiveClose(int fd);

int lastSocketError();
// Would block, try again, in progress or interrupted: the operation is merely under way.
bool isTransientError(int error);
const char *socketErrorText(int error);

// Waits until the socket is readable (or writable); false on time-out or error.
bool waitReadable(int fd, uint32_t timeoutMs);
bool waitWritable(int fd, uint32_t timeoutMs);
// The pending error of a socket (SO_ERROR); a refused non-blocking connect
// shows up here even though the socket polls as writable.
int pendingError(int fd);

ssize_t sendBytes(int fd, const void *data, size_t length);
ssize_t sendDatagram(int fd, const void *data, size_t length, const sockaddr_in &to);
ssize_t receiveBytes(int fd, void *buffer, size_t capacity);
// Returns the datagram's full length even when it was cut to the capacity.
ssize_t receiveDatagram(int fd, void *buffer, size_t capacity, sockaddr_in &from);

bool bindIpv4(int fd, uint32_t addressNetworkOrder, uint16_t port);
uint16_t boundPort(int fd);

// Dotted-quad parser with inet_addr's contract: INADDR_NONE for a text that
// is not an address (and, ambiguously, for "255.255.255.255").
uint32_t parseDottedAddress(const char *text);
// Dotted text of an address in network order.
void formatDottedAddress(uint32_t addressNetworkOrder, char *out, size_t size);

sockaddr_in makeAddress(uint32_t addressNetworkOrder, uint16_t portNetworkOrder);

} // namespace farlink::platform
