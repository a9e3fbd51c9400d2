/*
 * Relays one accepted local connection over a second, outgoing TCP socket, with a buffer for each
 * direction. _tryConnectTcp starts a non-blocking connect, and markOutUp or isTcpConnectTimeout
 * settles how it went. From then on relay reads one side and forwards to the other, while
 * onTcpCanSend flushes what a full socket left behind. Each side keeps its own state and writable
 * flag, and isDone combines the states with the unsent bytes to say when the connection can go.
 */
#include "farlink/session/proxy_connection.h"

#include "farlink/net/dns_cache.h"
#include "farlink/net/sock.h"
#include "farlink/platform/clock.h"
#include "farlink/platform/socket_api.h"
#include "farlink/util/console.h"

namespace farlink {

namespace {
// Free bytes a buffer needs before another receive. It also keeps the receive length above zero: a
// zero-length receive returns 0, which relay would take for a closed peer.
constexpr uint32_t kMinRoom = 100;
} // namespace

CProxyConnection::CProxyConnection(uint32_t connectTimeoutSeconds)
    : m_connectTimeoutSeconds(connectTimeoutSeconds)
{
}

CProxyConnection::~CProxyConnection()
{
    if (m_outSocket > 0)
        platform::closeSocket(m_outSocket);
}

bool CProxyConnection::_tryConnectTcp(int acceptedSocket, const std::string &host, uint16_t port, bool fast)
{
    m_targetHost = host;
    m_peerPort = port;
    m_localSocket = acceptedSocket;
    std::string address;
    CDnsCache *cache = CDnsCache::instance();
    if (cache ? !cache->lookupCachedAddress(host, address) : !CDnsCache::isLiteralAddress(host))
        return false;
    if (!cache)
        address = host;
    platform::setNonBlocking(m_localSocket, true);
    m_peerAddress = address;
    m_outState = Connecting;
    CSockTcp out;
    if (out.open(0)) {
        out.setNonBlocking();
        out.connectTo(address, port);
        m_outSocket = out.release();
    }
    logConsole("_tryConnectTcp vcp ***:%d\n", port);
    // The local side counts as up while the connect is pending, so relay(true) can already collect
    // the client's first bytes in m_toTarget, where they wait for the outgoing side.
    m_localState = Up;
    m_localWritable = 1;
    m_created = platform::secondsNow();
    m_createdTick = platform::tickNow();
    m_firstData = 1;
    m_fastConnect = fast ? 1 : 0;
    return true;
}

bool CProxyConnection::isTcpConnectTimeout()
{
    if (m_outState != Connecting)
        return false;
    // The normal limit counts whole seconds and must be exceeded: with a limit of 8 and a start at
    // second 100, second 108 still passes and 109 times out. m_outState stays Connecting, so
    // ending the connection is left to the caller.
    const bool timedOut = m_fastConnect
                              ? platform::tickNow() - m_createdTick >= kFastConnectTimeoutMs
                              : platform::secondsNow() - m_created > static_cast<int64_t>(m_connectTimeoutSeconds);
    if (timedOut)
        setError("isTcpConnectTimeout. ");
    return timedOut;
}

bool CProxyConnection::markOutUp()
{
    // A refused connect also polls writable; its pending error says so.
    if (m_outSocket < 0 || platform::pendingError(m_outSocket) != 0) {
        setError("connect failed");
        // Nothing has been read from the target yet, so m_toClient is empty and isDone turns true
        // at once.
        m_outState = Ended;
        return false;
    }
    m_outWritable = 1;
    m_outState = Up;
    return true;
}

bool CProxyConnection::hasRoom(bool fromLocal) const
{
    if (fromLocal)
        return m_localState == Up && m_toTarget.freeSpace() > kMinRoom;
    return m_outState == Up && m_toClient.freeSpace() > kMinRoom;
}

bool CProxyConnection::hasDataToSend(bool toLocal) const
{
    if (toLocal)
        return m_localState == Up && m_toClient.unsent() > 0;
    return m_outState == Up && m_toTarget.unsent() > 0;
}

bool CProxyConnection::isDone() const
{
    // A side that has ended does not finish the connection while bytes it sent still wait: if the
    // target closes with 500 bytes left in m_toClient, the connection lives until the client has
    // them or ends too.
    return (m_localState == Ended && m_outState == Ended) || (m_localState == Ended && m_toTarget.unsent() == 0)
           || (m_outState == Ended && m_toClient.unsent() == 0);
}

// A full socket returns true with transient set, a hard error returns false, and a short send
// returns true with the rest kept in the buffer. All three clear writable.
bool CProxyConnection::sendBuffered(CLineBuffer &buffer, int socket, uint8_t &writable, bool &transient)
{
    transient = false;
    const ssize_t sent = platform::sendBytes(socket, buffer.readArea(), buffer.unsent());
    if (sent < 0) {
        writable = 0;
        transient = platform::isTransientError(platform::lastSocketError());
        return transient;
    }
    if (static_cast<uint32_t>(sent) < buffer.unsent())
        writable = 0;
    buffer.consume(static_cast<uint32_t>(sent));
    return true;
}

// Reads until the source has no more, room runs short or a send would block, forwarding after each
// read. After a short send writable is 0, so further reads just fill the buffer and onTcpCanSend
// sends the rest.
int32_t CProxyConnection::relay(bool fromLocal)
{
    int32_t &readState = fromLocal ? m_localState : m_outState;
    int32_t &writeState = fromLocal ? m_outState : m_localState;
    const int readSocket = fromLocal ? m_localSocket : m_outSocket;
    const int writeSocket = fromLocal ? m_outSocket : m_localSocket;
    uint8_t &writable = fromLocal ? m_outWritable : m_localWritable;
    CLineBuffer &buffer = fromLocal ? m_toTarget : m_toClient;
    if (readState != Up || buffer.freeSpace() <= kMinRoom)
        return 0;
    int32_t total = 0;
    for (;;) {
        const ssize_t n = platform::receiveBytes(readSocket, buffer.writeArea(), buffer.freeSpace());
        if (n == 0) {
            setError(fromLocal ? "tcpReceive: recv bytes=0, tcp closed need quit"
                               : "vcpReceive: recv bytes=0, vcp closed need quit");
            readState = Ended;
            return total;
        }
        if (n < 0) {
            const int error = platform::lastSocketError();
            if (platform::isTransientError(error))
                return total;
            setError(fromLocal ? "tcpReceive: recv _outfd bytes<0, err[%d, %s]"
                               : "vcpReceive: recv _vcpFd bytes<0, err[%d, %s]",
                     error, platform::socketErrorText(error));
            readState = Ended;
            return 0;
        }
        buffer.commitWritten(static_cast<uint32_t>(n));
        total += static_cast<int32_t>(n);
        if (writable && writeState == Up) {
            bool transient = false;
            if (!sendBuffered(buffer, writeSocket, writable, transient)) {
                const int error = platform::lastSocketError();
                setError(fromLocal ? "tcpSend: send bytes<0, _vcpFd=%d err[%d, %s]"
                                   : "tcpSend: send bytes<0, _outFd=%d err[%d, %s]",
                         writeSocket, error, platform::socketErrorText(error));
                writeState = Ended;
                return total;
            }
            if (transient)
                return total;
        }
        if (buffer.freeSpace() < kMinRoom)
            return total;
    }
}

// The flag is set even when nothing waits, so that the next relay can send straight away instead
// of waiting for another readiness report.
void CProxyConnection::onTcpCanSend(bool toLocal)
{
    uint8_t &writable = toLocal ? m_localWritable : m_outWritable;
    writable = 1;
    CLineBuffer &buffer = toLocal ? m_toClient : m_toTarget;
    if (buffer.unsent() == 0)
        return;
    const int socket = toLocal ? m_localSocket : m_outSocket;
    bool transient = false;
    if (!sendBuffered(buffer, socket, writable, transient)) {
        const int error = platform::lastSocketError();
        setError(toLocal ? "onTcpCanSend: send bytes<0, _outFd=%d err[%d, %s]"
                         : "onTcpCanSend: send bytes<0, _vcpFd=%d err[%d, %s]",
                 socket, error, platform::socketErrorText(error));
        (toLocal ? m_localState : m_outState) = Ended;
    }
}

} // namespace farlink
