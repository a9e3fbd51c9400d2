#pragma once

#include "nas_sdk/worker/port.h"

#include <QString>

// The process-wide table of port names through which workers find each other's
// services. Safe to use from any thread.
class PortRegistry
{
public:
    // Registers `port` under `name`; a newer registration replaces the older one.
    static void registerPort(const QString &name, const SendPort &port);

    // The port registered under `name`; an invalid port when there is none.
    static SendPort lookup(const QString &name);

    // Forgets `name`; false when nothing was registered under it.
    static bool remove(const QString &name);
};
