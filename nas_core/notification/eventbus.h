#pragma once

#include <QObject>

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

// Base of every event carried by the page event buses. Listeners select events
// by class: a listener of T hears T and its subclasses.
struct BusEvent
{
    virtual ~BusEvent() = default;
};

// A listener's registration on a bus. Cancelling (or destroying the handle)
// stops delivery at once, also of events already fired and not yet delivered.
class [[nodiscard]] EventSubscription
{
public:
    EventSubscription() = default;
    EventSubscription(EventSubscription &&other) noexcept = default;
    EventSubscription &operator=(EventSubscription &&other) noexcept;
    ~EventSubscription();

    void cancel();
    bool isActive() const;

private:
    friend class EventBus;
    struct Listener
    {
        std::function<void(const BusEvent &)> deliver;
        bool active = true;
    };
    explicit EventSubscription(std::weak_ptr<Listener> listener);

    std::weak_ptr<Listener> m_listener;
};

// A typed broadcast bus of one thread. Synchronous: fire() delivers to every
// current listener before it returns, in subscription order. Asynchronous:
// fire() returns at once and the listeners present at that moment get the
// event on a later turn of the thread's event loop, in firing order. A
// listener that raises an error is logged; the others still get the event and
// the error never reaches the firer. No event is replayed to later listeners.
class EventBus
{
public:
    enum class Delivery { synchronous, asynchronous };

    explicit EventBus(Delivery delivery);
    ~EventBus();
    EventBus(const EventBus &) = delete;
    EventBus &operator=(const EventBus &) = delete;

    // Listens to events of class T and its subclasses (BusEvent: every event).
    template<class T>
        requires std::derived_from<T, BusEvent>
    EventSubscription on(std::function<void(const T &)> listener)
    {
        return subscribe([listener = std::move(listener)](const BusEvent &event) {
            if (const auto *typed = dynamic_cast<const T *>(&event))
                listener(*typed);
        });
    }

    // Returns false when the event is refused: a synchronous bus takes no new
    // event while it is delivering one (a listener must fire from a later turn).
    template<class T>
        requires std::derived_from<T, BusEvent>
    bool fire(T event)
    {
        return fireShared(std::make_shared<const T>(std::move(event)));
    }

private:
    using Listener = EventSubscription::Listener;

    EventSubscription subscribe(std::function<void(const BusEvent &)> deliver);
    bool fireShared(std::shared_ptr<const BusEvent> event);
    static void deliver(const std::vector<std::shared_ptr<Listener>> &listeners, const BusEvent &event);

    Delivery m_delivery;
    bool m_delivering = false;
    std::vector<std::shared_ptr<Listener>> m_listeners;
    QObject m_deliveryContext;
};

// The synchronous page bus of the calling thread (pages use the main thread's).
class NasEventBus
{
public:
    static EventBus &instance();

    template<class T>
    static EventSubscription on(std::function<void(const T &)> listener)
    {
        return instance().on<T>(std::move(listener));
    }

    template<class T>
    static bool fire(T event)
    {
        return instance().fire(std::move(event));
    }
};

// The asynchronous page-refresh bus of the calling thread.
EventBus &eventBus();
