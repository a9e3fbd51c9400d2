#pragma once

// The SDK started against the fake device and portal (on virtual time), and a
// window with the dialog host and a root navigator over the sign-in routes and
// a stand-in main page.
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/navigator.h"
#include "nas_core/router/route_table.h"
#include "nas_sdk/tests/connected_sdk_support.h"
#include "testing/http/fixture_clock.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class SignInRig
{
public:
    SignInRig();
    ~SignInRig();

    ConnectedSdk &sdk() { return ConnectedSdk::instance(); }
    fixture::FakeNas &nas() { return sdk().nas(); }
    UserRepository &repository() { return sdk().repository(); }
    Navigator &navigator() { return *m_navigator; }
    DialogHost &host() { return *m_host; }
    // The clock of the fake's phone-code limits.
    fixture::ManualClock &peerClock();

    // Every toast shown since the last call, in order (time moves on to show them all).
    QStringList takeToasts();
    // How often the main page was opened.
    int homeOpenings() const { return m_homeOpenings; }
    // Runs the event loop until `done` holds.
    bool waitFor(const std::function<bool()> &done);

private:
    RouteTable m_table;
    QWidget m_window;
    DialogHost *m_host;
    Navigator *m_navigator;
    int m_homeOpenings = 0;
};
