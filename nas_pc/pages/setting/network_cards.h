#pragma once

#include "nas_sdk/struct/network_config.h"

#include <QWidget>

class NetworkSdk;
class QVBoxLayout;

// One row of a card: the label in medium weight, the value in light weight.
QString itemText(const QString &label, const QString &value);

// The status text of a wired port: "1000Mb/S，Full duplex，MTU1500", or "--" without link.
QString networkStatusText(const SdkNetworkWlan0 &port);
// A wired card's title: "Bond6" for the bond, else the port with its number.
QString wiredCardTitle(const SdkNetworkWlan0 &port);

// The wired cards, one per interface of the controller, rebuilt when the list changes.
class WiredNetworkListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WiredNetworkListWidget(NetworkSdk &sdk, QWidget *parent = nullptr);

private:
    void rebuild();

    NetworkSdk &m_sdk;
    QVBoxLayout *m_column;
};

// The Wi-Fi card with its heading, shown while the controller has a Wi-Fi record.
QWidget *newWifiSection(const SdkNetworkWlan0 &wifi, QWidget *parent = nullptr);
