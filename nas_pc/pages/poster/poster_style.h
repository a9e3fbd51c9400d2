#pragma once

// The poster wall's own colours: a dark scheme over its background picture,
// with an orange accent for hovered tiles and buttons.
#include <QColor>

namespace PosterStyle {

inline constexpr QRgb kAccent = 0xFFE77700;      // hovered tiles, the rating, the recent badge
inline constexpr QRgb kQualityHover = 0xFFFFEB3B; // hovered picture-quality tiles
inline constexpr QRgb kFallbackBox = 0x80081736;  // behind the default film icon
inline constexpr QRgb kPanel = 0xE6202530;        // the dark grey panels of the film pages
inline constexpr QRgb kDivider = 0x1FFFFFFF;      // thin lines on dark panels
inline constexpr QRgb kCaptionBar = 0x99000000;   // the caption along a tile's bottom
inline constexpr QRgb kButton = 0x33FFFFFF;       // translucent white buttons
inline constexpr QRgb kText = 0xFFFFFFFF;
inline constexpr QRgb kTextDim = 0xB3FFFFFF;      // white at 70 %
inline constexpr QRgb kIcon = 0xFF9AA0AC;

} // namespace PosterStyle
