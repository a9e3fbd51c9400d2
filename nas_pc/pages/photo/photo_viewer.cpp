#include "nas_pc/pages/photo/photo_viewer.h"

#include "nas_pc/pages/file/file_row_open.h"

SdkFileItem photoFileItem(const SdkPhotoRemote &photo)
{
    Json json = photo.toJson();
    json["file_name"] = photo.title().toStdString();
    json["is_file"] = true;
    return SdkFileItem(std::move(json));
}

void openPhotoViewer(const SdkPhotoAlbum &album, int index)
{
    if (index < 0 || index >= album.size())
        return;
    QList<SdkFileItem> items;
    items.reserve(album.size());
    for (const SdkPhotoRemote &photo : album)
        items.append(photoFileItem(photo));
    previewFiles(std::move(items), index);
}
