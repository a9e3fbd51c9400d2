#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <typeindex>
#include <vector>

// The type-keyed service locator of the UI thread. An instance registered
// while a route is being built belongs to that route and is destroyed when the
// route is removed; one registered outside any route lives for the whole run.
//
// Registering a type that is already registered keeps the registered instance
// (the new one is destroyed) unless the registered one belongs to a route that
// is being removed; then the new one takes its place.
class Locator
{
public:
    // The owner of registrations made while a route is built: the route.
    using Owner = const void *;

    Locator() = default;
    ~Locator();
    Locator(const Locator &) = delete;
    Locator &operator=(const Locator &) = delete;

    // The locator of the application.
    static Locator &instance();

    // Registers `instance` and returns the instance in use for T.
    template<class T>
    T *put(std::unique_ptr<T> instance)
    {
        std::shared_ptr<void> holder(std::move(instance));
        return static_cast<T *>(putErased(typeid(T), std::move(holder)));
    }

    template<class T>
    T *find() const
    {
        return static_cast<T *>(findErased(typeid(T)));
    }

    template<class T>
    bool isRegistered() const
    {
        return find<T>() != nullptr;
    }

    // Destroys the registered instance of T at once, whoever owns it.
    template<class T>
    bool remove()
    {
        return removeErased(typeid(T));
    }

    // While a scope lives, registrations belong to `owner`.
    class [[nodiscard]] Scope
    {
    public:
        Scope(Locator &locator, Owner owner);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        Locator &m_locator;
        Owner m_previous;
    };

    // The owner is on its way out: its instances may be replaced by new registrations.
    void markRemoving(Owner owner);
    // Destroys every instance that `owner` registered, newest first.
    void removeOwner(Owner owner);

    // The owner of T's registered instance (nullptr: the whole run, or none).
    template<class T>
    Owner ownerOf() const
    {
        auto found = m_entries.find(typeid(T));
        return found == m_entries.end() ? nullptr : found->second.owner;
    }

private:
    struct Entry
    {
        std::shared_ptr<void> instance;
        Owner owner = nullptr;
        unsigned long long sequence = 0;
    };

    void *putErased(std::type_index type, std::shared_ptr<void> instance);
    void *findErased(std::type_index type) const;
    bool removeErased(std::type_index type);

    std::map<std::type_index, Entry> m_entries;
    // Instances of removed owners' types that a newer registration replaced;
    // they live until their owner is gone, as its page may still use them.
    std::map<Owner, std::vector<std::shared_ptr<void>>> m_retired;
    std::set<Owner> m_removing;
    Owner m_currentOwner = nullptr;
    unsigned long long m_nextSequence = 0;
};
