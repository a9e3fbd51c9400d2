/*
 * Couples an accepted local TCP socket to one tunnel channel. initByTcp has to run first: it
 * stores the socket, obtains the channel and sends the open chunk. After that tcpReceive turns
 * local bytes into stream data, while tcpSend writes chunks from the tunnel to the socket. The two
 * directions report through shared flags: localWritable drops when the socket takes no more, and
 * localClosed is set when the socket has ended or failed.
 */
#include "farlink/session/v_connection.h"

#include "farlink/platform/clock.h"
#include "farlink/platform/socket_api.h"
#include "farlink/transport/frames.h"
#include "farlink/transport/session_base.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/socket.h>

namespace farlink {

namespace {
constexpr std::string_view kInfoRequest = "GET /farlink ";
} // namespace

CVConnection::CVConnection(CBaseSession &owner, uint8_t *readBuffer, int32_t readBufferSize)
    : TunnelChannel(owner)
    , m_readBuffer(readBuffer)
    , m_readBufferSize(readBufferSize)
{
    m_created = platform::secondsNow();
    m_createdTick = platform::tickNow();
}

bool CVConnection::initByTcp(int acceptedSocket, const std::string &destination)
{
    m_destination = destination;
    m_localSocket = acceptedSocket;
    localState = TunnelChannel::Up;
    localWritable = 1;
    platform::setNonBlocking(m_localSocket, true);
    platform::setReceiveTimeout(m_localSocket, 1);
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    // A failed getpeername does not stop the setup; the peer address and port just keep their
    // earlier values.
    if (::getpeername(m_localSocket, reinterpret_cast<sockaddr *>(&peer), &length) == 0) {
        char text[INET_ADDRSTRLEN] = {};
        platform::formatDottedAddress(peer.sin_addr.s_addr, text, sizeof text);
        m_peerAddress = text;
        m_peerPort = ntohs(peer.sin_port);
    }
    if (!allockVcp()) {
        setError("setVcpCB err");
        return false;
    }
    sendOpenChunk(m_destination);
    // Stays 1 until a read has been passed on as data, so a later part of the stream that happens
    // to contain the request text is not answered as one.
    m_firstData = 1;
    return true;
}

// The result is 0 on every path; a closed or failed socket shows in localClosed and the error text
// instead.
int32_t CVConnection::tcpReceive()
{
    // Unread bytes stay in the kernel's socket buffer, so TCP itself slows the local client down
    // while the peer cannot take more.
    if (!isPeerCanRecv())
        return 0;
    // One byte stays free for the terminating zero.
    const int32_t size = std::min(readBudget(), m_readBufferSize - 1);
    // Needed before the read: receiving into zero bytes also returns 0, which the code below would
    // take for a closed connection.
    if (size <= 0)
        return 0;
    const ssize_t n = platform::receiveBytes(m_localSocket, m_readBuffer, static_cast<size_t>(size));
    if (n == 0) {
        setError("tcpReceive: recv bytes=0, tcp closed need quit");
        localClosed = 1;
        return 0;
    }
    if (n < 0) {
        const int error = platform::lastSocketError();
        if (!platform::isTransientError(error)) {
            setError("tcpReceive: recv bytes<0, err[%d, %s]", error, platform::socketErrorText(error));
            localClosed = 1;
        }
        return 0;
    }
    m_readBuffer[n] = 0;
    // The text may stand anywhere in the first read, but it has to arrive there whole.
    if (m_firstData
        && std::string_view(reinterpret_cast<const char *>(m_readBuffer), static_cast<size_t>(n)).find(kInfoRequest)
               != std::string_view::npos) {
        answerInfoPage();
        return 0;
    }
    m_firstData = 0;
    sendStreamData(m_readBuffer, static_cast<int32_t>(n));
    return 0;
}

void CVConnection::answerInfoPage()
{
    const std::string report = session.getInfos();
    char head[256];
    const int headLength = std::snprintf(head, sizeof head,
                                         "HTTP/1.0 200 OK\r\nServer: vazov/eviva\r\nConnection: Close\r\n"
                                         "Content-Length: %d\r\nContent-Type: text/plain\r\n\r\n",
                                         static_cast<int>(report.size()));
    platform::sendBytes(m_localSocket, head, static_cast<size_t>(headLength));
    platform::sendBytes(m_localSocket, report.data(), report.size());
    setError("tcpReceive: is info req");
    localClosed = 1;
}

// Progress is kept in chunk->writtenBytes, and the chunk is finished once that equals
// payloadLength. With a payloadLength of 1000 and 600 written, 400 are offered; if the socket
// takes 250, the mark moves to 850 and localWritable becomes 0 until markLocalWritable is called.
void CVConnection::tcpSend(TunPacket *chunk)
{
    // After the local side has ended, the chunk is marked as fully written without touching the
    // socket.
    if (localState == TunnelChannel::Ended) {
        chunk->writtenBytes = static_cast<uint32_t>(chunk->payloadLength);
        return;
    }
    if (!localWritable)
        return;
    // Zero means not begun. The payload starts with the chunk head, which is meant for the tunnel
    // and must not reach the local client.
    if (chunk->writtenBytes == 0)
        chunk->writtenBytes = wire::kChunkHeadSize;
    const auto want = static_cast<size_t>(chunk->payloadLength - static_cast<int32_t>(chunk->writtenBytes));
    const ssize_t sent = platform::sendBytes(m_localSocket, chunk->payload + chunk->writtenBytes, want);
    if (sent >= 0) {
        chunk->writtenBytes += static_cast<uint32_t>(sent);
        if (static_cast<size_t>(sent) < want)
            localWritable = 0;
        return;
    }
    const int error = platform::lastSocketError();
    // Cleared for transient errors too, where the chunk keeps its mark and can be continued later.
    localWritable = 0;
    if (!platform::isTransientError(error)) {
        setError("tcpSend: send bytes<0, _outFd=%d err[%d, %s]", m_localSocket, error,
                 platform::socketErrorText(error));
        localClosed = 1;
    }
}

void CVConnection::onStreamFailed()
{
    setError("tunnel stream failed: two copies of its data differ");
    if (m_localSocket > 0)
        platform::setAbortiveClose(m_localSocket);
}

bool CVConnection::hasDataSendToTcp() const
{
    // An empty slot table would make the modulo below divide by zero.
    if (!entry || entry->reorderSlots.empty())
        return false;
    // Looks just at the next chunk in order: with 64 slots and expectedChunk 70 that is slot 6.
    // Chunks waiting behind a gap do not count.
    return entry->reorderSlots[expectedChunk % static_cast<uint32_t>(entry->reorderSlots.size())] != nullptr;
}

} // namespace farlink
