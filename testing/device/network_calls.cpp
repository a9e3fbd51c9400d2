#include "testing/device/device_calls.h"
#include "testing/device/fake_device.h"

#include <memory>

namespace fixture {

namespace {

// The address part of "127.0.0.2:PORT".
std::string hostOf(const QString &authority)
{
    return authority.section(u':', 0, 0).toStdString();
}

nlohmann::ordered_json wiredPort(const DeviceProfile &profile, int index)
{
    return {{"type", "ether"},        {"index", index},       {"carrier", index == 1 ? 1 : 0},
            {"speed", 1000},          {"duplex", "full"},     {"mtu", "1500"},
            {"ipv4_addr", index == 1 ? hostOf(profile.eth0Ip) : ""},
            {"ipv4_mask", "255.0.0.0"}, {"mac_addr", "02:00:00:00:00:0" + std::to_string(index)},
            {"dnsL", {"127.0.0.53"}}, {"rx_speed", 0},        {"tx_speed", 0}};
}

} // namespace

void registerNetworkCalls(FakeDevice &device)
{
    auto bondMode6 = std::make_shared<bool>(false);

    device.on("GET", QStringLiteral("network"), QStringLiteral("getNetworkConfig2"), [bondMode6](const DeviceCall &call) {
        const DeviceProfile &profile = call.state.profile();
        nlohmann::ordered_json config{{"eth0", wiredPort(profile, 1)}, {"eth1", wiredPort(profile, 2)}};
        if (*bondMode6)
            config["bond0"] = {{"type", "bond"}, {"index", 0}, {"carrier", 1}, {"ipv4_addr", hostOf(profile.eth0Ip)}};
        config["wlan0"] = {{"type", "wifi"}, {"carrier", profile.wlan0Ip.isEmpty() ? 0 : 1},
                           {"ipv4_addr", hostOf(profile.wlan0Ip)}, {"connection", "FakeNet"}};
        return HttpResponse::success(std::move(config));
    });
    device.on("GET", QStringLiteral("network"), QStringLiteral("enableBondMode6"), [bondMode6](const DeviceCall &) {
        *bondMode6 = true;
        return HttpResponse::success();
    });
    device.on("GET", QStringLiteral("network"), QStringLiteral("disableBondMode6"), [bondMode6](const DeviceCall &) {
        *bondMode6 = false;
        return HttpResponse::success();
    });
}

} // namespace fixture
