#include "nas_pc/pages/cloud/cloud_images.h"

#include "nas_pc/pages/file/file_images.h"

#include <QtGlobal>

static void initCloudResources()
{
    Q_INIT_RESOURCE(cloud_images);
}

void loadCloudImages()
{
    static const bool loaded = [] {
        initCloudResources();
        loadFileImages(); // the grid's ticks are the file views' own
        return true;
    }();
    Q_UNUSED(loaded);
}
