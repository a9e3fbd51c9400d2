/*
 * Works down the row with a running y, placing each part below the last, and derives the row's
 * height from where it ends.
 */
#include "nas_pc/pages/recent/recent_entry_layout.h"

#include "nas_sdk/struct/misc.h"

#include <algorithm>

RecentEntryLayout RecentEntryLayout::of(const SdkRecentHistoryItem &entry, QPoint topLeft, int width)
{
    RecentEntryLayout layout;
    const int left = topLeft.x() + 20;
    const int right = topLeft.x() + width - 20;
    int y = topLeft.y() + 12;
    layout.time = QRect(left, y, right - left, 28);
    y += 32;
    layout.divider = QRect(left, y, right - left, 1);
    y += 9;
    layout.check = QRect(left + 4, y + 12, 16, 16);
    layout.typeIcon = QRect(left + 29, y, 40, 40);
    layout.from = QRect(right - 220, y, 220, 40);
    layout.title = QRect(layout.typeIcon.right() + 12, y, layout.from.left() - layout.typeIcon.right() - 24, 40);
    y += 48;
    const int contentLeft = left + kIndent;
    if (entry.type() == 4) {
        const int count = int(entry.pictureL().size());
        const int shown = count <= kMaxTiles ? count : kMaxTiles;
        // A row 900 wide at x 0 has left 20, right 880 and content from 89, so a tile is (880 - 89
        // - 40) / 6 = 125 wide and 156 high.
        const int tileWidth = std::max(40, (right - contentLeft - (kColumns - 1) * kTileSpacing) / kColumns);
        const int tileHeight = int(tileWidth / 0.8);
        for (int i = 0; i < shown; ++i) {
            const QRect rect(contentLeft + i * (tileWidth + kTileSpacing), y, tileWidth, tileHeight);
            // Nine pictures make the sixth tile the more tile; exactly six make none.
            const bool more = count > kMaxTiles && i == kMaxTiles - 1;
            layout.tiles.append({rect, i, more});
        }
        y += shown > 0 ? tileHeight : 0;
    } else {
        layout.video = QRect(QPoint(contentLeft, y), kVideoTile);
        y += kVideoTile.height();
    }
    // Relative to the row's top: a video row is always 101 + 139 + 16 = 256 high.
    layout.height = y + 16 - topLeft.y();
    return layout;
}
