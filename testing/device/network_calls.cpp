/*
 * Answers the network configuration call from the device's stored network state and switches port
 * bonding on and off. The configuration is built anew for each request, so a bonding switch shows
 * in the next answer without any further step. One helper shapes the record of every port, and the
 * handler decides which address goes into it. Ordered JSON is used so that keys keep the order in
 * which they are added.
 */
#include "testing/device/device_calls.h"
#include "testing/device/fake_device.h"

namespace fixture {

namespace {

// The address part of "127.0.0.2:PORT".
std::string hostOf(const QString &authority)
{
    return authority.section(u':', 0, 0).toStdString();
}

// Starting from an explicit array makes a port without servers answer with [] and not null.
nlohmann::ordered_json dnsList(const QStringList &servers)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString &server : servers)
        list.push_back(server.toStdString());
    return list;
}

// A negative index means the port has none: the "index" key is left out and the hardware address
// ends in 9. Index 2 gives an address ending in 02. The index has to stay a single digit, because
// it fills the second half of the last pair.
nlohmann::ordered_json interfaceRecord(const NetworkInterface &port, const char *type, int index,
                                       const std::string &address)
{
    nlohmann::ordered_json record{{"type", type}};
    if (index >= 0)
        record["index"] = index;
    record.update({{"carrier", port.carrier ? 1 : 0}, {"speed", port.speed},      {"duplex", port.duplex.toStdString()},
                   {"mtu", port.mtu.toStdString()},  {"ipv4_addr", address}, {"ipv4_mask", port.mask.toStdString()},
                   {"mac_addr", "02:00:00:00:00:0" + std::to_string(index < 0 ? 9 : index)},
                   {"dnsL", dnsList(port.dns)},      {"rx_speed", port.rxSpeed}, {"tx_speed", port.txSpeed}});
    return record;
}

// A port's own address, else the listening one for the first port.
std::string addressOf(const NetworkInterface &port, const QString &fallback)
{
    return port.address.isEmpty() ? hostOf(fallback) : port.address.toStdString();
}

} // namespace

void registerNetworkCalls(FakeDevice &device)
{
    DeviceNetwork &network = device.services().network;

    device.on("GET", QStringLiteral("network"), QStringLiteral("getNetworkConfig2"), [&network](const DeviceCall &call) {
        const DeviceProfile &profile = call.state.profile();
        // Bonded, the ports lose their addresses to the bond.
        const std::string wired = addressOf(network.eth0, profile.eth0Ip);
        nlohmann::ordered_json config{
            {"eth0", interfaceRecord(network.eth0, "ether", 1, network.bondMode6 ? std::string() : wired)},
            {"eth1", interfaceRecord(network.eth1, "ether", 2,
                                     network.bondMode6 ? std::string() : network.eth1.address.toStdString())}};
        // The bond takes over the first port's settings and the address that port would have had,
        // under index 0.
        if (network.bondMode6)
            config["bond0"] = interfaceRecord(network.eth0, "bond", 0, wired);
        // The fallback address applies only while connected; without a connection the record stays
        // in the answer with an empty address.
        nlohmann::ordered_json wifi = interfaceRecord(network.wlan0, "wifi", -1,
                                                      network.wifiConnected ? addressOf(network.wlan0, profile.wlan0Ip)
                                                                            : std::string());
        wifi["name"] = network.wifiName.toStdString();
        wifi["connection"] = network.wifiName.toStdString();
        config["wlan0"] = std::move(wifi);
        return HttpResponse::success(std::move(config));
    });
    device.on("GET", QStringLiteral("network"), QStringLiteral("enableBondMode6"), [&network](const DeviceCall &) {
        network.bondMode6 = true;
        return HttpResponse::success();
    });
    device.on("GET", QStringLiteral("network"), QStringLiteral("disableBondMode6"), [&network](const DeviceCall &) {
        network.bondMode6 = false;
        return HttpResponse::success();
    });
}

} // namespace fixture
