/*
 * Registers the picture viewer's compiled-in images with Qt once, on the first call.
 */
#include "nas_pc/pages/preview/preview_images.h"

#include <QtGlobal>

static void initPreviewImages()
{
    Q_INIT_RESOURCE(preview_images);
}

void loadPreviewImages()
{
    static const bool loaded = [] {
        initPreviewImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
