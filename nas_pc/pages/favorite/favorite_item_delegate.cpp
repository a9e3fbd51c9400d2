/*
 * Paints one row of the favorites list: icon or thumbnail, name, modification time and size.
 * paint() takes the entry from FileListModel, lets imageOf() decide which picture to request and
 * columns() where the text goes. The column geometry depends only on the row width and the font,
 * so rows of equal width line up. Until a picture is available, the row shows an asset icon.
 */
#include "nas_pc/pages/favorite/favorite_item_delegate.h"

#include "nas_core/theme/app_theme.h"
#include "nas_core/utils/file_type_utils.h"
#include "nas_core/utils/filesize.h"
#include "nas_core/widget/list_row_size.h"
#include "nas_pc/pages/file/file_icon.h"
#include "nas_pc/pages/file/file_item_painter.h"
#include "nas_pc/pages/file/file_list_model.h"
#include "nas_pc/pages/file/file_thumbnails.h"
#include "nas_sdk/struct/string_extension.h"

#include <QPainter>

namespace {

using namespace FileItemLook;

constexpr int kIconGap = 16;
constexpr int kSizeGap = 20;
constexpr int kSpinnerSize = 17;
constexpr int kTextSize = 14;

// The room of a whole date and time ("2024-05-01 10:20:00") in the rows' font:
// the date column takes it from the name column, whose names show whole as tooltips.
int timeRoom()
{
    QFont font;
    font.setPixelSize(kTextSize);
    return QFontMetrics(font).horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 4;
}

} // namespace

// Splits the space right of the icon into ninths: six for the name, two for the time, one for the
// size, which also takes the rounding remainder. With 905 px the size gets 105, the time 200 and
// the name 600. In a narrow row the time keeps timeRoom() at the name's cost: with 90 px and a
// room of 150, the size gets 10, the time 80 and the name 0. The three widths always add up to the
// space, and none is negative.
FavoriteItemDelegate::Columns FavoriteItemDelegate::columns(int width)
{
    const int nameLeft = kLeftPadding + kIconSize + kIconGap;
    const int shares = std::max(0, width - nameLeft - kSizeGap - kLeftPadding);
    const int share = shares / 9;
    const int sizeWidth = shares - share * 8;
    const int timeWidth = std::min(std::max(share * 2, timeRoom()), shares - sizeWidth);
    const int nameWidth = shares - sizeWidth - timeWidth;
    return {nameLeft, nameWidth, nameLeft + nameWidth, timeWidth, nameLeft + nameWidth + timeWidth + kSizeGap, sizeWidth};
}

// Returns the asset icon to fall back on and, for pictures and videos, a request for the real
// image. Folders and other kinds get the icon alone.
FileImage FavoriteItemDelegate::imageOf(const SdkFileItem &item)
{
    if (!item.isFile())
        return {QStringLiteral("file/icon_file_normal")};
    const QString typeIcon = FileTypeUtils::getFileType(item.getString("file_ext_name"));
    const QString path = item.absolutePath();
    const QString lower = path.toLower();
    const bool whole = lower.contains(u"gif") || lower.contains(u"webp");
    const QString kind = item.getString("file_type");
    if (!whole && kind != u"PIC" && kind != u"VIDEO")
        return {typeIcon};
    const QString uname = item.uname();
    ImageRequest picture;
    picture.url = QUrl(whole ? Thumbnail::origin(path, uname) : Thumbnail::thumbnail(path, uname));
    // The prefix keeps the original and the thumbnail of one path apart, and the uname separates
    // equal paths of different owners.
    picture.key = (whole ? QStringLiteral("origin:") : QStringLiteral("thumb:")) + uname + u':' + path;
    picture.size = QSize(share::kImageSize, share::kImageSize);
    return {typeIcon, picture};
}

FavoriteItemDelegate::FavoriteItemDelegate(FileThumbnails &thumbnails, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_thumbnails(thumbnails)
{
}

QSize FavoriteItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return listRowSize(kRowHeight);
}

void FavoriteItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SdkFileItem *entry = FileListModel::entryAt(index);
    if (!entry)
        return;
    const SdkFileItem &item = *entry;
    QPainter &p = *painter;
    // Font, pen and antialiasing change below, and the view uses the same painter for other rows.
    // The early return above comes before this save, so save and restore stay paired.
    p.save();
    const QRect rect = option.rect;
    drawRowGround(p, rect, option.state.testFlag(QStyle::State_MouseOver));

    // QRect::center() rounds up towards the top for even heights, hence the + 1. In a row 60 px
    // high starting at 0, the centre is 29, and a 40 px icon starts at 29 - 20 + 1 = 10, leaving
    // 10 px on both sides.
    const QRect iconBox(rect.left() + kLeftPadding, rect.center().y() - kIconSize / 2 + 1, kIconSize, kIconSize);
    const FileImage image = imageOf(item);
    const QImage picture = image.picture ? m_thumbnails.picture(*image.picture) : QImage();
    if (!picture.isNull())
        drawCovering(p, iconBox, picture);
    else
        drawAsset(p, iconBox, image.asset);

    const Columns column = columns(rect.width());
    QFont font = p.font();
    font.setPixelSize(kTextSize);
    p.setFont(font);
    const QFontMetrics metrics(font);
    const bool opening = item.downloadStatus() == 2;
    // Reserves 27 px, the arc and its gap, so that even after a name cut to full length the arc
    // stays inside the name column.
    const int nameRoom = column.nameWidth - (opening ? kSpinnerSize + 10 : 0);
    const QString name = metrics.elidedText(item.fileName(), Qt::ElideRight, std::max(0, nameRoom));
    p.setPen(option.palette.color(QPalette::Text));
    p.drawText(QRect(rect.left() + column.nameLeft, rect.top(), nameRoom, rect.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    if (opening) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor::fromRgb(AppTheme::kPrimary), 1.5));
        // Angles are in sixteenths of a degree: the arc starts at twelve o'clock and runs three
        // quarters of a circle clockwise, as the span is negative.
        p.drawArc(QRect(rect.left() + column.nameLeft + metrics.horizontalAdvance(name) + 10,
                        rect.center().y() - kSpinnerSize / 2, kSpinnerSize, kSpinnerSize),
                  90 * 16, -270 * 16);
    }
    p.setPen(option.palette.color(QPalette::PlaceholderText));
    p.drawText(QRect(rect.left() + column.timeLeft, rect.top(), column.timeWidth, rect.height()),
               Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(item.modifyTime(), Qt::ElideRight, column.timeWidth));
    if (item.isFile())
        p.drawText(QRect(rect.left() + column.sizeLeft, rect.top(), column.sizeWidth, rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, filesize(item.getInt("file_size")));
    p.restore();
}
