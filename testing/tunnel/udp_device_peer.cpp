/*
 * Plays the device on a real UDP socket with a thread of its own. The portal side records each
 * session through answerSessionRequest(); the thread reads the socket through FilteringSocket,
 * which answers pings and notes the chosen route in takeControl() and leaves other datagrams to
 * the transport. run() then builds the endpoint for that route and passes it, with its channels
 * bridged to TCP sockets. m_lock guards the sessions, the pending route and the address shared
 * between threads, and waiters are woken after each turn of the loop.
 */
#include "testing/tunnel/udp_device_peer.h"

#include "testing/tunnel/idle_poll.h"

#include "farlink/config/wire_settings.h"
#include "farlink/platform/clock.h"
#include "farlink/platform/socket_api.h"
#include "farlink/transport/route_candidate.h"
#include "testing/tunnel/impaired_udp.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <json/json.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>

namespace tunnel_testing {

using namespace farlink;

namespace {

constexpr int kHead = wire::kRelayHeadSize;
// Both sizes include the relay head and the four-byte frame head, 29 bytes together: the frame's
// length field holds 12 in a ping (41 - 29) and 5 in a route-chosen frame (34 - 29).
constexpr size_t kPingSize = 41;
constexpr size_t kRouteChosenSize = 34;
// A short wait while a route is up, so that the transport timers in pass() also run when no socket
// has anything to report.
constexpr int kBusyPollMs = 2;

uint32_t get32be(const uint8_t *p)
{
    // The bytes are widened to unsigned before the shift; a first byte of 0x80 or more would
    // otherwise be shifted into the sign bit of an int.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint16_t get16be(const uint8_t *p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

std::string dotted(uint32_t networkOrder)
{
    char text[INET_ADDRSTRLEN] = {};
    platform::formatDottedAddress(networkOrder, text, sizeof text);
    return text;
}

} // namespace

ssize_t UdpDevicePeer::FilteringSocket::sendTo(const void *data, size_t length, const sockaddr_in &to)
{
    // Reports the full length, so the transport takes the datagram as sent although nothing
    // leaves.
    if (m_owner.m_silent)
        return static_cast<ssize_t>(length);
    return platform::sendDatagram(m_owner.m_fd, data, length, to);
}

// Loops until there is a datagram for the transport or nothing more to read, so control frames do
// not end a receive burst early. While silent, it still empties the socket but drops what it
// reads.
ssize_t UdpDevicePeer::FilteringSocket::receiveFrom(void *buffer, size_t capacity, sockaddr_in &from)
{
    for (;;) {
        const ssize_t length = platform::receiveDatagram(m_owner.m_fd, buffer, capacity, from);
        if (length <= 0)
            return length;
        if (m_owner.m_silent)
            continue;
        // A length beyond the capacity is not inspected, because takeControl() relies on that many
        // bytes being in the buffer.
        if (static_cast<size_t>(length) <= capacity
            && m_owner.takeControl(static_cast<uint8_t *>(buffer), static_cast<size_t>(length), from))
            continue;
        return length;
    }
}

UdpDevicePeer::UdpDevicePeer(UdpDeviceOptions options)
    : m_options(std::move(options))
    , m_terminal(static_cast<uint16_t>(std::random_device()() % 60000 + 1))
    , m_global(makeEndpointGlobal(m_options.limitRate))
    , m_directFrom(m_options.directPingsFromRequest)
{
}

UdpDevicePeer::~UdpDevicePeer()
{
    stop();
}

bool UdpDevicePeer::start()
{
    m_fd = openUdpSocket(platform::parseDottedAddress(m_options.address.c_str()), 0);
    if (m_fd < 0)
        return false;
    // Port 0 let the system choose, so the real port is read back. The thread does not run yet, so
    // no lock is taken.
    m_address = platform::makeAddress(platform::parseDottedAddress(m_options.address.c_str()),
                                      htons(platform::boundPort(m_fd)));
    m_thread = std::thread([this] { run(); });
    return true;
}

// The thread is joined before the endpoint and the socket go, as it uses both. A second call, such
// as the destructor's after an explicit stop, finds nothing left to release.
void UdpDevicePeer::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_endpoint.reset();
    if (m_fd >= 0)
        platform::closeSocket(m_fd);
    m_fd = -1;
}

sockaddr_in UdpDevicePeer::address() const
{
    std::lock_guard lock(m_lock);
    return m_address;
}

// Only asks for the change: the loop's thread swaps the socket between passes, so no pass is using
// the descriptor that gets closed. After a timeout the request stays set and may still be carried
// out.
bool UdpDevicePeer::rebind(uint32_t timeoutMs)
{
    m_rebindWanted = true;
    return waitFor([this] { return !m_rebindWanted; }, timeoutMs);
}

void UdpDevicePeer::takeNewSocket()
{
    const uint32_t host = platform::parseDottedAddress(m_options.address.c_str());
    // The new socket is opened while the old one is still bound, so the two ports differ. If that
    // fails, the old socket stays in use and the next turn tries again.
    const int fd = openUdpSocket(host, 0);
    if (fd < 0)
        return;
    platform::closeSocket(m_fd);
    // FilteringSocket looks up m_fd on each call, so a running endpoint carries on over the new
    // socket without a new route.
    m_fd = fd;
    std::lock_guard lock(m_lock);
    m_address = platform::makeAddress(host, htons(platform::boundPort(m_fd)));
    // Cleared after the address and under the same lock, so a waiter that sees the request done
    // also finds the new address.
    m_rebindWanted = false;
}

Json::Value UdpDevicePeer::answerSessionRequest(const Json::Value &request)
{
    SessionParams params;
    params.magic = static_cast<uint16_t>(request["TunMagic"].asUInt());
    params.startSeq = static_cast<uint16_t>(request["StartSeq"].asUInt());
    params.clientTerminal = static_cast<uint16_t>(request["Term_ID"].asUInt());
    params.client = platform::makeAddress(platform::parseDottedAddress(request["nat_ip"].asString().c_str()),
                                          htons(static_cast<uint16_t>(request["nat_port"].asUInt())));
    {
        // Sessions are numbered from 1 in order of request. The lock covers just this block, since
        // address() below takes it again.
        std::lock_guard lock(m_lock);
        params.request = static_cast<int>(m_sessions.size()) + 1;
        m_sessions.push_back(params);
    }
    if (m_options.announceLocal && !m_silent) {
        // The client drains its socket right after the portal's answer: this is already there.
        std::string datagram(kHead + 8, '\0');
        datagram[0] = static_cast<char>(wire::kRelayTypeFromEndpoint);
        datagram[kHead] = static_cast<char>(wire::kFrameMark);
        datagram[kHead + 1] = static_cast<char>(wire::kFramePing);
        // The magic fills the low half of a four-byte big-endian field; the two bytes before it
        // stay 0.
        datagram[kHead + 6] = static_cast<char>(params.magic >> 8);
        datagram[kHead + 7] = static_cast<char>(params.magic);
        const std::string message = R"({"type":"LOCAL_PROBE"})";
        // The length counts the four magic bytes and the text: 22 + 4 = 26. That fits the low
        // byte, and the high byte stays 0.
        datagram[kHead + 3] = static_cast<char>(message.size() + 4);
        datagram += message;
        const sockaddr_in client = platform::makeAddress(htonl(INADDR_LOOPBACK),
                                                         htons(static_cast<uint16_t>(request["local_port"].asUInt())));
        platform::sendDatagram(m_fd, datagram.data(), datagram.size(), client);
    }
    Json::Value reply(Json::objectValue);
    const sockaddr_in own = address();
    reply["nat_ip"] = dotted(own.sin_addr.s_addr);
    reply["nat_port"] = ntohs(own.sin_port);
    reply["local_port"] = ntohs(own.sin_port);
    reply["Term_ID"] = m_terminal;
    reply["uroute"] = m_options.relayText;
    Json::Value addresses(Json::arrayValue);
    Json::Value devices(Json::arrayValue);
    for (const std::string &address : m_options.lanAddresses)
        addresses.append(address);
    for (const std::string &device : m_options.lanDevices)
        devices.append(device);
    reply["localipL"] = addresses;
    reply["localdevL"] = devices;
    return reply;
}

// Returns true when the datagram has been dealt with here and false when it belongs to the
// transport. A route is only noted, not built: this can run inside the endpoint's own pass, and
// building a route destroys that endpoint.
bool UdpDevicePeer::takeControl(uint8_t *datagram, size_t length, const sockaddr_in &from)
{
    if (length < 33 || datagram[kHead] != wire::kFrameMark)
        return false;
    const uint8_t type = datagram[kHead + 1];
    if (type == wire::kFramePing && length == kPingSize && get16be(datagram + kHead + 2) == 12) {
        answerPing(datagram, length, from);
        return true;
    }
    if (type != wire::kFrameRouteChosen || length != kRouteChosenSize || get16be(datagram + kHead + 2) != 5)
        return false;
    ChosenRoute route;
    route.kind = datagram[33];
    // In a forwarded datagram the sender is the relay, and bytes 1 to 6 of its head hold the
    // client's address and port, already in network byte order.
    if (datagram[0] == wire::kRelayTypeForwarded) {
        route.relay = from;
        route.client = platform::makeAddress(0, 0);
        std::memcpy(&route.client.sin_addr.s_addr, datagram + 1, 4);
        std::memcpy(&route.client.sin_port, datagram + 5, 2);
    } else {
        route.client = from;
    }
    std::lock_guard lock(m_lock);
    const SessionParams *session = sessionFrom(route.client);
    // A frame from an unknown client or with another session's magic is swallowed without effect.
    if (!session || get32be(datagram + kHead + 4) != session->magic)
        return true;
    // Copied while the lock is held: the pointer leads into m_sessions, which a new session
    // request may reallocate.
    route.session = *session;
    m_pendingRoute = route;
    m_routePending = true;
    return true;
}

// Call with m_lock held. The search runs from the newest entry, so if sessions 1 and 3 came from
// the same address and port, 3 is found.
const UdpDevicePeer::SessionParams *UdpDevicePeer::sessionFrom(const sockaddr_in &client) const
{
    const auto latest = std::find_if(m_sessions.rbegin(), m_sessions.rend(), [&client](const SessionParams &session) {
        return session.client.sin_addr.s_addr == client.sin_addr.s_addr && session.client.sin_port == client.sin_port;
    });
    return latest == m_sessions.rend() ? nullptr : &*latest;
}

void UdpDevicePeer::answerPing(uint8_t *datagram, size_t length, const sockaddr_in &from)
{
    const bool viaRelay = datagram[0] == wire::kRelayTypeForwarded;
    int request;
    {
        std::lock_guard lock(m_lock);
        request = m_sessions.empty() ? 0 : m_sessions.back().request;
    }
    const int directFrom = m_directFrom;
    // Direct pings are judged by the latest session's number, not by their sender: with directFrom
    // at 2 they go unanswered until the second request, and with no session the number is 0.
    if (viaRelay ? !m_options.answerRelayPings : (directFrom <= 0 || request < directFrom))
        return;
    datagram[kHead + 1] = wire::kFramePong;
    if (viaRelay) {
        // Back through the relay to the source it filled in.
        datagram[0] = wire::kRelayTypeFromEndpoint;
        // The six bytes of source address and port move to the destination field, and the source
        // is cleared. The rest of the ping goes back unchanged.
        std::memcpy(datagram + 13, datagram + 1, 6);
        std::memset(datagram + 1, 0, 6);
    }
    platform::sendDatagram(m_fd, datagram, length, from);
    ++m_pongsSent;
}

void UdpDevicePeer::buildRoute(const ChosenRoute &route)
{
    const SessionParams &params = route.session;
    // The route-chosen frame comes three times per session; a new session may
    // draw the same start sequence, so the session's request number tells them apart.
    if (m_endpoint && m_endpointRequest == params.request && m_routeKind == route.kind)
        return;
    // The old endpoint goes first, since the new one uses the same socket object.
    m_endpoint.reset();
    DestinationResolver resolve = m_options.resolveDestination;
    auto endpoint = std::make_unique<DevicePeer>(*m_global, [resolve](CBaseSession &session) {
        return std::make_unique<TcpBridgeChannel>(session, resolve);
    });
    endpoint->tunMagic = params.magic;
    endpoint->startSeq = params.startSeq;
    endpoint->peerTerminal = params.clientTerminal;
    endpoint->ownTerminal = m_terminal;
    RouteCandidate candidate;
    // Any kind but the relay runs as a direct route, while m_routeKind keeps the kind as received
    // so that repeated frames compare equal.
    candidate.kind = route.kind == wire::kRouteRelay ? wire::kRouteRelay : wire::kRouteNatDirect;
    candidate.chosen = 1;
    candidate.datagramSocket = &m_socket;
    candidate.address = route.client.sin_addr.s_addr;
    candidate.port = route.client.sin_port;
    candidate.pongSource = route.client;
    if (route.kind == wire::kRouteRelay) {
        endpoint->relayHost = dotted(route.relay.sin_addr.s_addr);
        endpoint->relayPort = ntohs(route.relay.sin_port);
        endpoint->destinationHost = endpoint->relayHost;
        endpoint->destinationPort = endpoint->relayPort;
    }
    endpoint->start(candidate);
    m_endpoint = std::move(endpoint);
    m_endpointRequest = params.request;
    m_routeKind = route.kind;
    // Raised after the kind is stored, because waiters look at both.
    ++m_routesBuilt;
}

int UdpDevicePeer::pollSockets(int timeoutMs)
{
    // The UDP socket takes slot 0, so the bridge for polled[i] is bridges[i - 1]. It is only
    // waited on here; pass() or the drain loop in run() reads it.
    std::vector<pollfd> polled{{m_fd, POLLIN, 0}};
    std::vector<TcpBridgeChannel *> bridges;
    if (m_endpoint) {
        for (const auto &channel : m_endpoint->channels) {
            auto *bridge = static_cast<TcpBridgeChannel *>(channel.get());
            const short events = static_cast<short>((bridge->wantsRead() ? POLLIN : 0) | (bridge->wantsWrite() ? POLLOUT : 0));
            if (events) {
                polled.push_back({bridge->socket(), events, 0});
                bridges.push_back(bridge);
            }
        }
    }
    const int ready = ::poll(polled.data(), polled.size(), timeoutMs);
    for (size_t i = 1; ready > 0 && i < polled.size(); ++i) {
        TcpBridgeChannel *bridge = bridges[i - 1];
        // poll() reports errors and hang-ups even when they were not asked for, so wantsWrite() is
        // checked again to leave out bridges that wait only to read. For a writing bridge they
        // count as writable, and the waiting data is then delivered until none is taken.
        if ((polled[i].revents & (POLLOUT | POLLERR | POLLHUP)) && bridge->wantsWrite() && bridge->entry) {
            bridge->localWritable = 1;
            while (m_endpoint->deliverChannelData(bridge->entry, nullptr)) {
            }
        }
    }
    return ready;
}

void UdpDevicePeer::run()
{
    uint8_t scratch[wire::kLargestDatagram];
    while (!m_stop) {
        if (m_rebindWanted)
            takeNewSocket();
        // A route torn down (stalled) reads nothing more: the socket is still
        // read, so that the client's next session is answered.
        const bool routeUp = m_endpoint && m_endpoint->m_status == CBaseSession::RouteUp;
        pollSockets(routeUp ? kBusyPollMs : kIdlePollMs);
        if (routeUp) {
            m_endpoint->pass(platform::tickNow());
        } else {
            sockaddr_in from{};
            // The reading itself does the work, as receiveFrom() handles pings and route choices;
            // whatever it returns has no endpoint to go to and is dropped.
            while (m_socket.receiveFrom(scratch, sizeof scratch, from) > 0) {
            }
        }
        bool pending;
        ChosenRoute route;
        {
            std::lock_guard lock(m_lock);
            pending = m_routePending;
            route = m_pendingRoute;
            m_routePending = false;
        }
        // Built outside the lock and after the pass has ended, so that the endpoint is not
        // replaced while it is running.
        if (pending)
            buildRoute(route);
        size_t connected = 0;
        if (m_endpoint)
            for (const auto &channel : m_endpoint->channels)
                connected += static_cast<TcpBridgeChannel *>(channel.get())->connected() ? 1 : 0;
        m_connectedChannels = connected;
        // Sent every turn without holding the lock; a waiter that misses one is woken by the next.
        m_passed.notify_all();
    }
}

// The condition runs with m_lock held, so it should not call address() or anything else that takes
// the lock.
bool UdpDevicePeer::waitFor(const std::function<bool()> &condition, uint32_t timeoutMs)
{
    std::unique_lock lock(m_lock);
    return m_passed.wait_for(lock, std::chrono::milliseconds(timeoutMs), condition);
}

} // namespace tunnel_testing
