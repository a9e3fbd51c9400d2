/*
 * Registers the compiled-in download_images resource on the first call; later calls do nothing
 * more.
 */
#include "nas_pc/pages/download/download_images.h"

#include <QtGlobal>

static void initDownloadResources()
{
    Q_INIT_RESOURCE(download_images);
}

void loadDownloadImages()
{
    static const bool loaded = [] {
        initDownloadResources();
        return true;
    }();
    Q_UNUSED(loaded);
}
