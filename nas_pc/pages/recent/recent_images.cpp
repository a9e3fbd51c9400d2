/*
 * Registers the recent_images resource with Qt on the first call, then does nothing.
 */
#include "nas_pc/pages/recent/recent_images.h"

#include <QtGlobal>

static void initRecentImages()
{
    Q_INIT_RESOURCE(recent_images);
}

void loadRecentImages()
{
    static const bool loaded = [] {
        initRecentImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
