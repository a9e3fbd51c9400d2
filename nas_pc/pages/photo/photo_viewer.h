#pragma once

// Opening the viewer over the album, in the device's order.
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/photo_album.h"

// An album entry as the viewer's device file record.
SdkFileItem photoFileItem(const SdkPhotoRemote &photo);
// Opens the viewer over every entry of `album` at `index`.
void openPhotoViewer(const SdkPhotoAlbum &album, int index);
