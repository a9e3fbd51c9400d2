#include "nas_core/widget/grouped_grid_layout.h"

#include <QWidget>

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
    const int rows = (childCount + columnCount - 1) / columnCount;
    return std::max(0.0, rows * (tileHeight + rowGap) - rowGap);
}

SliverGroupedGridLayout SliverGridDelegateWithGrouped::getLayout(double availableWidth)
{
    SliverGroupedGridLayout layout;
    layout.columnGap = kColumnGap;
    layout.rowGap = kRowGap;
    if (availableWidth < kTileWidth) {
        leftInset = 0;
        layout.leftInset = 0;
        layout.columnCount = 1;
        layout.tileWidth = availableWidth;
        layout.tileHeight = kTileHeight * availableWidth / kTileWidth;
        return layout;
    }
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
    SliverGridDelegateWithGrouped delegate;
    return int(std::ceil(delegate.getLayout(width).computeMaxScrollOffset(count())));
}

void GroupedTileLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const SliverGroupedGridLayout grid = m_delegate.getLayout(rect.width());
    for (int i = 0; i < m_items.size(); ++i) {
        const auto tile = grid.getGeometryForChildIndex(i);
        m_items[i]->setGeometry(QRect(rect.x() + int(tile.crossAxisOffset), rect.y() + int(tile.scrollOffset),
                                      int(tile.width), int(tile.height)));
    }
}

} // namespace device_cards
