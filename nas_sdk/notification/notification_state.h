#pragma once

#include "nas_sdk/notification/notification.h"

#include <functional>
#include <vector>

// The part of a page state that rebuilds the page after a language switch or a
// network change. The page embeds (or derives from) it, calls initState() when
// it is set up and deactivate() when it leaves; `rebuild` redraws the page.
class NotificationState
{
public:
    explicit NotificationState(std::function<void()> rebuild);
    virtual ~NotificationState();

    // Listens to AppLocaleChangeEvent and NetworkChangeEvent on NasEventBus.
    void initState();

    // Handler of NetworkChangeEvent; the base rebuilds the page.
    virtual void didUpdateNetwork(const NetworkChangeEvent &event);

    // Stops listening; a later initState() is needed to listen again.
    void deactivate();

protected:
    void rebuild();

private:
    std::function<void()> m_rebuild;
    std::vector<EventSubscription> m_subscriptions;
};
