#pragma once
// The world around the tunnel service on loopback: the relay with its
// impairment step, the portal, the device's end and its web server, wired
// together; the service itself is started through its exports.
#include "testing/tunnel/fake_portal.h"
#include "testing/tunnel/fake_relay.h"
#include "testing/tunnel/frame_forger.h"
#include "testing/tunnel/mini_http_server.h"
#include "testing/tunnel/udp_device_peer.h"

#include <chrono>
#include <functional>
#include <json/value.h>
#include <memory>
#include <string>
#include <vector>

namespace tunnel_testing {

inline constexpr const char *kRigSerial = "FL-E2E-0042";

struct RigOptions
{
    // The device answers NAT-direct probes (else only relayed ones).
    bool answerDirect = false;
    // ... from this session request on.
    int directPingsFromRequest = 1;
    bool announceLocal = false;
    // The device's LAN addresses as the portal reports them.
    std::vector<std::string> lanAddresses;
};

class TunnelRig
{
public:
    explicit TunnelRig(const RigOptions &options);
    // Stops the service first.
    ~TunnelRig();

    // Every fixture is up.
    bool ready() const { return m_ready; }
    // An ini file for the service: this portal, any listen port, a high rate limit.
    static std::string writeIni(const std::string &portalHost, uint16_t portalPort);
    // StartTunService with the serial, the relay and `extraMembers` (",\"k\":\"v\"").
    int32_t start(const std::string &extraMembers = "");
    // Until the device has built `routes` routes, the latest of `kind`, and the service reports it.
    bool waitForRoute(int kind, uint32_t routes = 1, uint32_t timeoutMs = 10000);
    // What the path shows of the session that `request` makes.
    ForgedSession pathView(const Json::Value &request) const;

    // Called with each session request as the portal takes it, before the
    // device answers: what the path learns of a session as it is made.
    std::function<void(const Json::Value &request)> onSessionRequest;

    FakeRelay relay;
    MiniHttpServer deviceWeb;
    std::unique_ptr<UdpDevicePeer> device;
    FakePortal portal;
    std::string ini;

private:
    bool m_ready = false;
};

// The service's status report, parsed.
Json::Value serviceReport();
// Real seconds since `start`.
double secondsSince(std::chrono::steady_clock::time_point start);
// Polls every 10 ms until the condition holds; false when the time ran out.
bool waitUntil(const std::function<bool()> &condition, double seconds);
// A loopback address of its own (127.x.y.z) for servers on fixed ports.
std::string uniqueLoopback();

} // namespace tunnel_testing
