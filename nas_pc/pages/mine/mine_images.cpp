/*
 * Registers the compiled-in images at the first call; later calls do nothing, because the
 * initialiser of a function-local static runs once.
 */
#include "nas_pc/pages/mine/mine_images.h"

#include "nas_pc/pages/setting/setting_images.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initMineImages()
{
    Q_INIT_RESOURCE(mine_images);
}

void loadMineImages()
{
    static const bool loaded = [] {
        initMineImages();
        loadSettingImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
