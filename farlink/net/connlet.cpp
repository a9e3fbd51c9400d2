/*
 * Owns one socket and assembles messages from a TCP stream. onReadable collects a 4-byte head,
 * then the payload it announces, and calls onPacket once the message is complete. m_received keeps
 * the progress between calls, so a message may arrive in pieces. Once m_closed is set, onReadable
 * returns -1. setBuffers has to run before the first read.
 */
#include "farlink/net/connlet.h"

#include "farlink/platform/socket_api.h"
#include "farlink/util/console.h"
#include "farlink/util/text_util.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace farlink {

namespace {
constexpr int kMessageHead = 4;
} // namespace

CConnLet::~CConnLet()
{
    if (m_socket > 0)
        platform::closeSocket(m_socket);
}

// Keeps only the latest error, cut to the size of m_errorText.
void CConnLet::setError(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(m_errorText, sizeof m_errorText, format, args);
    va_end(args);
}

// Closes the previous socket first, so an object has at most one. SO_REUSEADDR must be set before
// the bind that the callers do next, and TCP_NODELAY exists only for TCP.
bool CConnLet::openSocket(bool datagram)
{
    if (m_socket > 0)
        platform::closeSocket(m_socket);
    m_socket = platform::createSocket(datagram);
    if (m_socket < 0)
        return false;
    platform::setIntOption(m_socket, SOL_SOCKET, SO_REUSEADDR, 1);
    if (!datagram)
        platform::setIntOption(m_socket, IPPROTO_TCP, TCP_NODELAY, 1);
    return true;
}

bool CConnLet::listenTcp(int32_t port, bool datagram)
{
    if (!openSocket(datagram))
        return false;
    // Stored before the bind, so it is the requested port even if the bind fails. Port 0 makes
    // getLocalPort ask the system later.
    m_localPort = port;
    return platform::bindIpv4(m_socket, INADDR_ANY, static_cast<uint16_t>(port));
}

bool CConnLet::bindToAddress(const std::string &dottedAddress, int32_t port, bool datagram)
{
    const uint32_t address = platform::parseDottedAddress(dottedAddress.c_str());
    // Refused before openSocket, so an earlier socket stays open.
    if (address == 0)
        return false;
    if (!openSocket(datagram))
        return false;
    m_localPort = port;
    if (isMulticastAddress(dottedAddress.c_str())) {
        // For a group address the socket joins on the interface the system picks. If that fails
        // the socket is closed and m_socket reset, so that it is not closed twice.
        ip_mreq request{};
        request.imr_multiaddr.s_addr = address;
        request.imr_interface.s_addr = INADDR_ANY;
        if (::setsockopt(m_socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) != 0) {
            logConsole("setsockopt multicast err.\r\n");
            platform::closeSocket(m_socket);
            m_socket = -1;
            return false;
        }
    }
    return platform::bindIpv4(m_socket, address, static_cast<uint16_t>(port));
}

int32_t CConnLet::getLocalPort()
{
    if (m_localPort > 0)
        return m_localPort;
    m_localPort = m_socket >= 0 ? platform::boundPort(m_socket) : 0;
    return m_localPort;
}

// Negative sizes count as 0. Call it only between messages: the old contents are lost while
// m_received stays as it was.
void CConnLet::setBuffers(int32_t receiveSize, int32_t sendSize)
{
    m_receiveBuffer.assign(static_cast<size_t>(std::max(receiveSize, 0)), 0);
    m_sendBuffer.assign(static_cast<size_t>(std::max(sendSize, 0)), 0);
}

// The length is little-endian and excludes the head: bytes 0x10 0x01 mean 272.
bool CConnLet::_isValidPackHdr(const uint8_t *head) const
{
    const uint16_t length = static_cast<uint16_t>(head[2] | (head[3] << 8));
    return length <= m_receiveBuffer.size();
}

// Does a single read. A transient error returns 0 with m_closed unset, so the caller simply waits.
// count must be above 0, since a read of zero bytes also returns 0 and would be taken for a close
// by the peer.
int32_t CConnLet::_tcpRecvOnce(uint8_t *buffer, int32_t count, bool &complete)
{
    complete = true;
    const ssize_t got = platform::receiveBytes(m_socket, buffer, static_cast<size_t>(count));
    if (got == 0) {
        complete = false;
        setError("_tcpRecvOnce: recved bytes == 0, close by peer");
        m_closed = 1;
        return 0;
    }
    if (got < 0) {
        complete = false;
        const int error = platform::lastSocketError();
        if (!platform::isTransientError(error)) {
            m_closed = 1;
            setError("_tcpRecvOnce: recved bytes<0, err[%d, %s]", error, platform::socketErrorText(error));
        }
        return 0;
    }
    if (got < count)
        complete = false;
    return static_cast<int32_t>(got);
}

// Returns 1 to carry on, also when more bytes are needed, and -1 when the connection is finished.
// It handles at most one message per call, so it must be called again while data is waiting.
int32_t CConnLet::onReadable()
{
    if (m_closed)
        return -1;
    // A message needs at least its head; without a buffer there is nothing to read into.
    if (m_receiveBuffer.size() < static_cast<size_t>(kMessageHead)) {
        m_closed = 1;
        return -1;
    }
    bool complete = false;
    if (m_received < kMessageHead) {
        m_received += _tcpRecvOnce(m_receiveBuffer.data() + m_received, kMessageHead - m_received, complete);
        if (m_received < kMessageHead)
            return m_closed ? -1 : 1;
    }
    uint8_t *head = m_receiveBuffer.data();
    // An HTTP request is recognised before the length check, because "T " read as a length would
    // be 0x2054, or 8276.
    if (std::memcmp(head, "GET ", 4) == 0) {
        // One byte is kept free for the terminating 0: a 1024-byte buffer with 4 bytes received
        // leaves room for 1019.
        const int32_t room = static_cast<int32_t>(m_receiveBuffer.size()) - m_received - 1;
        if (room > 0)
            m_received += _tcpRecvOnce(head + m_received, room, complete);
        head[std::min<size_t>(static_cast<size_t>(m_received), m_receiveBuffer.size() - 1)] = 0;
        onPacket();
        m_received = 0;
        return 1;
    }
    if (!_isValidPackHdr(head)) {
        const uint16_t length = static_cast<uint16_t>(head[2] | (head[3] << 8));
        setError("receive !_isValidPackHdr. fd=[%d] msg->type=[%d] len=[%d]. recvBufLen[%d] sendBufLen[%d]", m_socket,
                 head[1], length, static_cast<int>(m_receiveBuffer.size()), static_cast<int>(m_sendBuffer.size()));
        m_closed = 1;
        return -1;
    }
    const int32_t length = head[2] | (head[3] << 8);
    // A message fills at most the buffer, head included.
    const int32_t whole = std::min<int32_t>(length + kMessageHead, static_cast<int32_t>(m_receiveBuffer.size()));
    // With length 10, whole is 14; if 6 payload bytes come first, m_received stays at 10 and the
    // next call asks for 4. A message without payload skips the read.
    if (m_received < whole) {
        m_received += _tcpRecvOnce(head + m_received, whole - m_received, complete);
        if (m_received < whole)
            return m_closed ? -1 : 1;
    }
    onPacket();
    // The next message overwrites the buffer from its start, so onPacket must have used or copied
    // the data by now.
    m_received = 0;
    return 1;
}

} // namespace farlink
