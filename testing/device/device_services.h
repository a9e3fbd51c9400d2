#pragma once

// The device's services beside its files: network interfaces, the Samba
// service, the chat robot's saved messages and the partner membership. Tests
// and the demo set them; the calls read and change them.
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace fixture {

// One network interface as the device reports it.
struct NetworkInterface
{
    bool carrier = true;
    qint64 speed = 1000; // Mb/s
    QString duplex = QStringLiteral("full");
    QString mtu = QStringLiteral("1500");
    QString mask = QStringLiteral("255.0.0.0");
    QStringList dns{QStringLiteral("127.0.0.53")};
    qint64 rxSpeed = 0; // bits per second
    qint64 txSpeed = 0;
    // Empty: the interface has no address; "" for a wired port falls back to none.
    QString address;
};

struct DeviceNetwork
{
    bool bondMode6 = false;
    // Ports 1 and 2; the first gets the wired address when it has none of its own.
    NetworkInterface eth0;
    NetworkInterface eth1{.carrier = false};
    NetworkInterface wlan0{.speed = -1, .duplex = {}};
    QString wifiName = QStringLiteral("FakeNet");
    bool wifiConnected = true; // false: the Wi-Fi interface has no address
};

struct DeviceSamba
{
    bool serviceStarted = true;
    QMap<QString, QString> passwords; // user name -> Samba password
};

struct DeviceMembership
{
    bool isVip = false;
    QString vipExpireTime; // ISO-8601, empty when none
    bool withInfo = true;  // false: the reply's data holds no "info"
};

struct DeviceServices
{
    DeviceNetwork network;
    DeviceSamba samba;
    DeviceMembership membership;
    // The chat robot's messages, newest first, as "doveri/getList" lists them.
    nlohmann::ordered_json robotMessages = nlohmann::ordered_json::array();
};

} // namespace fixture
