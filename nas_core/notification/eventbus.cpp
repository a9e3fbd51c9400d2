/*
 * Delivers events to listeners through a shared active flag: the bus owns the listener records,
 * and a subscription holds a weak reference with which it can switch its record off. Firing first
 * sweeps out inactive records, then delivers from a copy of the list, at once or through the event
 * loop.
 */
#include "nas_core/notification/eventbus.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/thread_context.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace {
QString eventName(const BusEvent &event)
{
    int status = 0;
    char *readable = abi::__cxa_demangle(typeid(event).name(), nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 ? readable : typeid(event).name());
    std::free(readable);
    return name;
}
} // namespace

EventSubscription::EventSubscription(std::weak_ptr<Listener> listener)
    : m_listener(std::move(listener))
{
}

// A plain member move would drop the old reference and leave that listener active, so it is
// cancelled first.
EventSubscription &EventSubscription::operator=(EventSubscription &&other) noexcept
{
    if (this != &other) {
        cancel();
        m_listener = std::move(other.m_listener);
    }
    return *this;
}

EventSubscription::~EventSubscription()
{
    cancel();
}

// Lowers the flag and leaves the record in the bus until its next subscribe or fire, so cancelling
// inside a listener does not disturb the delivery loop.
void EventSubscription::cancel()
{
    if (auto listener = m_listener.lock())
        listener->active = false;
    m_listener.reset();
}

bool EventSubscription::isActive() const
{
    auto listener = m_listener.lock();
    return listener && listener->active;
}

EventBus::EventBus(Delivery delivery)
    : m_delivery(delivery)
{
}

EventBus::~EventBus() = default;

EventSubscription EventBus::subscribe(std::function<void(const BusEvent &)> deliver)
{
    std::erase_if(m_listeners, [](const auto &listener) { return !listener->active; });
    auto listener = std::make_shared<Listener>(Listener{std::move(deliver), true});
    m_listeners.push_back(listener);
    return EventSubscription(listener);
}

bool EventBus::fireShared(std::shared_ptr<const BusEvent> event)
{
    std::erase_if(m_listeners, [](const auto &listener) { return !listener->active; });
    if (m_delivery == Delivery::asynchronous) {
        // The queued call keeps the event and listener records alive; Qt discards it if the bus,
        // and m_deliveryContext with it, is destroyed first.
        QMetaObject::invokeMethod(
            &m_deliveryContext,
            [listeners = m_listeners, event = std::move(event)] { deliver(listeners, *event); },
            Qt::QueuedConnection);
        return true;
    }
    if (m_delivering) {
        Log::e(QStringLiteral("event bus refused %1: fired while delivering another event")
                   .arg(eventName(*event)));
        return false;
    }
    m_delivering = true;
    // A listener may subscribe during delivery and so change m_listeners; the copy keeps the loop
    // valid.
    const std::vector<std::shared_ptr<Listener>> listeners = m_listeners;
    deliver(listeners, *event);
    m_delivering = false;
    return true;
}

void EventBus::deliver(const std::vector<std::shared_ptr<Listener>> &listeners, const BusEvent &event)
{
    for (const auto &listener : listeners) {
        if (!listener->active)
            continue;
        try {
            listener->deliver(event);
        } catch (...) {
            Log::e(QStringLiteral("event listener error: ") + describeError(std::current_exception()));
        }
    }
}

namespace {
// The lookup in ThreadContext goes by type, so the two buses need distinct wrapper types.
struct SynchronousBus
{
    EventBus bus{EventBus::Delivery::synchronous};
};
struct AsynchronousBus
{
    EventBus bus{EventBus::Delivery::asynchronous};
};
} // namespace

EventBus &NasEventBus::instance()
{
    return ThreadContext::current().instance<SynchronousBus>().bus;
}

EventBus &eventBus()
{
    return ThreadContext::current().instance<AsynchronousBus>().bus;
}
