#include "nas_pc/pages/trash/trash_images.h"

#include "nas_pc/pages/file/file_images.h"

#include <QtGlobal>

static void initTrashImages()
{
    Q_INIT_RESOURCE(trash_images);
}

void loadTrashImages()
{
    static const bool loaded = [] {
        initTrashImages();
        // The empty bin shows the file browser's empty folder.
        loadFileImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
