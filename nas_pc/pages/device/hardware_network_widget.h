#pragma once

#include "nas_core/notification/eventbus.h"

#include <QWidget>

class DeviceSdk;
class DiskRepository;
class QGridLayout;
class QHBoxLayout;
class QLabel;

// The second tab of the device manager: the hardware information, the state
// of each disk, and the wired and wireless interfaces with a copy link for
// each address. A network-mode switch reloads the interfaces.
class HardwareNetworkWidget : public QWidget
{
    Q_OBJECT

public:
    HardwareNetworkWidget(DeviceSdk &sdk, DiskRepository &disks, QWidget *parent = nullptr);

    QGridLayout *hardwareGrid() const { return m_hardwareGrid; }
    QGridLayout *diskGrid() const { return m_diskGrid; }
    QWidget *networkRow() const { return m_networkRow; }

private:
    void showHardware();
    void showDisks();
    void showNetworks();

    DeviceSdk &m_sdk;
    DiskRepository &m_disks;
    QLabel *m_hardwareTitle;
    QLabel *m_statusTitle;
    QLabel *m_networkTitle;
    QGridLayout *m_hardwareGrid;
    QGridLayout *m_diskGrid;
    QWidget *m_networkRow;
    EventSubscription m_networkModeSwitch;
};
