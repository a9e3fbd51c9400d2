#pragma once

// Where a cloud entry's thumbnail comes from: the address the drive gave with
// the listing, which is signed for the session, cached under the drive and the
// entry only, so that a later listing or sign-in finds it again.
#include "nas_core/image/image_cache.h"
#include "nas_sdk/struct/pan.h"

#include <optional>

// None for an entry without a usable address (a folder, an empty one).
std::optional<ImageRequest> cloudThumbnailRequest(const SdkPanListData &entry, const QString &panType, QSize size);
