#pragma once

#include "nas_core/observable/observable.h"
#include "nas_sdk/struct/network_config.h"

#include <QList>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class UserRepository;

// The network settings tab's controller: the device's interfaces, refreshed
// by a 2 s poll loop while the tab is shown, and the switch between normal
// and Bond6 mode of the dual-port model.
class NetworkSdk : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kDualPortModel = "Orvin 1 PRO";

    explicit NetworkSdk(UserRepository &users, QObject *parent = nullptr);
    ~NetworkSdk() override;

    Observable<QList<SdkNetworkWlan0>> interfaceList;
    // Once shown, the Wi-Fi section keeps its last data.
    Observable<std::optional<SdkNetworkWlan0>> wifiInfo;
    Observable<bool> orderNormal{true}; // false: Bond6
    Observable<bool> isLoading{true};

    bool isDualPort() const;
    bool isStopped() const { return m_isStopped; }
    bool isRequesting() const { return m_isRequesting; }

    // Starts the first load and follows the server status.
    void onInit();
    QCoro::Task<> load();
    QCoro::Task<> loadData();

    void startPolling();
    void stopTimer();
    void reset();

    // Switches the device to the mode orderNormal holds; a refused switch keeps
    // the cards and the mode as they were, and the polling goes on.
    QCoro::Task<> switchNetworkMode();

private:
    void resetTimer();
    void onServerStatus();

    UserRepository &m_users;
    std::unique_ptr<QObject> m_pollTimer; // cancelled by deleting it
    bool m_isStopped = false;
    bool m_isRequesting = false;
    // A failed refresh has been toasted; cleared by the next answer.
    bool m_failureShown = false;
    QMetaObject::Connection m_serverSubscription;
};
