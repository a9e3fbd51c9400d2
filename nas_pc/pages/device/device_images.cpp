#include "nas_pc/pages/device/device_images.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initDeviceImages()
{
    Q_INIT_RESOURCE(device_images);
}

void loadDeviceImages()
{
    static const bool loaded = [] {
        initDeviceImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
