/*
 * Keeps one table of ports behind a mutex; each operation holds the lock for its single hash
 * access, so a port returned by lookup() may already be removed or replaced when the caller uses
 * it.
 */
#include "nas_sdk/worker/port_registry.h"

#include <QHash>

#include <mutex>

namespace {
struct Registry
{
    std::mutex mutex;
    QHash<QString, SendPort> ports;
};

Registry &registry()
{
    // Built on first use; C++ makes this initialisation thread-safe, before the mutex exists.
    static Registry instance;
    return instance;
}
} // namespace

void PortRegistry::registerPort(const QString &name, const SendPort &port)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.ports.insert(name, port);
}

SendPort PortRegistry::lookup(const QString &name)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    return r.ports.value(name);
}

bool PortRegistry::remove(const QString &name)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    return r.ports.remove(name) > 0;
}
