/*
 * Works out which paths went with a removed USB drive and closes what still shows them. took()
 * compares a path with the partition lists of before and after the removal;
 * closeWhatShowsTheDrive() asks it about the files a widget reports through ShownDeviceFiles.
 * Dialogs are dismissed first, then routes are popped from the top until the main page or a page
 * that shows nothing of the drive.
 */
#include "nas_pc/pages/file/unplug_back_step.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/navigator.h"
#include "nas_core/widget/shown_device_files.h"
#include "nas_pc/pages/file/file_navigator.h"

#include <QWidget>

#include <algorithm>

namespace {

bool isMainPage(const Route *route)
{
    return route->page() && route->page()->findChild<FileNavigator *>();
}

bool holds(const QStringList &partitions, const QString &path)
{
    return std::any_of(partitions.begin(), partitions.end(), [&path](const QString &partition) {
        // The slash keeps /mnt/usb1 from holding /mnt/usb10/a.jpg, while /mnt/usb1/a.jpg still
        // matches. An empty partition is passed over, as its prefix would be a bare slash and
        // match every absolute path.
        return !partition.isEmpty() && (path == partition || path.startsWith(partition + u'/'));
    });
}

} // namespace

bool DriveRemoval::took(const QString &path, bool usb) const
{
    return (usb || holds(listedBefore, path)) && !holds(mounted, path);
}

bool DriveRemoval::took(const ShownDeviceFile &file) const
{
    return took(file.path, file.usb);
}

void closeWhatShowsTheDrive(const QWidget &rootView, const DriveRemoval &removal)
{
    Navigator *navigator = Navigator::root();
    const Route *mainPage = nullptr;
    // Without a root navigator only dialogs are closed.
    if (navigator) {
        const auto &routes = navigator->routes();
        const auto highest = std::find_if(routes.rbegin(), routes.rend(), isMainPage);
        if (highest == routes.rend() || !(*highest)->page()->isAncestorOf(&rootView))
            return;
        mainPage = *highest;
    }
    const auto showsTheDrive = [&removal](const QWidget *shown) {
        const auto *files = dynamic_cast<const ShownDeviceFiles *>(shown);
        if (!files)
            return false;
        const QList<ShownDeviceFile> list = files->shownDeviceFiles();
        return std::any_of(list.begin(), list.end(), [&removal](const ShownDeviceFile &file) { return removal.took(file); });
    };
    if (DialogHost *host = DialogHost::of(&rootView))
        host->dismissWhere(showsTheDrive);
    if (!navigator)
        return;
    // A viewer opened from a player of the drive goes with it.
    while (navigator->current() != mainPage && showsTheDrive(navigator->current()->page()))
        navigator->pop();
}
