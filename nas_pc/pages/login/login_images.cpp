#include "nas_pc/pages/login/login_images.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initLoginImages()
{
    Q_INIT_RESOURCE(login_images);
}

void loadLoginImages()
{
    static const bool loaded = [] {
        initLoginImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
