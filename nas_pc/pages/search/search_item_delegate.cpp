/*
 * Paints a hit by deriving each rectangle from the row's own: check box, icon and name from the
 * left, size and date from the right, and the text column gets what lies between. The ticked state
 * and the keyword are read through callbacks at paint time, so a repaint is enough to show a
 * change. The thumbnails are held by reference and must outlive the delegate.
 */
#include "nas_pc/pages/search/search_item_delegate.h"

#include "nas_core/theme/app_theme.h"
#include "nas_core/utils/filesize.h"
#include "nas_core/widget/list_row_size.h"
#include "nas_pc/pages/file/file_icon.h"
#include "nas_pc/pages/file/file_item_delegate.h"
#include "nas_pc/pages/file/file_item_painter.h"
#include "nas_pc/pages/file/file_list_model.h"
#include "nas_pc/pages/file/file_thumbnails.h"
#include "nas_pc/pages/search/search_light_text.h"
#include "nas_pc/pages/search/search_sdk.h"

#include <QPainter>

namespace {

using namespace FileItemLook;

constexpr int kIconBox = 40;
constexpr int kIconGap = 16;
constexpr int kSpinnerSize = 17;

// USB entries show the drive whatever they hold; the rest as in the folders.
FileImage hitImage(const SdkFileItem &item)
{
    if (item.isUSB())
        return {QStringLiteral("file/icon_file_usb")};
    return share::getImage(item);
}

QString sizeText(const SdkFileItem &item)
{
    // Anything below 1 reads "-", so an empty file shows a dash and not a zero size.
    const qint64 size = item.getInt("file_size");
    return size < 1 ? QStringLiteral("-") : filesize(size);
}

} // namespace

SearchItemDelegate::SearchItemDelegate(Reading reading, FileThumbnails &thumbnails, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_reading(std::move(reading))
    , m_thumbnails(thumbnails)
{
}

QSize SearchItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return listRowSize(kRowHeight);
}

QRect SearchItemDelegate::checkRect(const QRect &rowRect)
{
    // The + 1 makes up for QRect::center() rounding down: in a row from y 0 to 63 the centre is
    // 31, so the box starts at 31 - 8 + 1 = 24 and leaves 24 pixels above and below.
    return {rowRect.left() + kCheckLeft, rowRect.center().y() - kCheckSize / 2 + 1, kCheckSize, kCheckSize};
}

void SearchItemDelegate::paintIcon(QPainter &painter, const QRect &box, const SdkFileItem &item) const
{
    const FileImage image = hitImage(item);
    if (image.picture) {
        const QImage picture = m_thumbnails.picture(*image.picture);
        // A null thumbnail falls through to the asset, so the icon box still gets a drawing.
        if (!picture.isNull()) {
            drawCovering(painter, box, picture);
            return;
        }
    }
    drawAsset(painter, box, image.asset);
}

void SearchItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SdkFileItem *hit = FileListModel::entryAt(index);
    if (!hit)
        return;
    const SdkFileItem &item = *hit;
    QPainter &p = *painter;
    p.save();
    const QRect rect = option.rect;
    const bool selected = m_reading.isSelected(item);
    // `&` binds tighter than `||`: the ground is drawn active for a ticked row or a hovered one.
    drawRowGround(p, rect, selected || option.state & QStyle::State_MouseOver);
    drawCheckBox(p, checkRect(rect), checkStateOf(SearchSdk::isSelectable(item), selected));
    // The check box ends at 16 + 16 = 32, so 48 leaves a gap of 16; a change of kCheckLeft or
    // kCheckSize has to be carried over here.
    const QRect iconBox(rect.left() + 48, rect.center().y() - kIconBox / 2 + 1, kIconBox, kIconBox);
    paintIcon(p, iconBox, item);

    const QRect sizeRect(rect.right() - FileItemDelegate::kSizeRightMargin - FileItemDelegate::kSizeWidth, rect.top(),
                         FileItemDelegate::kSizeWidth, rect.height());
    const QRect timeRect(sizeRect.left() - FileItemDelegate::kTimeWidth, rect.top(), FileItemDelegate::kTimeWidth,
                         rect.height());
    // QRect::right() is the last pixel inside, hence the + 1: the text starts 48 + 40 + 16 = 104
    // pixels from the row's left.
    const int textLeft = iconBox.right() + 1 + kIconGap;
    const bool opening = item.downloadStatus() == 2;
    const int textWidth = timeRect.left() - 16 - textLeft;

    QFont font = p.font();
    font.setPixelSize(14);
    p.setFont(font);
    const int nameHeight = QFontMetrics(font).height();
    QFont small = font;
    small.setPixelSize(12);
    const int pathHeight = QFontMetrics(small).height();
    const int top = rect.center().y() - (nameHeight + 2 + pathHeight) / 2;
    // The ring's 17 + 10 pixels are taken off the name beforehand, so a long name is cut early
    // enough for the ring to fit before the date.
    const QRect nameRect(textLeft, top, textWidth - (opening ? kSpinnerSize + 10 : 0), nameHeight);
    const QColor text = option.palette.color(QPalette::Text);
    const int drawn = drawHighlighted(p, nameRect, highlightPieces(item.fileName(), m_reading.keyword()), text,
                                      QColor::fromRgb(AppTheme::kPrimary));
    if (opening) {
        // The document is being fetched to be opened: a ring after the name.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor::fromRgb(AppTheme::kPrimary), 1.5));
        // Qt counts arcs in sixteenths of a degree, and a negative span runs clockwise: from the
        // top through 270 degrees, leaving the upper left quarter open.
        p.drawArc(QRect(textLeft + drawn + 10, nameRect.center().y() - kSpinnerSize / 2, kSpinnerSize, kSpinnerSize),
                  90 * 16, -270 * 16);
    }
    p.setFont(small);
    p.setPen(QColor(0x66, 0x66, 0x66));
    // bottom() is the name's last pixel, so + 3 gives the gap of 2 that the centring of the two
    // lines counted on.
    const QRect pathRect(textLeft, nameRect.bottom() + 3, textWidth, pathHeight);
    p.drawText(pathRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(small).elidedText(item.absolutePath(), Qt::ElideMiddle, textWidth));

    p.setFont(font);
    p.setPen(option.palette.color(QPalette::PlaceholderText));
    p.drawText(timeRect, Qt::AlignCenter, item.createTime());
    p.drawText(sizeRect, Qt::AlignRight | Qt::AlignVCenter, sizeText(item));
    p.restore();
}
