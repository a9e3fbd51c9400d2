#pragma once

#include "nas_core/notification/eventbus.h"

// Turns the outcome of a QR sign-in (LoginEvent) into navigation: the first
// acceptance opens the main page, later ones are ignored until a refusal
// re-arms it; a refusal shows its toast. Listens for as long as it lives.
class QrSignInOutcome
{
public:
    QrSignInOutcome();

    bool handled() const { return m_handled; }

private:
    void onLoginEvent(int result);

    EventSubscription m_subscription;
    bool m_handled = false;
};
