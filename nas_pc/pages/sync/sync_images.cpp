/*
 * Initialises the sync_images Qt resource once per process.
 */
#include "nas_pc/pages/sync/sync_images.h"

#include <QtGlobal>

// Q_INIT_RESOURCE does not work inside a namespace, hence this global function.
static void initSyncImages()
{
    Q_INIT_RESOURCE(sync_images);
}

void loadSyncImages()
{
    // The static local runs its initialiser on the first call only.
    static const bool loaded = [] {
        initSyncImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
