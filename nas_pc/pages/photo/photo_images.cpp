/*
 * Registers the photo page's built-in image resource on the first call of loadPhotoImages() only.
 */
#include "nas_pc/pages/photo/photo_images.h"

#include <QtGlobal>

static void initPhotoImages()
{
    Q_INIT_RESOURCE(photo_images);
}

void loadPhotoImages()
{
    static const bool loaded = [] {
        initPhotoImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
