#pragma once

// Where the parts of one history entry lie in its row: the time and its
// divider, the check box, type picture, title and terminal, then the
// picture tiles (six columns) or the video tile. Painting and clicks share it.
#include <QList>
#include <QRect>

class SdkRecentHistoryItem;

struct RecentTile
{
    QRect rect;
    int pictureIndex;  // the picture shown, or the one the viewer opens at for the more tile
    bool more = false; // the tile that stands for the pictures not shown
};

struct RecentEntryLayout
{
    static constexpr int kIndent = 69;
    static constexpr int kColumns = 6;
    static constexpr int kMaxTiles = 6;
    static constexpr int kTileSpacing = 8;
    static constexpr QSize kVideoTile{222, 139};

    QRect time;
    QRect divider;
    QRect check;
    QRect typeIcon;
    QRect title;
    QRect from;
    QList<RecentTile> tiles; // pictures
    QRect video;             // any other type
    int height = 0;

    // The layout of `entry` in a row of `width` starting at `topLeft`.
    static RecentEntryLayout of(const SdkRecentHistoryItem &entry, QPoint topLeft, int width);
};
