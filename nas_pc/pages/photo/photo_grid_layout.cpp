/*
 * Turns a list of row kinds and a width into one rectangle per row, then answers scroll lookups on
 * those rectangles. getLayout() walks the kinds once and keeps their order, so a child index is
 * also a position in the kinds. Coordinates start at the grid's own top left; margins and
 * scrolling are left to the caller.
 */
#include "nas_pc/pages/photo/photo_grid_layout.h"

#include <algorithm>

namespace photo {

QString toString(SliverGridItemType type)
{
    return type == SliverGridItemType::header ? QStringLiteral("SliverGridItemType.header")
                                              : QStringLiteral("SliverGridItemType.item");
}

SliverGroupedGridLayout::Geometry SliverGroupedGridLayout::getGeometryForChildIndex(int index) const
{
    if (index < 0 || size_t(index) >= m_rects.size())
        return {};
    const QRectF &rect = m_rects[size_t(index)];
    return {rect.top(), rect.left(), rect.height(), rect.width()};
}

int SliverGroupedGridLayout::getMinChildIndexForScrollOffset(double offset) const
{
    // A child ending exactly at `offset` is skipped. The 0 for "none" looks like a hit on the
    // first child, so callers must rule that case out first.
    const auto first = std::partition_point(m_rects.begin(), m_rects.end(),
                                            [offset](const QRectF &rect) { return rect.bottom() <= offset; });
    return first == m_rects.end() ? 0 : int(first - m_rects.begin());
}

int SliverGroupedGridLayout::getMaxChildIndexForScrollOffset(double offset) const
{
    const auto past = std::partition_point(m_rects.begin(), m_rects.end(),
                                           [offset](const QRectF &rect) { return rect.top() < offset; });
    return past == m_rects.begin() ? 0 : int(past - m_rects.begin()) - 1;
}

double SliverGroupedGridLayout::computeMaxScrollOffset(int) const
{
    return m_rects.empty() ? 0 : m_rects.back().bottom();
}

SliverGroupedGridLayout SliverGridDelegateWithGrouped::getLayout(double width) const
{
    // With the default gaps a width of 540 leaves 500: five tiles of 100 at x 0, 110, 220, 330 and
    // 440.
    const double usable = std::max(0.0, width - crossAxisSpacing * (crossAxisCount - 1));
    const double tileWidth = usable / crossAxisCount;
    const double tileHeight = tileWidth / childAspectRatio;
    std::vector<QRectF> rects;
    rects.reserve(itemTypes->size());
    double x = 0, y = 0;
    int placed = 0;
    for (const SliverGridItemType type : *itemTypes) {
        if (type == SliverGridItemType::header) {
            // y still points at the top of the last line of tiles, as a line's height is added
            // only when something follows it.
            if (placed > 0) {
                x = 0;
                y += tileHeight;
            }
            rects.emplace_back(x, y, width, headerHeight);
            y += headerHeight;
            placed = 0;
            continue;
        }
        if (placed > 0 && placed % crossAxisCount == 0) {
            x = 0;
            y += tileHeight + mainAxisSpacing;
        }
        rects.emplace_back(x, y, tileWidth, tileHeight);
        x += tileWidth + crossAxisSpacing;
        ++placed;
    }
    return SliverGroupedGridLayout(std::move(rects));
}

bool SliverGridDelegateWithGrouped::shouldRelayout(const SliverGridDelegateWithGrouped &old) const
{
    // The kinds are compared by pointer, so an equal list in a new allocation counts as a change.
    return crossAxisCount != old.crossAxisCount || mainAxisSpacing != old.mainAxisSpacing
        || crossAxisSpacing != old.crossAxisSpacing || childAspectRatio != old.childAspectRatio
        || headerHeight != old.headerHeight || itemTypes != old.itemTypes;
}

} // namespace photo
