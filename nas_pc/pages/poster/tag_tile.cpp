/*
 * Paints a picture with its name below, in one of two fixed shapes. The picture's rectangle is the
 * base for the tile size, the highlight frame and the label position, so a change to it moves all
 * three together.
 */
#include "nas_pc/pages/poster/tag_tile.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/poster/poster_style.h"

#include <QPainter>

namespace {

constexpr int kLabelHeight = 28;

QRect pictureRect(TagTile::Shape shape)
{
    // The offset of 2 leaves a margin around the picture in which the frame is drawn.
    return shape == TagTile::Shape::card ? QRect(2, 2, 160, 100) : QRect(2, 2, 90, 90);
}

} // namespace

TagTile::TagTile(QString image, std::function<QString()> text, Shape shape, QWidget *parent)
    : HoverTile(parent)
    , m_image(std::move(image))
    , m_text(std::move(text))
    , m_shape(shape)
{
    // The size depends on the shape, which the initialiser list has already set.
    setFixedSize(sizeHint());
    bindTexts(this, [this] {
        setAccessibleName(m_text());
        setToolTip(m_text());
        update();
    });
}

QSize TagTile::sizeFor(Shape shape)
{
    const QRect picture = pictureRect(shape);
    // A card becomes 164 by 132 and a circle 94 by 122, label included.
    return {picture.width() + 4, picture.height() + 4 + kLabelHeight};
}

void TagTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect picture = pictureRect(m_shape);
    drawAsset(painter, picture, m_image);
    if (isHighlighted()) {
        painter.setPen(QPen(QColor::fromRgba(m_shape == Shape::card ? PosterStyle::kAccent : PosterStyle::kQualityHover), 2));
        painter.setBrush(Qt::NoBrush);
        // Growing the picture's rectangle by 1 lets the 2-pixel pen run around the picture and not
        // over it.
        if (m_shape == Shape::card)
            painter.drawRoundedRect(QRectF(picture).adjusted(-1, -1, 1, 1), 12, 12);
        else
            painter.drawEllipse(QRectF(picture).adjusted(-1, -1, 1, 1));
    }
    painter.setPen(QColor::fromRgba(PosterStyle::kText));
    // QRect's bottom is the last row inside: for a card it is 101, so the label covers rows 103 to
    // 130 of 132.
    const QRect label(0, picture.bottom() + 2, width(), kLabelHeight);
    painter.drawText(label, Qt::AlignCenter, fontMetrics().elidedText(m_text(), Qt::ElideRight, label.width()));
}
