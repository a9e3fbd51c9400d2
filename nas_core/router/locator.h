#pragma once

#include <map>
#include <memory>
#include <set>
#include <typeindex>
#include <vector>

// The type-keyed service locator of the UI thread.
//
// An instance registered while a route is being built belongs to that route;
// one registered outside any route lives for the whole run. A route whose page
// takes an instance another route registered (a second main page over the
// first) shares it: a route's instances go when the last route that uses them
// is removed, so no page loses a controller that another living page shows.
// A page keeps its route (currentOwner()) and builds what it builds later (a
// tab when first shown, a row, a dialog) under a Scope of it, so those parts
// share the route's instances and what they register goes with the route.
//
// Registering a type that is already registered keeps the registered instance
// (the new one is destroyed) unless every route that uses it is being removed;
// then the new one takes its place and the old one lives until those routes are gone.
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

    // The registered instance of T, or null. Found while a route is built,
    // it is shared by that route.
    template<class T>
    T *find()
    {
        return static_cast<T *>(findErased(typeid(T)));
    }

    template<class T>
    bool isRegistered() const
    {
        return m_entries.contains(typeid(T));
    }

    // Destroys the registered instance of T at once, unless a living route
    // still uses it: that is a fault of the caller, which stops a Test build
    // and is refused elsewhere (the instance then goes with the last route that uses it).
    template<class T>
    bool remove()
    {
        return removeErased(typeid(T));
    }

    // A page that registered `instance` outside any route (a page a test
    // builds) destroys it as it goes, or, while a living route has taken it
    // since, leaves it to go with the last route that uses it; an instance that
    // a route registered is left to the routes that use it.
    template<class T>
    void release(const T *instance)
    {
        releaseErased(typeid(T), instance);
    }

    // The route being built now (nullptr: none), for its page to keep.
    Owner currentOwner() const { return m_currentOwner; }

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
    // The owner lets go of its instances; those no other route uses are destroyed, newest first.
    void removeOwner(Owner owner);

    // The route that registered T's instance (nullptr: the whole run, or none).
    template<class T>
    Owner ownerOf() const
    {
        auto found = m_entries.find(typeid(T));
        return found == m_entries.end() ? nullptr : found->second.registeredBy;
    }

private:
    struct Entry
    {
        std::shared_ptr<void> instance;
        Owner registeredBy = nullptr; // nullptr: the whole run
        std::set<Owner> users;        // the routes using it, its registrar among them
        unsigned long long sequence = 0;
        bool leftToItsRoutes = false; // registered for the run, let go of while routes used it
    };

    void *putErased(std::type_index type, std::shared_ptr<void> instance);
    void *findErased(std::type_index type);
    bool removeErased(std::type_index type);
    void releaseErased(std::type_index type, const void *instance);
    void useInCurrentRoute(Entry &entry);
    bool usedByALivingRoute(const Entry &entry) const;
    static void destroyNewestFirst(std::vector<Entry> entries);

    std::map<std::type_index, Entry> m_entries;
    // Instances that a newer registration replaced while their routes were
    // leaving; they live until those routes are gone, as their pages may still use them.
    std::vector<Entry> m_retired;
    std::set<Owner> m_removing;
    Owner m_currentOwner = nullptr;
    unsigned long long m_nextSequence = 0;
};
