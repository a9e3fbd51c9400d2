/*
 * Opens, binds, connects, reads and writes IPv4 sockets through the platform layer, and turns host
 * names and interface lists into host-order addresses. A socket object holds one descriptor, with
 * -1 meaning none: open() must come first and refuses to run while a descriptor is held, and the
 * destructor closes whatever release() has not handed out. Timed connects and reads cut their wait
 * into short slices so that the cancel flag and the deadline are looked at in between. Numeric
 * addresses and ports are taken in host order and swapped just before the system call.
 */
#include "farlink/net/sock.h"

#include "farlink/net/dns_cache.h"
#include "farlink/platform/interfaces.h"
#include "farlink/platform/socket_api.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace farlink {

namespace {

using SteadyClock = std::chrono::steady_clock;

uint32_t msSince(SteadyClock::time_point start)
{
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count());
}

// How long one wait may last: what is left of the time-out, or a slice when there is none.
uint32_t waitSlice(SteadyClock::time_point start, uint32_t timeoutMs)
{
    // With a 250 ms time-out the slices run 100, 100 and about 50, then 0, which tells the caller
    // that the time is up. Without a time-out the result stays 100, so 0 never appears and the
    // caller loops with no deadline.
    constexpr uint32_t kSlice = 100;
    if (timeoutMs == 0)
        return kSlice;
    const uint32_t spent = msSince(start);
    return spent >= timeoutMs ? 0 : std::min(kSlice, timeoutMs - spent);
}

} // namespace

bool startSockets()
{
    return true;
}

void stopSockets()
{
}

int setSocketNonBlocking(int fd)
{
    return platform::setNonBlocking(fd, true);
}

void setSocketBlocking(int fd)
{
    platform::setNonBlocking(fd, false);
}

bool getLocalIpList(std::vector<uint32_t> &addresses)
{
    std::vector<uint32_t> all;
    addresses.clear();
    if (!platform::interfaceAddresses(all))
        return false;
    for (uint32_t address : all) {
        if ((address >> 24) != 127)
            addresses.push_back(address);
    }
    return true;
}

uint32_t resolveHostIp(const std::string &host)
{
    std::string dotted;
    CDnsCache *cache = CDnsCache::instance();
    const bool found = cache ? cache->resolveName(host, dotted) : CDnsCache::lookupHostAddress(host, dotted);
    if (!found)
        return 0;
    const uint32_t address = platform::parseDottedAddress(dotted.c_str());
    return address == INADDR_NONE ? 0 : ntohl(address);
}

CSockBase::~CSockBase()
{
    close();
}

void CSockBase::close()
{
    if (m_socket != -1)
        platform::closeSocket(m_socket);
    m_socket = -1;
}

uint16_t CSockBase::getLocalPort() const
{
    // Asked from the system because m_localPort keeps only the requested number: after open(0)
    // that is 0, while the bound port is the one the system picked.
    return m_socket < 0 ? 0 : platform::boundPort(m_socket);
}

bool CSockBase::setNonBlocking()
{
    return m_socket > 0 && platform::setNonBlocking(m_socket, true) == 0;
}

int CSockBase::release()
{
    const int fd = m_socket;
    m_socket = -1;
    return fd;
}

bool CSockTcp::open(uint16_t localPort)
{
    if (m_socket != -1)
        return false;
    m_socket = platform::createSocket(false);
    if (m_socket < 0) {
        m_socket = -1;
        return false;
    }
    const bool ready = platform::setIntOption(m_socket, SOL_SOCKET, SO_REUSEADDR, 1)
                       && platform::setIntOption(m_socket, IPPROTO_TCP, TCP_NODELAY, 1)
                       && platform::setIntOption(m_socket, SOL_SOCKET, SO_KEEPALIVE, 1)
                       && platform::bindIpv4(m_socket, INADDR_ANY, localPort);
    if (!ready) {
        close();
        return false;
    }
    m_localPort = localPort;
    return true;
}

bool CSockTcp::connect(uint32_t address, uint16_t port)
{
    if (m_connected || m_socket < 0)
        return false;
    const sockaddr_in target = platform::makeAddress(htonl(address), htons(port));
    if (::connect(m_socket, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0
        && !platform::isTransientError(platform::lastSocketError()))
        return false;
    // Set for a connect still in progress too, so isConnected() can be true before the handshake
    // has ended.
    m_connected = true;
    m_remoteAddress = address;
    m_remotePort = port;
    return true;
}

bool CSockTcp::connectWithTimeout(uint32_t address, uint16_t port, uint32_t milliseconds)
{
    if (m_connected || m_socket < 0)
        return false;
    platform::setNonBlocking(m_socket, true);
    const sockaddr_in target = platform::makeAddress(htonl(address), htons(port));
    bool up = ::connect(m_socket, reinterpret_cast<const sockaddr *>(&target), sizeof target) == 0;
    if (!up && platform::isTransientError(platform::lastSocketError())) {
        // Writable also means "refused" here: the pending error tells them apart.
        const auto start = SteadyClock::now();
        // A time-out of 0 gets a single look without waiting. Otherwise the loop waits in slices
        // of at most 100 ms, which bounds how late a set cancel flag is noticed.
        bool writable = milliseconds == 0 && platform::waitWritable(m_socket, 0);
        for (uint32_t slice; !writable && milliseconds != 0 && (slice = waitSlice(start, milliseconds)) > 0
                             && !(m_cancel && *m_cancel);)
            writable = platform::waitWritable(m_socket, slice);
        up = writable && platform::pendingError(m_socket) == 0;
    }
    // The socket is left in blocking mode whatever the outcome, even if it was non-blocking before
    // the call.
    platform::setNonBlocking(m_socket, false);
    if (!up)
        return false;
    m_connected = true;
    m_remoteAddress = address;
    m_remotePort = port;
    return true;
}

bool CSockTcp::connectTo(const std::string &dottedAddress, uint16_t port)
{
    const uint32_t address = platform::parseDottedAddress(dottedAddress.c_str());
    if (address == 0)
        return false;
    return connect(ntohl(address), port);
}

int32_t CSockTcp::receiveLoop(char *buffer, int32_t limit, uint32_t milliseconds, const char *marker)
{
    // Taken once, so the time-out covers the whole read and not each piece that arrives.
    const auto start = SteadyClock::now();
    int32_t got = 0;
    while (got < limit && !(m_cancel && *m_cancel)) {
        const uint32_t slice = waitSlice(start, milliseconds);
        if (milliseconds != 0 && slice == 0)
            break;
        if (!platform::waitReadable(m_socket, slice))
            continue;
        const ssize_t count = platform::receiveBytes(m_socket, buffer + got, static_cast<size_t>(limit - got));
        if (count == 0)
            break;
        if (count < 0) {
            if (platform::isTransientError(platform::lastSocketError()))
                continue;
            break;
        }
        got += static_cast<int32_t>(count);
        if (marker) {
            // This writes one byte beyond the data, so the buffer must be larger than limit. The
            // search starts at the front each time, so a marker split over two reads is found;
            // bytes that arrived after the marker stay in the buffer and are counted.
            buffer[got] = '\0';
            if (std::strstr(buffer, marker))
                break;
        }
    }
    return got;
}

int32_t CSockTcp::recvWithTimeout(char *buffer, int32_t n, uint32_t milliseconds)
{
    // Without a marker no terminator is written, so n may be the buffer's whole size.
    return n < 1 ? 0 : receiveLoop(buffer, n, milliseconds, nullptr);
}

int32_t CSockTcp::recvUntil(char *buffer, int32_t capacity, const char *marker, uint32_t milliseconds)
{
    // One byte stays free for the terminating zero the marker search needs.
    const int32_t limit = capacity - 1;
    return limit < 1 ? 0 : receiveLoop(buffer, limit, milliseconds, marker);
}

bool CSockTcp::sendAll(const char *data, size_t length)
{
    size_t sent = 0;
    while (sent < length) {
        const ssize_t count = platform::sendBytes(m_socket, data + sent, length - sent);
        if (count < 0) {
            // Only an interrupted call is repeated; another error ends the loop, and part of the
            // data may have been sent by then.
            if (platform::lastSocketError() == EINTR)
                continue;
            return false;
        }
        sent += static_cast<size_t>(count);
    }
    return true;
}

bool CSockUdp::open(uint16_t localPort, bool reuse)
{
    if (m_socket != -1)
        return false;
    m_socket = platform::createSocket(true);
    if (m_socket < 0) {
        m_socket = -1;
        return false;
    }
    if ((reuse && !platform::setIntOption(m_socket, SOL_SOCKET, SO_REUSEADDR, 1))
        || !platform::bindIpv4(m_socket, INADDR_ANY, localPort)) {
        close();
        return false;
    }
    m_localPort = localPort;
    return true;
}

void CSockUdp::sendTo(const void *data, size_t length, const std::string &dottedAddress, uint16_t port)
{
    const sockaddr_in target = platform::makeAddress(platform::parseDottedAddress(dottedAddress.c_str()), htons(port));
    platform::sendDatagram(m_socket, data, length, target);
}

} // namespace farlink
