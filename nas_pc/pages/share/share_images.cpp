/*
 * Registers the page's compiled-in images with Qt's resource system, once per process.
 */
#include "nas_pc/pages/share/share_images.h"

#include <QtGlobal>

static void initShareImages()
{
    Q_INIT_RESOURCE(share_images);
}

void loadShareImages()
{
    static const bool loaded = [] {
        initShareImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
