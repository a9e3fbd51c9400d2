/*
 * Registers the compiled-in pictures on the first call; later calls do nothing.
 */
#include "nas_pc/pages/extent/extent_images.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must not be used inside a namespace, hence this function at file level.
static void initExtentResources()
{
    Q_INIT_RESOURCE(extent_images);
}

void loadExtentImages()
{
    static const bool loaded = [] {
        initExtentResources();
        return true;
    }();
    Q_UNUSED(loaded);
}
