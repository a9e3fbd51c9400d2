#include "nas_pc/pages/share/share_cell_delegate.h"

#include "nas_pc/pages/file/file_icon.h"
#include "nas_pc/pages/file/file_item_painter.h"
#include "nas_sdk/struct/file_item.h"

#include <QPainter>

ShareCellDelegate::ShareCellDelegate(CellOf cellOf, FileThumbnails &thumbnails, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_cellOf(std::move(cellOf))
    , m_thumbnails(thumbnails)
{
}

QSize ShareCellDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {kCellWidth + kSpacing, kCellHeight + kSpacing};
}

void ShareCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Cell cell = m_cellOf(index);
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
    const QRect iconBox(rect.center().x() - share::kImageSize / 2, rect.top() + 12, share::kImageSize, share::kImageSize);
    if (cell.isShare)
        FileItemLook::drawAsset(*painter, iconBox, QStringLiteral("file/icon_share_file"));
    else
        FileItemLook::drawEntryIcon(*painter, iconBox, *cell.item, m_thumbnails);

    QFont font = painter->font();
    font.setPixelSize(cell.isShare ? 14 : 12);
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::Text));
    const int lineHeight = QFontMetrics(font).height();
    const QRect nameRect(rect.left() + 6, iconBox.bottom() + 8, rect.width() - 12, lineHeight * 2);
    FileItemLook::drawWrapped(*painter, nameRect, cell.item->fileName(), 2);

    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    FileItemLook::drawWrapped(*painter,
                              QRect(nameRect.left(), nameRect.bottom() + 4, nameRect.width(), QFontMetrics(font).height() * 2),
                              cell.owner, 2);

    if (!cell.isShare && cell.item->downloadStatus() == 2) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 3));
        painter->setBrush(Qt::NoBrush);
        painter->drawArc(QRect(iconBox.center() - QPoint(14, 14), QSize(28, 28)), 90 * 16, -270 * 16);
    }
    painter->restore();
}
