#pragma once

// The fake device and portal on loopback and the SDK started against them, once
// per test program, on virtual time: the network manager (over a scripted
// connectivity service), the server-manager worker and the session state.
#include "nas_sdk/network/connectivity_service.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/virtual_clock.h"
#include "runtime_test_support.h"
#include "testing/http/fixture_clock.h"
#include "testing/portal/fake_nas.h"

#include <QUrl>
#include <qcoro/qcorotask.h>

#include <stdexcept>

inline const QString ownerPhone = QStringLiteral("13900000001");
inline const QString ownerPassword = QStringLiteral("secret-pass");

// Points the SDK at this fake's portal and has it trust the fake's authority.
// Each fake writes a file of its own name, as the SDK reads a trusted file
// once per name and thread. Throws when the file cannot be written.
void pointSdkAt(const fixture::FakeNas &nas);

// Runs the event loop until the main thread's front holds this result.
bool waitForFrontStatus(const QUrl &uri, ServerConnectivity connectivity,
                        ServerDisconnectType disconnectType = ServerDisconnectType::none);

// The task store as a first start finds it: no account, transfer or address
// of an earlier test.
void clearTaskStore();

// Clears the task store of the user an earlier test left signed in and waits
// until the main thread's front has heard it: no request goes to that user's
// device then, nor to an address stored for its serial.
void signOutStoredUser();

// Starts the fake device and portal with the owner's account, trusts the
// portal's authority and starts the SDK against them on the clock and
// connectivity service already installed. Throws when the fixture cannot start.
std::unique_ptr<fixture::FakeNas> startSdkAgainstFakeNas();

// Signs the owner in with its password through the session state; throws when refused.
void signInOwner(fixture::FakeNas &nas);

// The fake device's time as the SDK's virtual time, so that its temporary
// tasks move on as the client's polls do (FakeDevice::server().setClock).
class SdkTimeForDevice final : public fixture::FixtureClock
{
public:
    std::chrono::milliseconds now() const override;
    void callAt(std::chrono::milliseconds dueAt, QObject *context, std::function<void()> action) override;
};

class ConnectedSdk
{
public:
    // Started on first use and kept for the rest of the program.
    static ConnectedSdk &instance();

    fixture::FakeNas &nas() { return *m_nas; }
    VirtualClock &clock() { return *m_clock; }
    ScriptedConnectivityService &connectivity() { return *m_connectivity; }
    UserRepository &repository();
    ServerManager &front() { return ServerManager::instance(); }

    QUrl wiredUri() const;
    QUrl wirelessUri() const;
    QUrl relayUri() const;

    // Back to a quiet start: nobody signed in (the front has heard it), an
    // empty task store, no faults, empty request logs, no transfer paced or held, Wi-Fi, the device's
    // figures and content as they started, no phone code sent.
    void reset();
    // Signs the owner in with its password through the session state.
    void signIn();
    // Runs the event loop until the main thread's front holds this result.
    bool waitForStatus(const QUrl &uri, ServerConnectivity connectivity,
                       ServerDisconnectType disconnectType = ServerDisconnectType::none);

    // Probes of the device's isHomeNas that reached the wired address, the
    // wireless address and the portal's relay.
    int wiredProbes() const;
    int wirelessProbes() const;
    int relayProbes() const;

    // Runs the event loop until every probe set begun since the logs were last
    // cleared has ended, so that no device-status question of a probe lands
    // among a test's own requests; gives up after a while.
    void waitForProbeSetsToEnd();

private:
    ConnectedSdk();

    std::shared_ptr<VirtualClock> m_clock;
    std::shared_ptr<ScriptedConnectivityService> m_connectivity;
    std::unique_ptr<fixture::FakeNas> m_nas;
    fixture::DeviceProfile m_startProfile;
    fixture::DeviceContent m_startContent;
};
