#pragma once
// The device's end of the tunnel on a real UDP socket: it takes the
// session that the portal hands over, answers route probes with pongs
// (straight or back through the relay), may announce itself on the local
// network, builds its transport on the route the client chose, and carries
// every channel to a TCP server on the device.
#include "farlink/platform/datagram_socket.h"
#include "testing/tunnel/device_peer.h"
#include "testing/tunnel/tcp_bridge_channel.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <json/value.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tunnel_testing {

struct UdpDeviceOptions
{
    // Where the device's UDP socket binds (any port).
    std::string address = "127.0.0.1";
    // The reply's "uroute": the device's relay server.
    std::string relayText;
    // The reply's "localipL" and "localdevL".
    std::vector<std::string> lanAddresses;
    std::vector<std::string> lanDevices;
    bool answerRelayPings = true;
    // Direct pings are answered from this session request on (1: always; 0: never).
    int directPingsFromRequest = 1;
    // Announce the device to the client's local port before the portal answers.
    bool announceLocal = false;
    // Bits per second of the device's service-wide limit.
    int32_t limitRate = 1 << 30;
    DestinationResolver resolveDestination;
};

class UdpDevicePeer
{
public:
    explicit UdpDevicePeer(UdpDeviceOptions options);
    ~UdpDevicePeer();
    UdpDevicePeer(const UdpDevicePeer &) = delete;
    UdpDevicePeer &operator=(const UdpDevicePeer &) = delete;

    bool start();
    void stop();

    // The portal hands the client's request over; the device's members of the reply.
    Json::Value answerSessionRequest(const Json::Value &request);

    void setDirectPingsFromRequest(int request) { m_directFrom = request; }
    // Drops every datagram and sends nothing.
    void setSilent(bool silent) { m_silent = silent; }
    // As when the device's NAT gives it a new mapping: from the next pass on
    // it speaks from a socket on another port, and what comes to the old one
    // is lost. False when no pass took it up in time.
    bool rebind(uint32_t timeoutMs);

    // The device's terminal number and its socket's address.
    uint16_t terminal() const { return m_terminal; }
    sockaddr_in address() const;
    uint32_t routesBuilt() const { return m_routesBuilt; }
    int routeKind() const { return m_routeKind; }
    // Channels with a TCP connection on the device at the end of the last pass.
    size_t connectedChannels() const { return m_connectedChannels; }
    uint64_t pongsSent() const { return m_pongsSent; }
    // Waits until the condition holds after one of the device's passes.
    bool waitFor(const std::function<bool()> &condition, uint32_t timeoutMs);

private:
    struct SessionParams
    {
        uint16_t magic = 0;
        uint16_t startSeq = 0;
        uint16_t clientTerminal = 0;
        int request = 0;
        // The client's address as the relay told it: the socket that probes
        // for this request and sends its route choice.
        sockaddr_in client{};
    };
    struct ChosenRoute
    {
        int kind = 0;
        sockaddr_in client{};
        sockaddr_in relay{};
        // The session of the request whose probes the choice ends, found by
        // the client's address: a later request (the client checking for a
        // better route) may reach the device before the choice's last copies,
        // and must not change the route's numbers.
        SessionParams session;
    };
    // The device's socket as the transport sees it: probes and route
    // choices are taken out and handled before it.
    class FilteringSocket final : public farlink::platform::DatagramSocket
    {
    public:
        explicit FilteringSocket(UdpDevicePeer &owner) : m_owner(owner) {}
        ssize_t sendTo(const void *data, size_t length, const sockaddr_in &to) override;
        ssize_t receiveFrom(void *buffer, size_t capacity, sockaddr_in &from) override;

    private:
        UdpDevicePeer &m_owner;
    };

    void run();
    void takeNewSocket();
    bool takeControl(uint8_t *datagram, size_t length, const sockaddr_in &from);
    // The latest request made from that address of the client's; null when
    // none was. Called with m_lock held.
    const SessionParams *sessionFrom(const sockaddr_in &client) const;
    void answerPing(uint8_t *datagram, size_t length, const sockaddr_in &from);
    void buildRoute(const ChosenRoute &route);
    int pollSockets(int timeoutMs);

    UdpDeviceOptions m_options;
    uint16_t m_terminal;
    int m_fd = -1;
    // Written under m_lock once the thread runs.
    sockaddr_in m_address{};
    FilteringSocket m_socket{*this};
    std::unique_ptr<farlink::CGlobalInfoCnt> m_global;
    std::unique_ptr<DevicePeer> m_endpoint;
    int m_endpointRequest = 0;
    bool m_routePending = false;
    ChosenRoute m_pendingRoute;

    mutable std::mutex m_lock;
    // Every session request the portal handed over, the latest last.
    std::vector<SessionParams> m_sessions;
    std::condition_variable m_passed;

    std::atomic<int> m_directFrom{1};
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_rebindWanted{false};
    std::atomic<uint32_t> m_routesBuilt{0};
    std::atomic<int> m_routeKind{0};
    std::atomic<size_t> m_connectedChannels{0};
    std::atomic<uint64_t> m_pongsSent{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace tunnel_testing
