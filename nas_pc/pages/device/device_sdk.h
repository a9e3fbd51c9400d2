#pragma once

#include "nas_core/observable/observable.h"
#include "nas_sdk/api/device_discovery.h"
#include "nas_sdk/struct/misc.h"
#include "nas_sdk/struct/network_config.h"

#include <QList>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <optional>

class Locator;
class UserRepository;

// The controller of the device manager: what the device reports about itself
// (status, load, network interfaces, hardware, light, fan and disk sleep), the
// model flags derived from its model text, the three unit settings, and
// restart and shut-down. Loads run only when a view asks; failed loads keep
// the values shown before (the hardware list excepted).
class DeviceSdk : public QObject
{
    Q_OBJECT

public:
    // Disk-sleep minutes the device knows besides 30, 60 and 120.
    static constexpr int kNeverSleep = -1;
    static constexpr int kAutoSleep = 0;

    // Registers a disk repository in `locator` (an earlier one stays in use).
    DeviceSdk(UserRepository &userRepository, Locator &locator, QObject *parent = nullptr);
    ~DeviceSdk() override;

    // Registers a fresh controller over the SDK's session state in `locator`
    // and runs its onInit when it is the one kept; returns the one in use
    // (nullptr before the SDK has started).
    static DeviceSdk *put(Locator &locator);

    // Loads the device's member list and the system status (not awaited).
    void onInit();

    QCoro::Task<> getSystemStatus();
    QCoro::Task<> getPerformanceParameters();
    QCoro::Task<> getNetworkInfoInfo();
    QCoro::Task<> getHardwareInfo();
    QCoro::Task<> getUnitStatus();

    // `minutes`: 30, 60, 120, kNeverSleep or kAutoSleep. A refusal is toasted.
    QCoro::Task<> changedDiskSleep(int minutes);
    // Switch to the other state of the stored unit status (on when unknown).
    QCoro::Task<> changedFanAuto();
    QCoro::Task<> changedLight();

    // Power off and restart: true when the device accepted. Either way the
    // result is toasted; after an accepted power-off the music stops and the
    // session ends (not awaited). A refused call leaves the session alone.
    QCoro::Task<bool> shutdown();
    QCoro::Task<bool> restart();

    UserRepository &userRepository() const { return m_userRepository; }

    Observable<std::optional<SdkSystemStatus>> systemStatus;
    Observable<SdkPerformanceParameters> performanceParameters;
    Observable<SdkDevInfoList> devInfo;
    Observable<QList<SdkNetworkWlan0>> wiredNetworks;
    Observable<std::optional<SdkNetworkWlan0>> wirelessNetwork;
    Observable<bool> loading{false};
    Observable<bool> isK7Model{false};
    Observable<bool> isOrvin1Model{false};
    Observable<bool> isOrvin1ProModel{false};
    Observable<SdkHardwareInfo> hardwareInfo;

private:
    QCoro::Task<> setUnitStatus(std::optional<qint64> light, std::optional<qint64> fanAuto,
                                std::optional<qint64> diskSleep);

    UserRepository &m_userRepository;
};
