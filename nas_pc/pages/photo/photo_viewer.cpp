#include "nas_pc/pages/photo/photo_viewer.h"

#include "nas_pc/pages/preview/preview_route.h"

void openPhotoViewer(const SdkPhotoAlbum &album, int index)
{
    if (index < 0 || index >= album.size())
        return;
    // The album stays compact; its records are built for this one opening.
    std::vector<PlayerItem> items;
    items.reserve(size_t(album.size()));
    for (const SdkPhotoRemote &photo : album)
        items.emplace_back(photo);
    openPreview(std::move(items), index, PreviewFrom::list);
}
