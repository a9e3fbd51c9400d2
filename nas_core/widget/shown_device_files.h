#pragma once

// A page or dialog over files of the device (a viewer, a player, a file's
// details) says which ones, so that a drive that leaves the device closes
// only what showed its files.
#include <QList>
#include <QString>

struct ShownDeviceFile
{
    QString path;     // the file's absolute path on the device
    bool usb = false; // the device marked it an entry of a USB drive
};

class ShownDeviceFiles
{
public:
    virtual ~ShownDeviceFiles() = default;
    // The files shown or played now; none when it shows no device file.
    virtual QList<ShownDeviceFile> shownDeviceFiles() const = 0;
};
