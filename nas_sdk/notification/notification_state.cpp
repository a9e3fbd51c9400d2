/*
 * Ties a page's rebuild callback to two event bus subscriptions; both handlers end in rebuild(),
 * the network one through the virtual didUpdateNetwork(), so a subclass can change that reaction.
 */
#include "nas_sdk/notification/notification_state.h"

NotificationState::NotificationState(std::function<void()> rebuild)
    : m_rebuild(std::move(rebuild))
{
}

NotificationState::~NotificationState() = default;

void NotificationState::initState()
{
    m_subscriptions.push_back(
        NasEventBus::on<AppLocaleChangeEvent>([this](const AppLocaleChangeEvent &) { rebuild(); }));
    m_subscriptions.push_back(
        NasEventBus::on<NetworkChangeEvent>([this](const NetworkChangeEvent &event) { didUpdateNetwork(event); }));
}

void NotificationState::didUpdateNetwork(const NetworkChangeEvent &)
{
    rebuild();
}

void NotificationState::deactivate()
{
    for (EventSubscription &subscription : m_subscriptions)
        subscription.cancel();
}

void NotificationState::rebuild()
{
    // Calling an empty std::function throws, so a state made without a callback does nothing.
    if (m_rebuild)
        m_rebuild();
}
