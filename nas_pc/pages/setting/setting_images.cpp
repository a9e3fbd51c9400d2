#include "nas_pc/pages/setting/setting_images.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initSettingImages()
{
    Q_INIT_RESOURCE(setting_images);
}

void loadSettingImages()
{
    static const bool loaded = [] {
        initSettingImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
