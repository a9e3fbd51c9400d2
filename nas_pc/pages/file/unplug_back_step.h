#pragma once

// What a USB drive's removal closes, so that nothing keeps showing the drive:
// the dialogs, viewers and players that show one of its files. The rest
// stays: a main page, a page that shows no file (the settings), a viewer of
// an internal file, a dialog about nothing on the drive.
#include <QStringList>

class QWidget;
struct ShownDeviceFile;

// The USB partitions the device listed before a removal and those it still mounts after it.
struct DriveRemoval
{
    QStringList listedBefore;
    QStringList mounted;

    // Whether `path` lay on a drive that left: a USB entry, or one under a
    // partition listed before, that no partition still mounted holds.
    bool took(const QString &path, bool usb) const;
    bool took(const ShownDeviceFile &file) const;
};

// Taken for the file page that holds `rootView` (its root folder's view), and
// only while that page's main page is the highest one on the stack: one
// removal closes the viewers and players over that main page, from the top
// down, while they show the drive, and the dialogs of the window that do.
void closeWhatShowsTheDrive(const QWidget &rootView, const DriveRemoval &removal);
