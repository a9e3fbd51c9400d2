#pragma once

// The picture of a row of the player's episode list: where it comes from, and
// the 60 × 60 icon drawn from it, the default video icon while it loads and
// when it cannot be had.
#include "nas_core/image/image_cache.h"
#include "nas_pc/pages/preview/player_item.h"

#include <QIcon>

#include <optional>

inline constexpr int kEpisodeThumbnailSize = 60;

// A device file's small thumbnail; a film's still of its own, else its poster,
// else the poster of its series, else (a film on the device) the thumbnail of
// its file in the signed-in user's space. None for a film without any of them.
std::optional<ImageRequest> episodeThumbnailSource(const PlayerItem &item, QSize size);

// The row's icon: the picture covering the square with rounded corners; the
// default video icon on a dark square for a null picture.
QIcon episodeThumbnailIcon(const QImage &picture);
