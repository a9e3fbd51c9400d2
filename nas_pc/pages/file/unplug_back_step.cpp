#include "nas_pc/pages/file/unplug_back_step.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/navigator.h"
#include "nas_pc/pages/file/file_navigator.h"

#include <QWidget>

#include <algorithm>

namespace {

bool isMainPage(const Route *route)
{
    return route->page() && route->page()->findChild<FileNavigator *>();
}

} // namespace

void closeWhatShowsTheDrive(const QWidget &rootView)
{
    Navigator *navigator = Navigator::root();
    const Route *mainPage = nullptr;
    if (navigator) {
        const auto &routes = navigator->routes();
        const auto highest = std::find_if(routes.rbegin(), routes.rend(), isMainPage);
        if (highest == routes.rend() || !(*highest)->page()->isAncestorOf(&rootView))
            return;
        mainPage = *highest;
    }
    if (DialogHost *host = DialogHost::of(&rootView); host && host->openCount() > 0) {
        host->back();
        return;
    }
    if (!navigator || navigator->current() == mainPage)
        return;
    navigator->pop();
    if (navigator->current() != mainPage && navigator->current()->name() == u"/home/musicPlayer")
        navigator->pop();
}
