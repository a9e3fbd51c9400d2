#include "nas_pc/pages/file/unplug_back_step.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/navigator.h"
#include "nas_pc/pages/file/file_navigator.h"

#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace {

bool isMainPage(const Route *route)
{
    return route->page() && route->page()->findChild<FileNavigator *>();
}

// The pages that may show a file of the drive; a page such as the settings
// shows none and stays.
bool showsAFile(const Route *route)
{
    static const QStringList viewers{QStringLiteral("/home/preview"), QStringLiteral("/home/videoPlayer"),
                                     QStringLiteral("/home/musicPlayer")};
    return viewers.contains(route->name());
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
    if (!navigator)
        return;
    // A viewer opened from a player goes with it.
    while (navigator->current() != mainPage && showsAFile(navigator->current()))
        navigator->pop();
}
