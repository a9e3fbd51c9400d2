#pragma once

#include "nas_core/router/locator.h"

#include <optional>

// Ends a route that a page test stands in for, as the navigator does: the
// route is marked as leaving, its page goes, then the route lets go of its instances.
template<class Page>
void endRoute(Locator &locator, Locator::Owner route, std::optional<Page> &page)
{
    locator.markRemoving(route);
    page.reset();
    locator.removeOwner(route);
}
