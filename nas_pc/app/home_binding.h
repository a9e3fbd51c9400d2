#pragma once

#include "nas_core/router/route_entry.h"

// The controllers of the main-page routes: the transfer list's TaskSdk and
// TaskFileOptSdk. A second main page finds them registered and shares them.
class HomeBinding : public Binding
{
public:
    void dependencies(Locator &locator) override;
};
