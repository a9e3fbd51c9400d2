// The session thread: one poll over the listeners, the route's UDP socket
// and every connection, with the transport driven between readiness events.
#include "farlink/net/connlet.h"
#include "farlink/platform/clock.h"
#include "farlink/platform/socket_api.h"
#include "farlink/session/probe_thread.h"
#include "farlink/session/proxy_connection.h"
#include "farlink/session/session_cnt.h"
#include "farlink/session/udp_recv_conn.h"
#include "farlink/session/v_connection.h"
#include "farlink/transport/receiver.h"
#include "farlink/transport/transport_loop.h"
#include "farlink/util/console.h"

#include <algorithm>
#include <poll.h>
#include <sys/socket.h>
#include <unordered_map>

namespace farlink {

namespace {
// Longest wait of one poll, and so also the longest an idle loop takes to look again at quit and
// isIntraNet.
constexpr int kSelectTimeoutMs = 30;
// Connections one listener takes per pass: every one waiting in a burst (a
// page's requests), within a bound that keeps the pass short.
constexpr int kAcceptsPerPass = 32;
// About 21 KB written: a small share of the device's per-channel window, so
// a download is not held to one window per status tick.
constexpr uint32_t kEarlyStatusChunks = 16;
} // namespace

// The passes of CSessionCnt::run, with the loop's own state.
class SessionLoop
{
public:
    explicit SessionLoop(CSessionCnt &session)
        : s(session)
        , transport(session)
    {
    }

    void run();

private:
    bool housekeeping();
    void teardown();
    void endTimedOutConnects();
    // A connect to the device on the local network failed: new connections
    // take the tunnel or the portal, and the probe thread checks again.
    void leaveLocalNetwork();
    bool waitReady(uint32_t now);
    // Hang-ups and errors count as readable and as writable, so the owner's next read or write
    // meets the failure. A negative descriptor stands for a socket that is not open.
    bool readable(int fd) const { return fd >= 0 && (revents(fd) & (POLLIN | POLLHUP | POLLERR)) != 0; }
    bool writable(int fd) const { return fd >= 0 && (revents(fd) & (POLLOUT | POLLHUP | POLLERR)) != 0; }
    short revents(int fd) const
    {
        const auto at = ready.find(fd);
        return at == ready.end() ? 0 : at->second;
    }
    void acceptOn(CTcpProxyListen *listener, const char *message);
    void serviceConnections(uint32_t now);
    void updateInterest();
    void closePeerClosed();
    void closeLocallyClosed();

    CSessionCnt &s;
    TransportLoop transport;
    std::vector<pollfd> polled;
    // What the latest poll reported, by descriptor. A socket missing here had no event, or was not
    // watched.
    std::unordered_map<int, short> ready;
};

void CSessionCnt::run()
{
    SessionLoop loop(*this);
    loop.run();
}

// Each pass runs the checks and timers first, then waits, then moves data, and closes connections
// only after serviceConnections has finished walking m_live. updateInterest follows the servicing
// so that the next poll watches what the buffers now need.
void SessionLoop::run()
{
    transport.setEarlyStatusChunks(kEarlyStatusChunks);
    s.addSelectFd(s.m_webListen->socket());
    // Accepted until none waits, so the listeners must not block.
    platform::setNonBlocking(s.m_webListen->socket(), true);
    if (s.pSambaListen) {
        s.addSelectFd(s.pSambaListen->socket());
        platform::setNonBlocking(s.pSambaListen->socket(), true);
    }
    while (!s.quit) {
        const uint32_t now = platform::tickNow();
        // Housekeeping runs only in passes where beginPass returns true. After a teardown the pass
        // starts afresh, since the route the later steps would work on is gone.
        if (transport.beginPass() && housekeeping())
            continue;
        transport.runTransportTimers(now);
        s.publishRouteFigures(now);
        if (!waitReady(now))
            continue;
        // teardown leaves m_udpConn in place, so the status is checked too and not just the
        // pointer.
        if (s.m_status == CBaseSession::RouteUp && s.m_udpConn && readable(s.m_udpConn->socket()))
            transport.receiveBurst(now);
        acceptOn(s.m_webListen.get(), "accept new fd=");
        acceptOn(s.pSambaListen.get(), "accept samba new fd=");
        serviceConnections(now);
        updateInterest();
        // The peer's closes go first: a connection closed by both sides in one pass is unmarked
        // and freed here, so closeLocallyClosed does not park it to wait for a close that has
        // already come.
        closePeerClosed();
        closeLocallyClosed();
        transport.flush(now);
    }
    s.m_live.clear();
    s.m_closing.clear();
    s.m_status = CBaseSession::Ended;
    s.lastActivity = platform::secondsNow();
}

// Returns true when the tunnel was torn down. That happens on a requested teardown, while
// isIntraNet is set, when the heartbeat is overdue, or when the transport reports a stall.
bool SessionLoop::housekeeping()
{
    bool needDelete = s.m_status == CBaseSession::TearDown || s.isIntraNet;
    if (s.m_status == CBaseSession::RouteUp && s.receiver()) {
        // A route that never brought a status frame is timed from its set-up,
        // so a peer that falls silent at once does not hold the route for ever.
        const int64_t lastStatus = s.receiver()->lastStatusTime();
        const int64_t heardFrom = lastStatus != 0 ? lastStatus : s.setupTime.load();
        // Zero means that neither a status frame nor a set-up time is known, so there is nothing
        // to measure from. With no status yet and a set-up at second 1000, the silence is counted
        // from 1000.
        if (heardFrom != 0
            && static_cast<uint32_t>(platform::secondsNow() - heardFrom) > s.global()->heartbeatTimeout) {
            logConsole("session hb overtime\n");
            s.m_status = CBaseSession::TearDown;
            needDelete = true;
        }
    }
    // The status test also keeps an overdue heartbeat from being reported a second time as a
    // stall, as the branch above has already left RouteUp.
    if (transport.stalled(platform::tickNow()) && s.m_status == CBaseSession::RouteUp) {
        logConsole("session stalled: a channel owes data and has not moved\n");
        s.m_status = CBaseSession::TearDown;
        needDelete = true;
    }
    if (needDelete) {
        teardown();
        return true;
    }
    endTimedOutConnects();
    return false;
}

// Ends the tunnel's connections but leaves the proxy connections in m_live running, because they
// do not depend on the route.
void SessionLoop::teardown()
{
    auto isTunnel = [](const std::unique_ptr<CBaseConnection> &c) { return c->kind() == CConnLet::KindVConnection; };
    // The sockets leave the select sets before the erase, which frees the connections that know
    // their descriptors.
    for (auto &connection : s.m_live)
        if (isTunnel(connection))
            s.removeSelectFd(connection->localSocket());
    s.m_live.erase(std::remove_if(s.m_live.begin(), s.m_live.end(), isTunnel), s.m_live.end());
    for (auto &connection : s.m_closing)
        s.removeSelectFd(connection->localSocket());
    s.m_closing.clear();
    // Both lists hold plain pointers to the connections just freed, so they must be emptied before
    // a later pass walks them.
    s.locallyClosed().clear();
    s.peerClosed().clear();
    if (s.m_udpConn)
        s.removeSelectFd(s.m_udpConn->socket());
    s.m_status = CBaseSession::NoRoute;
    s.lastActivity = platform::secondsNow();
    // Sends the probe thread back to its first index to look for a new route; while isIntraNet is
    // set no tunnel is wanted, so the index stays.
    if (!s.isIntraNet && s.pProbeThd) {
        s.pProbeThd->curIdx = 0;
        logConsole("bNeedDel==true  isIntraNet==false pProbeThd->curIdx = 0\n");
    }
}

void SessionLoop::endTimedOutConnects()
{
    for (auto it = s.m_live.begin(); it != s.m_live.end();) {
        // Tunnel connections give a null pointer here and are passed over; only proxies still in
        // Connecting can time out.
        auto *proxy = (*it)->kind() == CConnLet::KindProxyConnection ? static_cast<CProxyConnection *>(it->get()) : nullptr;
        if (!proxy || proxy->outState() != CBaseConnection::Connecting || !proxy->isTcpConnectTimeout()) {
            ++it;
            continue;
        }
        if (proxy->isFastConnect())
            leaveLocalNetwork();
        s.removeSelectFd(proxy->localSocket());
        s.removeSelectFd(proxy->outSocket());
        it = s.m_live.erase(it);
    }
}

void SessionLoop::leaveLocalNetwork()
{
    // While this flag is set, housekeeping tears the tunnel down on each call, so a new route
    // could not last.
    s.isIntraNet = 0;
    if (s.pProbeThd)
        s.pProbeThd->curIdx = 0;
    logConsole("set isIntraNet=false set pProbeThd->curIdx = 0\n");
}

bool SessionLoop::waitReady(uint32_t now)
{
    polled.clear();
    {
        // The sets are copied under the lock and the lock is released before the poll, so that
        // another thread changing them does not wait for the poll to end.
        std::lock_guard lock(s.selectLock);
        for (const int fd : s.m_readSet)
            polled.push_back({fd, POLLIN, 0});
        for (const int fd : s.m_writeSet) {
            // A descriptor in both sets gets one entry with both events. Two entries would each
            // report, and the later one would overwrite the earlier in ready, losing an event.
            auto at = std::find_if(polled.begin(), polled.end(), [fd](const pollfd &p) { return p.fd == fd; });
            if (at != polled.end())
                at->events |= POLLOUT;
            else
                polled.push_back({fd, POLLOUT, 0});
        }
    }
    ready.clear();
    // Up to the transport's next deadline: a timer due in 5 ms must not wait out the whole time-out.
    const auto timeout = static_cast<int>(std::min<uint32_t>(kSelectTimeoutMs, transport.msUntilDue(now)));
    const int count = ::poll(polled.data(), polled.size(), timeout);
    // A time-out and a failed poll are treated alike: ready stays empty, and the caller goes on to
    // the next pass and its timers.
    if (count <= 0)
        return false;
    for (const pollfd &p : polled)
        if (p.revents)
            ready[p.fd] = p.revents;
    return true;
}

void SessionLoop::acceptOn(CTcpProxyListen *listener, const char *message)
{
    if (!listener || !readable(listener->socket()))
        return;
    // With 40 connections waiting, 32 are taken now; the listener is still readable at the next
    // poll, which brings the other 8.
    for (int accepted = 0; accepted < kAcceptsPerPass; ++accepted) {
        const int fd = ::accept(listener->socket(), nullptr, nullptr);
        // Past the first, a failure only means that none is left.
        if (fd < 0 && accepted > 0)
            return;
        logConsole("%s%d\n", message, fd);
        if (fd <= 0)
            return;
        s.onAccept(listener, fd);
    }
}

void SessionLoop::serviceConnections(uint32_t /*now*/)
{
    // The index moves on only when the connection stays: after erasing element 2, the former
    // element 3 is the new 2 and must still be visited.
    for (size_t i = 0; i < s.m_live.size();) {
        CBaseConnection *connection = s.m_live[i].get();
        if (connection->kind() == CConnLet::KindProxyConnection) {
            auto *proxy = static_cast<CProxyConnection *>(connection);
            // The flag names the side: true works on the local socket and false on the outgoing
            // one, for relay as for the calls in updateInterest.
            if (readable(proxy->localSocket()))
                proxy->relay(true);
            if (readable(proxy->outSocket()))
                proxy->relay(false);
            if (writable(proxy->localSocket()))
                proxy->onTcpCanSend(true);
            if (writable(proxy->outSocket())) {
                // A refusal by the device counts like a connect that timed out.
                if (proxy->outState() == CBaseConnection::Connecting && !proxy->markOutUp() && proxy->isFastConnect())
                    leaveLocalNetwork();
                proxy->onTcpCanSend(false);
            }
            if (proxy->isDone()) {
                s.removeSelectFd(proxy->localSocket());
                s.removeSelectFd(proxy->outSocket());
                s.m_live.erase(s.m_live.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        } else {
            auto *tunnel = static_cast<CVConnection *>(connection);
            if (readable(tunnel->localSocket())) {
                tunnel->tcpReceive();
                while (s.deliverChannelData(tunnel->entry, nullptr)) {
                }
            }
            if (writable(tunnel->localSocket())) {
                tunnel->markLocalWritable();
                while (s.deliverChannelData(tunnel->entry, nullptr)) {
                }
            }
            // The tunnel is only marked here; closeLocallyClosed takes it out of m_live once this
            // walk is over.
            if (tunnel->localClosed)
                s.markLocalClosed(tunnel);
        }
        ++i;
    }
}

// Applies back-pressure: a socket is read only while there is room for its data and watched for
// writing only while data waits. Poll reports a lasting condition every time, so a socket left in
// a set without need would make the loop spin.
void SessionLoop::updateInterest()
{
    std::lock_guard lock(s.selectLock);
    auto want = [this](std::vector<int> &set, int fd, bool on) {
        if (fd < 0)
            return;
        if (on)
            s.addToSet(set, fd);
        else
            s.removeFromSet(set, fd);
    };
    for (auto &connection : s.m_live) {
        if (connection->kind() == CConnLet::KindProxyConnection) {
            auto *proxy = static_cast<CProxyConnection *>(connection.get());
            want(s.m_readSet, proxy->localSocket(), proxy->hasRoom(true));
            want(s.m_readSet, proxy->outSocket(), proxy->hasRoom(false));
            want(s.m_writeSet, proxy->localSocket(), proxy->hasDataToSend(true));
            // Watched while connecting even with nothing to send, since writability is how
            // serviceConnections learns the outcome.
            want(s.m_writeSet, proxy->outSocket(),
                 proxy->outState() == CBaseConnection::Connecting || proxy->hasDataToSend(false));
        } else {
            auto *tunnel = static_cast<CVConnection *>(connection.get());
            if (tunnel->localState == TunnelChannel::Ended)
                continue;
            want(s.m_readSet, tunnel->localSocket(), tunnel->isPeerCanRecv());
            want(s.m_writeSet, tunnel->localSocket(), tunnel->hasDataSendToTcp());
        }
    }
}

void SessionLoop::closePeerClosed()
{
    std::vector<TunnelChannel *> closed;
    // The swap empties the shared list first, so a channel added during the walk waits for the
    // next pass and does not disturb the iteration.
    closed.swap(s.peerClosed());
    for (TunnelChannel *channel : closed) {
        auto *connection = static_cast<CVConnection *>(channel);
        // Keeps the connection alive to the end of this iteration: it is still used after its
        // entry has left m_live. One found in m_closing was already ended locally and is simply
        // freed here.
        std::unique_ptr<CBaseConnection> owned;
        auto closing = std::find_if(s.m_closing.begin(), s.m_closing.end(),
                                    [connection](const auto &c) { return c.get() == connection; });
        if (closing != s.m_closing.end()) {
            owned = std::move(*closing);
            s.m_closing.erase(closing);
        }
        if (connection->localState != TunnelChannel::Ended) {
            s.removeSelectFd(connection->localSocket());
            connection->sendCloseChunk();
            connection->localState = TunnelChannel::Ended;
            auto live = std::find_if(s.m_live.begin(), s.m_live.end(),
                                     [connection](const auto &c) { return c.get() == connection; });
            if (live != s.m_live.end()) {
                owned = std::move(*live);
                s.m_live.erase(live);
            }
            s.unmarkLocalClosed(connection);
            s.releaseChannel(connection->entry);
        }
    }
}

// A connection closed on this side is not freed but moved to m_closing, where it stays until the
// peer closes too or teardown clears it.
void SessionLoop::closeLocallyClosed()
{
    std::vector<TunnelChannel *> closed;
    closed.swap(s.locallyClosed());
    for (TunnelChannel *channel : closed) {
        auto *connection = static_cast<CVConnection *>(channel);
        auto live = std::find_if(s.m_live.begin(), s.m_live.end(),
                                 [connection](const auto &c) { return c.get() == connection; });
        // Only the pointer value has been compared so far, so an entry no longer in m_live is
        // skipped without being touched.
        if (live == s.m_live.end())
            continue;
        s.removeSelectFd(connection->localSocket());
        connection->sendCloseChunk();
        connection->localState = TunnelChannel::Ended;
        s.m_closing.push_back(std::move(*live));
        s.m_live.erase(live);
        // Takes whatever is still queued for the channel, now that its local side has ended.
        while (s.deliverChannelData(connection->entry, nullptr)) {
        }
    }
}

} // namespace farlink
