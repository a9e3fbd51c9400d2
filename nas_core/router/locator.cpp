#include "nas_core/router/locator.h"

#include <algorithm>

Locator::~Locator()
{
    // Newest first, as later services may use earlier ones.
    std::vector<Entry> entries;
    for (auto &[type, entry] : m_entries)
        entries.push_back(std::move(entry));
    m_entries.clear();
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.sequence > b.sequence; });
    for (auto &entry : entries)
        entry.instance.reset();
    m_retired.clear();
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
    m_locator.m_currentOwner = m_previous;
}

void *Locator::putErased(std::type_index type, std::shared_ptr<void> instance)
{
    auto found = m_entries.find(type);
    if (found != m_entries.end()) {
        Entry &entry = found->second;
        if (!entry.owner || !m_removing.contains(entry.owner))
            return entry.instance.get(); // the new instance goes with `instance`
        m_retired[entry.owner].push_back(std::move(entry.instance));
        m_entries.erase(found);
    }
    void *raw = instance.get();
    m_entries.emplace(type, Entry{std::move(instance), m_currentOwner, m_nextSequence++});
    return raw;
}

void *Locator::findErased(std::type_index type) const
{
    auto found = m_entries.find(type);
    return found == m_entries.end() ? nullptr : found->second.instance.get();
}

bool Locator::removeErased(std::type_index type)
{
    auto found = m_entries.find(type);
    if (found == m_entries.end())
        return false;
    // Out of the map before it dies, so that its destructor sees a consistent locator.
    std::shared_ptr<void> instance = std::move(found->second.instance);
    m_entries.erase(found);
    instance.reset();
    return true;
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
    std::vector<Entry> owned;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.owner == owner) {
            owned.push_back(std::move(it->second));
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(owned.begin(), owned.end(),
              [](const Entry &a, const Entry &b) { return a.sequence > b.sequence; });
    for (auto &entry : owned)
        entry.instance.reset();
    if (auto retired = m_retired.find(owner); retired != m_retired.end()) {
        auto instances = std::move(retired->second);
        m_retired.erase(retired);
        while (!instances.empty())
            instances.pop_back();
    }
    m_removing.erase(owner);
}
