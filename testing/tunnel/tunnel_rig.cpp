/*
 * Builds the loopback surroundings of the tunnel service and offers the waiting and reporting
 * helpers that tests need. The constructor starts relay, web server, device and portal in an order
 * where each gets the ports of those before it, then writes the ini file that points the service
 * at the portal. start() launches the service itself, whose session requests travel from the
 * portal to the device. The destructor takes things down in the opposite direction, from the
 * service to the device.
 */
#include "testing/tunnel/tunnel_rig.h"

#include "farlink/platform/socket_api.h"
#include "farlink/service/tun_service.h"
#include "testing/tunnel/device_web.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <json/json.h>
#include <random>
#include <sstream>
#include <thread>

namespace tunnel_testing {

// Gives a null value when the export reports failure. jsoncpp's stream operator throws if the text
// is not valid JSON.
Json::Value serviceReport()
{
    std::vector<char> buffer(262144);
    Json::Value value;
    if (GetTunInfosSized(buffer.data(), static_cast<uint32_t>(buffer.size())))
        std::istringstream(buffer.data()) >> value;
    return value;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The condition is tested before the deadline each time round, so it is tried at least once even
// with 0 seconds, and once more after the last sleep.
bool waitUntil(const std::function<bool()> &condition, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string uniqueLoopback()
{
    std::random_device random;
    return "127." + std::to_string(1 + random() % 250) + "." + std::to_string(random() % 256) + "."
           + std::to_string(2 + random() % 250);
}

TunnelRig::TunnelRig(const RigOptions &options)
    : deviceWeb(deviceWebHandler(kRigSerial))
    , portal([this](const Json::Value &request) {
        if (onSessionRequest)
            onSessionRequest(request);
        return device->answerSessionRequest(request);
    })
{
    UdpDeviceOptions deviceOptions;
    const bool relayUp = relay.start();
    const bool webUp = deviceWeb.start("127.0.0.1", 0);
    deviceOptions.relayText = relay.text();
    // A value of 0 turns off answers to direct pings altogether.
    deviceOptions.directPingsFromRequest = options.answerDirect ? options.directPingsFromRequest : 0;
    deviceOptions.announceLocal = options.announceLocal;
    deviceOptions.lanAddresses = options.lanAddresses;
    // One interface name per address keeps the two lists of the device's answer the same length.
    deviceOptions.lanDevices.assign(options.lanAddresses.size(), "eth0");
    const uint16_t webPort = deviceWeb.port();
    deviceOptions.resolveDestination = [webPort](const std::string &destination, sockaddr_in &target) {
        if (destination != "tcp://127.0.0.1:80")
            return false;
        target = farlink::platform::makeAddress(htonl(INADDR_LOOPBACK), htons(webPort));
        return true;
    };
    device = std::make_unique<UdpDevicePeer>(deviceOptions);
    const bool deviceUp = device->start();
    // The portal's handler dereferences device, so the portal starts only after the device has
    // been created.
    const bool portalUp = portal.start("127.0.0.1");
    ini = writeIni("127.0.0.1", portal.port());
    // A failed start does not stop the construction; callers have to check ready() before using
    // the rig.
    m_ready = relayUp && webUp && deviceUp && portalUp;
}

TunnelRig::~TunnelRig()
{
    StopTunService();
    // The portal goes before the device because its handler calls into the device.
    portal.stop();
    device->stop();
}

std::string TunnelRig::writeIni(const std::string &portalHost, uint16_t portalPort)
{
    const char *home = std::getenv("HOME");
    const std::string path = std::string(home ? home : "/tmp") + "/farlink-rig.ini";
    // The path is fixed, so a later call overwrites the file. The temporary stream closes at the
    // end of the statement, before the path is returned.
    std::ofstream(path) << "[Public]\nPortal_Domain=" << portalHost << "\nPortal_Domain_Port=" << portalPort
                        << "\nListenPort=0\nLimitRate=800M\n";
    return path;
}

int32_t TunnelRig::start(const std::string &extraMembers)
{
    // extraMembers is appended as it stands, so it has to begin with a comma and be valid JSON
    // members.
    const std::string json = std::string(R"({"nas_sn":")") + kRigSerial + R"(","uroute":")" + relay.text() + "\""
                             + extraMembers + "}";
    return StartTunService(json.c_str(), ini.c_str());
}

// The two waits follow one another: the default timeout of 10 seconds can stretch to about 15, as
// the service gets 5 more to report the route.
bool TunnelRig::waitForRoute(int kind, uint32_t routes, uint32_t timeoutMs)
{
    return device->waitFor([&] { return device->routesBuilt() >= routes && device->routeKind() == kind; }, timeoutMs)
           && waitUntil([] { return serviceReport()["VTun"].isMember("ConnType"); }, 5);
}

ForgedSession TunnelRig::pathView(const Json::Value &request) const
{
    ForgedSession session;
    session.magic = static_cast<uint16_t>(request["TunMagic"].asUInt());
    session.clientTerminal = static_cast<uint16_t>(request["Term_ID"].asUInt());
    session.deviceTerminal = device->terminal();
    session.client = farlink::platform::makeAddress(htonl(INADDR_LOOPBACK),
                                                    htons(static_cast<uint16_t>(request["local_port"].asUInt())));
    session.device = device->address();
    return session;
}

} // namespace tunnel_testing
