/*
 * Registers the linked-in images on the first call; later calls change nothing.
 */
#include "nas_pc/pages/task/task_images.h"

#include <QtGlobal>

static void initTaskImages()
{
    Q_INIT_RESOURCE(task_images);
}

void loadTaskImages()
{
    static const bool loaded = [] {
        initTaskImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
