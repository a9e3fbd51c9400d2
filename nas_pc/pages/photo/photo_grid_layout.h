#pragma once

// The geometry of the photo timeline: full-width day headers that each start
// a new line, and square tiles filling lines of five under them. Not the
// device-card grid of the device list, which has the same names in its own
// namespace.
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace photo {

enum class SliverGridItemType { header, item };

// "SliverGridItemType.header", "SliverGridItemType.item".
QString toString(SliverGridItemType type);

class SliverGroupedGridLayout
{
public:
    struct Geometry
    {
        double scrollOffset = 0;
        double crossAxisOffset = 0;
        double mainAxisExtent = 0;
        double crossAxisExtent = 0;
        bool operator==(const Geometry &) const = default;
    };

    explicit SliverGroupedGridLayout(std::vector<QRectF> rects) : m_rects(std::move(rects)) {}

    const std::vector<QRectF> &rects() const { return m_rects; }
    // The rectangle of a child; all zero outside the list.
    Geometry getGeometryForChildIndex(int index) const;
    // The first child whose bottom lies below `offset`; 0 when none. Tops and
    // bottoms never decrease along the list, so both lookups are binary searches.
    int getMinChildIndexForScrollOffset(double offset) const;
    // The last child whose top lies above `offset`; 0 when none.
    int getMaxChildIndexForScrollOffset(double offset) const;
    // The bottom of the last child, whatever the count; 0 when none.
    double computeMaxScrollOffset(int childCount) const;

private:
    std::vector<QRectF> m_rects;
};

struct SliverGridDelegateWithGrouped
{
    int crossAxisCount = 5;
    double mainAxisSpacing = 10;
    double crossAxisSpacing = 10;
    double childAspectRatio = 1;
    double headerHeight = 35;
    std::shared_ptr<const std::vector<SliverGridItemType>> itemTypes =
        std::make_shared<const std::vector<SliverGridItemType>>();

    // The rectangles of every child for a grid `crossAxisExtent` wide.
    SliverGroupedGridLayout getLayout(double crossAxisExtent) const;
    // Any number differs, or the kinds are another list.
    bool shouldRelayout(const SliverGridDelegateWithGrouped &old) const;
};

} // namespace photo
