/*
 * Lays out and paints the entries of a folder, as table rows or as grid tiles depending on the
 * mode fixed at construction. Painting looks up the entry behind the index, asks the selection
 * callbacks for its tick, and leaves icons, check boxes and wrapped text to the shared drawing
 * pieces. The check box geometry is also open to the view, so that painting and hit testing agree.
 */
#include "nas_pc/pages/file/file_item_delegate.h"

#include "nas_core/utils/filesize.h"
#include "nas_core/widget/list_row_size.h"
#include "nas_pc/pages/file/file_icon.h"
#include "nas_pc/pages/file/file_item_painter.h"
#include "nas_pc/pages/file/file_list_model.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_thumbnails.h"

#include <QPainter>
#include <QTextLayout>

namespace {

using namespace FileItemLook;

constexpr int kCheckSize = 16;
constexpr int kTileCheckSize = 24;
constexpr int kRowIconBox = 40;

} // namespace

// Both selection callbacks are called without a test, so they must be set. The thumbnails are held
// by reference and have to outlive the delegate.
FileItemDelegate::FileItemDelegate(FileViewMode mode, Selection selection, FileThumbnails &thumbnails, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_mode(mode)
    , m_selection(std::move(selection))
    , m_thumbnails(thumbnails)
{
}

QSize FileItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    if (m_mode == FileViewMode::table)
        return listRowSize(kRowHeight);
    return m_tileSize;
}

QRect FileItemDelegate::checkRect(const QRect &itemRect) const
{
    // The 1 makes up for center() rounding down: in a row 56 high from y 0 the centre is 27, so
    // the box starts at 27 - 8 + 1 = 20 and leaves 20 pixels above and below. For a tile the
    // rectangle must come without the spacing.
    if (m_mode == FileViewMode::table)
        return {itemRect.left() + 16, itemRect.center().y() - kCheckSize / 2 + 1, kCheckSize, kCheckSize};
    return {itemRect.right() - kTileCheckSize - 4, itemRect.top() + 4, kTileCheckSize, kTileCheckSize};
}

bool FileItemDelegate::showsCheck(const SdkFileItem &item, bool hovered) const
{
    // Once something is ticked, the other selectable tiles show their mark too, without hover.
    return FileState::isSelectable(item) && (hovered || m_selection.any());
}

void FileItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SdkFileItem *item = FileListModel::entryAt(index);
    if (!item)
        return;
    // The helpers change font, pen and render hints, which must not leak into the next item.
    painter->save();
    if (m_mode == FileViewMode::table)
        paintRow(*painter, option, *item);
    else
        paintTile(*painter, option, *item);
    painter->restore();
}

void FileItemDelegate::paintIcon(QPainter &painter, const QRect &box, const SdkFileItem &item) const
{
    drawEntryIcon(painter, box, item, m_thumbnails);
}

void FileItemDelegate::paintRow(QPainter &painter, const QStyleOptionViewItem &option, const SdkFileItem &item) const
{
    const QRect rect = option.rect;
    const bool selected = m_selection.isSelected(item);
    drawRowGround(painter, rect, selected || option.state & QStyle::State_MouseOver);
    drawCheckBox(painter, checkRect(rect), checkStateOf(FileState::isSelectable(item), selected));

    const QRect iconBox(rect.left() + 48, rect.center().y() - kRowIconBox / 2 + 1, kRowIconBox, kRowIconBox);
    paintIcon(painter, iconBox, item);

    // The columns are placed from the right edge and the name takes what remains. In a row 1000
    // wide from x 0, size starts at 879, time at 679 and the name at 99, which leaves it 679 - 16
    // - 99 = 564 pixels, or 540 with the ring.
    const QRect sizeRect(rect.right() - kSizeRightMargin - kSizeWidth, rect.top(), kSizeWidth, rect.height());
    const QRect timeRect(sizeRect.left() - kTimeWidth, rect.top(), kTimeWidth, rect.height());
    const int nameLeft = iconBox.right() + 12;
    const bool opening = item.downloadStatus() == 2;
    const QRect nameRect(nameLeft, rect.top(), timeRect.left() - 16 - nameLeft - (opening ? 24 : 0), rect.height());

    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(option.palette.color(QPalette::Text));
    const QFontMetrics metrics(font);
    const QString name = metrics.elidedText(item.fileName(), Qt::ElideRight, nameRect.width());
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (opening) {
        // The document is being fetched to be opened: a ring after the name.
        const int x = nameLeft + metrics.horizontalAdvance(name) + 6;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock: the arc
        // starts at the top and runs 270 degrees clockwise, leaving the upper left quarter open.
        painter.drawArc(QRect(x, rect.center().y() - 8, 17, 17), 90 * 16, -270 * 16);
    }
    painter.setPen(option.palette.color(QPalette::PlaceholderText));
    painter.drawText(timeRect, Qt::AlignCenter, item.modifyTime());
    const QString size = item.isFile() ? filesize(item.getInt("file_size")) : QStringLiteral("-");
    painter.drawText(sizeRect, Qt::AlignRight | Qt::AlignVCenter, size);
}

void FileItemDelegate::paintTile(QPainter &painter, const QStyleOptionViewItem &option, const SdkFileItem &item) const
{
    // The grid cell includes the gap to the next tile on its right and bottom, so it is cut off
    // before anything is placed.
    const QRect rect = option.rect.adjusted(0, 0, -kTileSpacing, -kTileSpacing);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool selected = m_selection.isSelected(item);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hovered || selected ? hoverTile() : QColor(0xF7, 0xF8, 0xFA, 0x40));
    painter.drawRoundedRect(rect, 6, 6);

    const int icon = std::min(share::kImageSize, rect.width() - 16);
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(hovered);
    painter.setFont(font);
    const int textHeight = QFontMetrics(font).height() * 2;
    // The free height is split evenly above the icon, between icon and name, and below the name. A
    // tile 162 high with a 76 icon and 34 of text gets (162 - 76 - 34) / 3 = 17; a low tile still
    // keeps 4.
    const int gap = std::max(4, (rect.height() - icon - textHeight) / 3);
    const QRect iconBox(rect.center().x() - icon / 2 + 1, rect.top() + gap, icon, icon);
    paintIcon(painter, iconBox, item);
    painter.setPen(option.palette.color(QPalette::Text));
    drawWrapped(painter, QRect(rect.left() + 6, iconBox.bottom() + gap, rect.width() - 12, textHeight),
                item.fileName(), 2);

    if (showsCheck(item, hovered))
        drawAsset(painter, checkRect(rect), selected ? QStringLiteral("file/icon_file_check_select")
                                                     : QStringLiteral("file/icon_file_check_normal"),
                  selected ? QColor() : QColor(0xB0, 0xB3, 0xB8));
    // Drawn after the icon so that the ring lies on top of it.
    if (item.downloadStatus() == 2) {
        painter.setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRect(iconBox.center() - QPoint(10, 10), QSize(20, 20)), 90 * 16, -270 * 16);
    }
}
