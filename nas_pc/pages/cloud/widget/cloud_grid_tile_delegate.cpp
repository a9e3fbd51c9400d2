/*
 * Paints one grid cell as a tile and handles clicks on its tick. The cell is larger than the tile
 * by the spacing, and painting and hit testing both derive their rectangles from the cell through
 * the same helpers, so the clickable area matches the drawn tick. Texts, icons and tick states
 * come from the model's roles, and a click is written back through setData().
 */
#include "nas_pc/pages/cloud/widget/cloud_grid_tile_delegate.h"

#include "nas_pc/pages/cloud/widget/cloud_entry_model.h"
#include "nas_pc/pages/file/file_item_painter.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace FileItemLook;

namespace {

constexpr int kTickSize = 24;
constexpr int kImageSide = CloudEntryModel::kThumbnailSide;

QRect tileRect(const QRect &cell)
{
    // The spacing is taken off the right and bottom only, so a 140 x 172 cell holds a 130 x 162
    // tile at its top left.
    return cell.adjusted(0, 0, -CloudGridTileDelegate::kSpacing, -CloudGridTileDelegate::kSpacing);
}

} // namespace

CloudGridTileDelegate::CloudGridTileDelegate(std::shared_ptr<BaiduState> state, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_state(std::move(state))
{
}

QSize CloudGridTileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {kTileWidth + kSpacing, kTileHeight + kSpacing};
}

QRect CloudGridTileDelegate::tickRect(const QRect &cell)
{
    const QRect tile = tileRect(cell);
    // For a cell at 0,0 the tile's right edge is 129, which puts the tick at x = 129 - 24 - 4 =
    // 101 and y = 4.
    return {tile.right() - kTickSize - 4, tile.top() + 4, kTickSize, kTickSize};
}

void CloudGridTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect rect = tileRect(option.rect);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(hoverTile());
    painter->drawRoundedRect(rect, 6, 6);

    QFont font = painter->font();
    font.setPixelSize(13);
    font.setBold(hovered);
    painter->setFont(font);
    const int textHeight = QFontMetrics(font).height() * 2;
    // The height left after 10 pixels of margin at top and bottom, the picture and two text lines
    // is split into three gaps. With 17-pixel lines that is (162 - 20 - 76 - 34) / 3 = 10; a tall
    // font cannot push it below 4.
    const int gap = std::max(4, (rect.height() - 20 - kImageSide - textHeight) / 3);
    const QRect imageBox(rect.center().x() - kImageSide / 2 + 1, rect.top() + 10 + gap, kImageSide, kImageSide);
    const int side = index.data(CloudEntryModel::imageSideRole).toInt();
    qvariant_cast<QIcon>(index.data(Qt::DecorationRole))
        .paint(painter, QRect(imageBox.center() - QPoint(side / 2, side / 2), QSize(side, side)));
    painter->setPen(option.palette.color(hovered ? QPalette::WindowText : QPalette::Text));
    drawWrapped(*painter, QRect(rect.left() + 10, imageBox.bottom() + gap, rect.width() - 20, textHeight),
                index.data(Qt::DisplayRole).toString(), 2);

    if (hovered || !m_state->selection.value().isEmpty())
        drawAsset(*painter, tickRect(option.rect),
                  ticked ? QStringLiteral("file/icon_file_check_select") : QStringLiteral("file/icon_file_check_normal"));
    painter->restore();
}

bool CloudGridTileDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    // Other events, such as key presses, keep the base class's handling.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // Returns false without asking the base class, which would test the release against the
    // style's own check box rectangle instead of the tick drawn here.
    if (mouse->button() != Qt::LeftButton || !tickRect(option.rect).contains(mouse->position().toPoint()))
        return false;
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
