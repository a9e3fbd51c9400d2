#pragma once

// The device's network interfaces.
#include "nas_sdk/struct/object.h"

#include <QStringList>

// One interface.
class SdkNetworkWlan0 : public SdkObject
{
public:
    using SdkObject::SdkObject;
    static SdkNetworkWlan0 fromJson(const Json &map) { return SdkNetworkWlan0(map); }

    QString type() const { return getString("type"); } // "bond" for the bonded interface
    qint64 index() const { return getInt("index"); }   // port number after the name; -1 for none
    qint64 carrier() const { return getInt("carrier"); } // 1 when the link is up
    qint64 speed() const { return getInt("speed"); }   // Mb/s
    QString duplex() const { return getString("duplex"); }
    QString mtu() const { return getString("mtu"); }
    QString ipv4_addr() const { return getString("ipv4_addr"); }
    QString ipv4_mask() const { return getString("ipv4_mask"); }
    QString mac_addr() const { return getString("mac_addr"); }
    QString connection() const { return getString("connection"); } // the Wi-Fi name
    QStringList dnsL() const;
    qint64 rxSpeed() const { return getInt("rx_speed"); } // bytes per second
    qint64 txSpeed() const { return getInt("tx_speed"); }
};

class SdkNetworkConfig2 : public SdkObject
{
public:
    using SdkObject::SdkObject;

    SdkNetworkWlan0 eth0() const { return SdkNetworkWlan0(getMap("eth0")); }
    SdkNetworkWlan0 eth1() const { return SdkNetworkWlan0(getMap("eth1")); }
    SdkNetworkWlan0 bond0() const { return SdkNetworkWlan0(getMap("bond0")); }
    SdkNetworkWlan0 wlan0() const { return SdkNetworkWlan0(getMap("wlan0")); }
};
