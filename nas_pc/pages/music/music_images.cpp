/*
 * Registers the images' resource once per process, on the first call.
 */
#include "nas_pc/pages/music/music_images.h"

#include <QtGlobal>

void loadMusicImages()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(music_images);
        return true;
    }();
    Q_UNUSED(loaded);
}
