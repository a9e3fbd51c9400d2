/*
 * A function-local static runs the registration on the first call only; later calls find it done
 * and return.
 */
#include "nas_pc/pages/wx_robot/wx_robot_images.h"

#include "nas_pc/pages/file/file_images.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initWxRobotImages()
{
    Q_INIT_RESOURCE(wx_robot_images);
}

void loadWxRobotImages()
{
    static const bool loaded = [] {
        initWxRobotImages();
        loadFileImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
