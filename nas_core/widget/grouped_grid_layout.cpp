/*
 * Places device cards by arithmetic on the available width. GroupedTileLayout passes the width
 * inside its margins to getLayout, and the grid that comes back tells where each tile goes and how
 * high all rows are. heightForWidth and setGeometry share this calculation, so the height asked
 * for matches the rows placed later.
 */
#include "nas_core/widget/grouped_grid_layout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace device_cards {

SliverGroupedGridLayout::Geometry SliverGroupedGridLayout::getGeometryForChildIndex(int index) const
{
    const int row = index / columnCount;
    const int column = index % columnCount;
    return {row * (tileHeight + rowGap), leftInset + column * (tileWidth + columnGap), tileHeight, tileWidth};
}

double SliverGroupedGridLayout::computeMaxScrollOffset(int childCount) const
{
    // Rounds up: 5 tiles in 2 columns take 3 rows, 3 * 370 - 30 = 1080 high. Without tiles the
    // result would be -30, hence the floor of 0.
    const int rows = (childCount + columnCount - 1) / columnCount;
    return std::max(0.0, rows * (tileHeight + rowGap) - rowGap);
}

SliverGroupedGridLayout SliverGridDelegateWithGrouped::getLayout(double availableWidth)
{
    SliverGroupedGridLayout layout;
    layout.columnGap = kColumnGap;
    layout.rowGap = kRowGap;
    // The division below would give 0 columns here, and getGeometryForChildIndex divides by that
    // count. One scaled tile is used instead: a width of 190 gives a height of 170.
    if (availableWidth < kTileWidth) {
        leftInset = 0;
        layout.leftInset = 0;
        layout.columnCount = 1;
        layout.tileWidth = availableWidth;
        layout.tileHeight = kTileHeight * availableWidth / kTileWidth;
        return layout;
    }
    // n columns have n - 1 gaps, so one gap is added before dividing. At 1000, 1050 / 430 gives 2
    // columns; the spare 190 is halved into an inset of 95.
    const int columns = int(std::floor((availableWidth + kColumnGap) / (kTileWidth + kColumnGap)));
    leftInset = (availableWidth - columns * kTileWidth - (columns - 1) * kColumnGap) / 2;
    layout.leftInset = leftInset;
    layout.columnCount = columns;
    layout.tileWidth = kTileWidth;
    layout.tileHeight = kTileHeight;
    return layout;
}

GroupedTileLayout::GroupedTileLayout(QWidget *parent)
    : QLayout(parent)
{
}

GroupedTileLayout::~GroupedTileLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void GroupedTileLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *GroupedTileLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize GroupedTileLayout::sizeHint() const
{
    return {int(SliverGridDelegateWithGrouped::kTileWidth), heightForWidth(int(SliverGridDelegateWithGrouped::kTileWidth))};
}

QSize GroupedTileLayout::minimumSize() const
{
    return {0, 0};
}

int GroupedTileLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // getLayout writes leftInset, so this const method needs a delegate of its own.
    SliverGridDelegateWithGrouped delegate;
    const double tiles = delegate.getLayout(std::max(0, width - margins.left() - margins.right())).computeMaxScrollOffset(count());
    return int(std::ceil(tiles)) + margins.top() + margins.bottom();
}

void GroupedTileLayout::setGeometry(const QRect &rect)
{
    // Must come first: contentsRect reads the rectangle stored here.
    QLayout::setGeometry(rect);
    // The tiles keep the layout's margins from the sides.
    const QRect area = contentsRect();
    const SliverGroupedGridLayout grid = m_delegate.getLayout(std::max(0, area.width()));
    for (int i = 0; i < m_items.size(); ++i) {
        const auto tile = grid.getGeometryForChildIndex(i);
        m_items[i]->setGeometry(QRect(area.x() + int(tile.crossAxisOffset), area.y() + int(tile.scrollOffset),
                                      int(tile.width), int(tile.height)));
    }
}

} // namespace device_cards
