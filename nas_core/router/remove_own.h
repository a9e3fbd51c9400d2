#pragma once

#include "nas_core/router/locator.h"

// Destroys `instance` if it is still T's registered instance. A page that goes
// after a newer page of its kind registered its own (the main page made again
// at a sign-in) leaves that one alone: its own goes with its route.
template<class T>
void removeOwn(const T *instance)
{
    if (Locator::instance().find<T>() == instance)
        Locator::instance().remove<T>();
}
