#pragma once

// Opening the viewer over the album, in the device's order.
#include "nas_sdk/struct/photo_album.h"

// Opens the viewer over every entry of `album` at `index`, as timeline
// records so that the viewer applies its rules for album entries.
void openPhotoViewer(const SdkPhotoAlbum &album, int index);
