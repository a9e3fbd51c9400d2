/*
 * Draws a cell of the shares page and answers tooltips over its texts. paint and helpEvent both
 * ask the cell callback for the row's content and both compute their rectangles with placesIn, so
 * the tooltip areas lie where the texts were drawn. The two must keep passing the same rectangle
 * and the same font sizes, or the tooltips drift off their lines.
 */
#include "nas_pc/pages/share/share_cell_delegate.h"

#include "nas_pc/pages/file/file_icon.h"
#include "nas_pc/pages/file/file_item_painter.h"
#include "nas_sdk/struct/file_item.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// Where a cell's picture, name and owner go in `cell` (the tile without its spacing).
struct CellPlaces
{
    QRect icon, name, owner;
};

QFont sized(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

// Stacks the picture, two lines of name and two lines of owner from the top down. QRect::bottom()
// is the last row inside a rectangle, so adding 8 leaves a gap of 7 pixels. A cell 130 wide gives
// texts 118 wide, 6 in from each side.
CellPlaces placesIn(const QRect &cell, const QFont &nameFont, const QFont &ownerFont)
{
    const QRect icon(cell.center().x() - share::kImageSize / 2, cell.top() + 12, share::kImageSize, share::kImageSize);
    const QRect name(cell.left() + 6, icon.bottom() + 8, cell.width() - 12, QFontMetrics(nameFont).height() * 2);
    const QRect owner(name.left(), name.bottom() + 4, name.width(), QFontMetrics(ownerFont).height() * 2);
    return {icon, name, owner};
}

} // namespace

ShareCellDelegate::ShareCellDelegate(CellOf cellOf, FileThumbnails &thumbnails, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_cellOf(std::move(cellOf))
    , m_thumbnails(thumbnails)
{
}

QSize ShareCellDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The spacing is part of the size, 140 by 198 in all, and paint takes it off again on the
    // right and at the bottom.
    return {kCellWidth + kSpacing, kCellHeight + kSpacing};
}

void ShareCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Cell cell = m_cellOf(index);
    // Returning ahead of save() keeps the painter's save and restore in balance.
    if (!cell.item)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect.adjusted(0, 0, -kSpacing, -kSpacing);
    if (option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(FileItemLook::hoverTile());
        painter->drawRoundedRect(rect, 6, 6);
    }
    const QFont nameFont = sized(painter->font(), cell.isShare ? 14 : 12);
    const QFont ownerFont = sized(painter->font(), 12);
    const CellPlaces places = placesIn(rect, nameFont, ownerFont);
    const QRect &iconBox = places.icon;
    if (cell.isShare)
        FileItemLook::drawAsset(*painter, iconBox, QStringLiteral("file/icon_share_file"));
    else
        FileItemLook::drawEntryIcon(*painter, iconBox, *cell.item, m_thumbnails);

    painter->setFont(nameFont);
    painter->setPen(option.palette.color(QPalette::Text));
    FileItemLook::drawWrapped(*painter, places.name, cell.item->fileName(), 2);
    painter->setFont(ownerFont);
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    FileItemLook::drawWrapped(*painter, places.owner, cell.owner, 2);

    // The ring is an open arc, 28 pixels across and centred on the picture. Qt counts in
    // sixteenths of a degree and a negative span runs clockwise, so it goes from twelve o'clock
    // round to nine.
    if (!cell.isShare && cell.item->downloadStatus() == 2) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 3));
        painter->setBrush(Qt::NoBrush);
        painter->drawArc(QRect(iconBox.center() - QPoint(14, 14), QSize(28, 28)), 90 * 16, -270 * 16);
    }
    painter->restore();
}

bool ShareCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    const Cell cell = m_cellOf(index);
    if (!cell.item || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The name and the owner show whole over their lines, which may end in "…".
    const QRect rect = option.rect.adjusted(0, 0, -kSpacing, -kSpacing);
    const CellPlaces places = placesIn(rect, sized(option.font, cell.isShare ? 14 : 12), sized(option.font, 12));
    const QString tip = places.name.contains(event->pos())    ? cell.item->fileName()
                        : places.owner.contains(event->pos()) ? cell.owner
                                                              : QString();
    // Between the two texts, or over an empty owner, a tooltip left from before is taken down.
    // Returning true afterwards keeps the view from treating the event as unhandled.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), tip, view->viewport());
    return true;
}
