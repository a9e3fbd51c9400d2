/*
 * Registers the file_images resources with Qt once, however often the loader is called.
 */
#include "nas_pc/pages/file/file_images.h"

#include <QtGlobal>

static void initFileImages()
{
    Q_INIT_RESOURCE(file_images);
}

void loadFileImages()
{
    static const bool loaded = [] {
        initFileImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
