/*
 * Joins a tunnel channel to a local TCP socket. In tcpSend() an open chunk names the destination
 * to connect to, and later chunks are written to the socket; pump() carries the socket's data the
 * other way. Once m_ended is set, nothing more is read or written, though the socket stays open
 * until finish() or the destructor.
 */
#include "testing/tunnel/tcp_bridge_channel.h"

#include "farlink/config/wire_settings.h"
#include "farlink/platform/socket_api.h"
#include "farlink/transport/frames.h"
#include "farlink/transport/session_base.h"

#include <algorithm>
#include <cstring>
#include <sys/socket.h>

namespace tunnel_testing {

using namespace farlink;

TcpBridgeChannel::TcpBridgeChannel(CBaseSession &owner, DestinationResolver resolve)
    : EndpointChannel(owner)
    , m_resolve(std::move(resolve))
{
}

TcpBridgeChannel::~TcpBridgeChannel()
{
    if (m_fd >= 0)
        platform::closeSocket(m_fd);
}

bool TcpBridgeChannel::wantsRead() const
{
    // While the peer cannot receive, data stays in the socket's buffer, and TCP slows the local
    // sender down.
    return m_fd >= 0 && !m_ended && localState == Up && isPeerCanRecv();
}

void TcpBridgeChannel::connectTo(const std::string &destination)
{
    sockaddr_in target{};
    if (!m_resolve || !m_resolve(destination, target)) {
        endLocalSide();
        return;
    }
    const int fd = platform::createSocket(false);
    // Loopback: the connect completes or fails at once.
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
        if (fd >= 0)
            platform::closeSocket(fd);
        endLocalSide();
        return;
    }
    // Set only after connect(), which on a non-blocking socket could return before the outcome is
    // known.
    platform::setNonBlocking(fd, true);
    m_fd = fd;
}

void TcpBridgeChannel::endLocalSide()
{
    // Lets the session hear of the close only once, whichever paths lead here.
    if (m_ended)
        return;
    m_ended = true;
    session.markLocalClosed(this);
}

void TcpBridgeChannel::pump()
{
    if (!wantsRead())
        return;
    const int32_t budget = readBudget();
    if (budget <= 0)
        return;
    m_buffer.resize(static_cast<size_t>(budget));
    // One read per call, no larger than the budget. A result of 0 is the local program's close; a
    // transient error leaves the channel open for a later call.
    const ssize_t got = ::recv(m_fd, m_buffer.data(), m_buffer.size(), MSG_DONTWAIT);
    if (got > 0)
        sendStreamData(m_buffer.data(), static_cast<int32_t>(got));
    else if (got == 0 || !platform::isTransientError(platform::lastSocketError()))
        endLocalSide();
}

void TcpBridgeChannel::tcpSend(TunPacket *chunk)
{
    const ChunkView view = readChunk(chunk->payload);
    if (view.type == wire::kChunkOpen) {
        const auto *text = reinterpret_cast<const char *>(chunk->payload + wire::kChunkHeadSize);
        // Bounds the search for the terminating zero, so a name without one ends with the payload.
        const size_t room = static_cast<size_t>(std::max(0, chunk->payloadLength - wire::kChunkHeadSize));
        connectTo(std::string(text, strnlen(text, room)));
        chunk->writtenBytes = static_cast<uint32_t>(chunk->payloadLength);
        return;
    }
    if (m_fd < 0 || m_ended) {
        // Counting the whole chunk as written discards data that has no socket to go to.
        chunk->writtenBytes = static_cast<uint32_t>(chunk->payloadLength);
        return;
    }
    if (localWritable == 0)
        return;
    // The chunk head is not for the socket. A partly sent chunk has a count above 0 and resumes
    // there: after 300 more bytes, the next call starts 300 further on.
    if (chunk->writtenBytes == 0)
        chunk->writtenBytes = wire::kChunkHeadSize;
    const size_t left = static_cast<size_t>(chunk->payloadLength) - chunk->writtenBytes;
    const ssize_t sent = ::send(m_fd, chunk->payload + chunk->writtenBytes, left, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0) {
        chunk->writtenBytes += static_cast<uint32_t>(sent);
        // A short write means the socket's buffer is full; later data chunks wait until
        // localWritable is set again.
        if (static_cast<size_t>(sent) < left)
            localWritable = 0;
    } else if (platform::isTransientError(platform::lastSocketError())) {
        localWritable = 0;
    } else {
        chunk->writtenBytes = static_cast<uint32_t>(chunk->payloadLength);
        endLocalSide();
    }
}

void TcpBridgeChannel::finish()
{
    EndpointChannel::finish();
    // Set directly, so a later endLocalSide() does nothing.
    m_ended = true;
    if (m_fd >= 0)
        platform::closeSocket(m_fd);
    // Keeps the destructor from closing the descriptor a second time.
    m_fd = -1;
}

} // namespace tunnel_testing
