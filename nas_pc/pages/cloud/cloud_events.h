#pragma once

#include "nas_core/notification/eventbus.h"

// A cloud drive was bound on the device: its open folder views reload.
struct CloudBindingSuccessEvent : BusEvent
{
};
