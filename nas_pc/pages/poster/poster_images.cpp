/*
 * Registers the poster_images Qt resource once, from a static initialised on the first call.
 */
#include "nas_pc/pages/poster/poster_images.h"

#include <QtGlobal>

static void initPosterImages()
{
    Q_INIT_RESOURCE(poster_images);
}

void loadPosterImages()
{
    static const bool loaded = [] {
        initPosterImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
