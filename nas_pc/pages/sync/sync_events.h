#pragma once

#include "nas_core/notification/eventbus.h"

// A sync folder was created, joined or removed: the sync page polls at once.
struct SyncRefreshEvent : BusEvent
{
};
