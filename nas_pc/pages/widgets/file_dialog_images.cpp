#include "nas_pc/pages/widgets/file_dialog_images.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initFileDialogImages()
{
    Q_INIT_RESOURCE(file_dialog_images);
}

void loadFileDialogImages()
{
    static const bool loaded = [] {
        initFileDialogImages();
        return true;
    }();
    Q_UNUSED(loaded);
}
