#pragma once

// The 76 x 76 picture of a device entry in the file views, the folder
// chooser and the share pages.
#include "nas_core/image/image_cache.h"

#include <QString>

#include <optional>

class SdkFileItem;

struct FileImage
{
    // The asset drawn, and shown in place of the picture while it loads or
    // when it cannot be had.
    QString asset;
    // A picture from the device covering the box (pictures and videos).
    std::optional<ImageRequest> picture;
    // Drive and in-drive folders sit centred in the box rather than filling it.
    bool centred = false;
};

namespace share {

inline constexpr int kImageSize = 76;

FileImage getImage(const SdkFileItem &item);

} // namespace share
