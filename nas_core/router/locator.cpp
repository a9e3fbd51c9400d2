/*
 * Holds one instance for each type and tracks its use by route. A Scope sets the current owner,
 * which putErased() and findErased() enter among the users of what they return. A route leaves in
 * two steps: after markRemoving() its instances can be replaced and wait in m_retired, and
 * removeOwner() then destroys those without users.
 */
#include "nas_core/router/locator.h"

#include <QtGlobal>

#include <algorithm>

Locator::~Locator()
{
    // Moved out before anything is destroyed, so that a destructor that asks the locator finds an
    // empty map.
    std::vector<Entry> entries;
    for (auto &[type, entry] : m_entries)
        entries.push_back(std::move(entry));
    m_entries.clear();
    destroyNewestFirst(std::move(entries));
    destroyNewestFirst(std::move(m_retired));
}

Locator &Locator::instance()
{
    static Locator locator;
    return locator;
}

Locator::Scope::Scope(Locator &locator, Owner owner)
    : m_locator(locator)
    , m_previous(locator.m_currentOwner)
{
    locator.m_currentOwner = owner;
}

Locator::Scope::~Scope()
{
    // Scopes nest: each puts back the owner it found, so they have to end in reverse order.
    m_locator.m_currentOwner = m_previous;
}

void *Locator::putErased(std::type_index type, std::shared_ptr<void> instance)
{
    auto found = m_entries.find(type);
    if (found != m_entries.end()) {
        Entry &entry = found->second;
        // An instance registered for the run is kept even when no route uses it; a route's own
        // gives way only once all its users are in m_removing.
        if (usedByALivingRoute(entry) || !entry.registeredBy) {
            useInCurrentRoute(entry);
            return entry.instance.get(); // the new instance goes with `instance`
        }
        // It keeps its users, so removeOwner() can tell when the last of them is gone.
        m_retired.push_back(std::move(entry));
        m_entries.erase(found);
    }
    void *raw = instance.get();
    Entry entry{std::move(instance), m_currentOwner, {}, m_nextSequence++};
    if (m_currentOwner)
        entry.users.insert(m_currentOwner);
    m_entries.emplace(type, std::move(entry));
    return raw;
}

void *Locator::findErased(std::type_index type)
{
    auto found = m_entries.find(type);
    if (found == m_entries.end())
        return nullptr;
    useInCurrentRoute(found->second);
    return found->second.instance.get();
}

void Locator::useInCurrentRoute(Entry &entry)
{
    if (m_currentOwner)
        entry.users.insert(m_currentOwner);
}

bool Locator::usedByALivingRoute(const Entry &entry) const
{
    // With users A and B and only A leaving, B still counts; an empty set counts as unused.
    return std::any_of(entry.users.begin(), entry.users.end(),
                       [this](Owner user) { return !m_removing.contains(user); });
}

bool Locator::removeErased(std::type_index type)
{
    auto found = m_entries.find(type);
    if (found == m_entries.end())
        return false;
    if (usedByALivingRoute(found->second)) {
#ifdef NAS_STRICT_OWNERSHIP
        qFatal("Locator: %s is removed while a living route still uses it", type.name());
#else
        qWarning("Locator: %s is still used by a living route; it goes with the last route that uses it",
                 type.name());
        // Without this mark removeOwner() would pass the entry over, as it has no registrar.
        found->second.leftToItsRoutes = true;
        return false;
#endif
    }
    // Out of the map before it dies, so that its destructor sees a consistent locator.
    std::shared_ptr<void> instance = std::move(found->second.instance);
    m_entries.erase(found);
    instance.reset();
    return true;
}

void Locator::releaseErased(std::type_index type, const void *instance)
{
    auto found = m_entries.find(type);
    // The pointer must match too, so a caller whose instance is not the registered one cannot
    // remove another's.
    if (found == m_entries.end() || found->second.instance.get() != instance || found->second.registeredBy)
        return;
    if (usedByALivingRoute(found->second))
        found->second.leftToItsRoutes = true;
    else
        removeErased(type);
}

void Locator::markRemoving(Owner owner)
{
    if (owner)
        m_removing.insert(owner);
}

void Locator::removeOwner(Owner owner)
{
    if (!owner)
        return;
    std::vector<Entry> unused;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry &entry = it->second;
        entry.users.erase(owner);
        // The registrar has no special standing: if A registered and B found the instance, it
        // outlives A and goes with B.
        if ((entry.registeredBy || entry.leftToItsRoutes) && entry.users.empty()) {
            unused.push_back(std::move(entry));
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_retired.begin(); it != m_retired.end();) {
        it->users.erase(owner);
        if (it->users.empty()) {
            unused.push_back(std::move(*it));
            it = m_retired.erase(it);
        } else {
            ++it;
        }
    }
    // A later route may get the same address and must not count as leaving.
    m_removing.erase(owner);
    destroyNewestFirst(std::move(unused));
}

void Locator::destroyNewestFirst(std::vector<Entry> entries)
{
    // Later services may use earlier ones.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.sequence > b.sequence; });
    for (Entry &entry : entries)
        entry.instance.reset();
}
