#include "nas_pc/pages/poster/film_tile.h"

#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kTileRadius = 12;
constexpr int kCaptionHeight = 35;

} // namespace

FilmTile::FilmTile(SdkFilmsDetailList film, QString caption, Picture picture, bool showMark, QWidget *parent)
    : HoverTile(parent)
    , m_film(std::move(film))
    , m_picture(picture)
    , m_showMark(showMark)
{
    setAttribute(Qt::WA_Hover);
    setCaption(std::move(caption));
    connect(&m_loader, &poster::PictureLoader::changed, this, qOverload<>(&QWidget::update));
}

void FilmTile::setCaption(QString caption)
{
    m_caption = std::move(caption);
    setToolTip(m_caption);
    setAccessibleName(m_caption);
    update();
}

void FilmTile::paintEvent(QPaintEvent *)
{
    if (!m_loader.started()) {
        // Decoded at the drawn size: a third of the window for posters.
        const QSize size = (QSizeF(this->size()) * devicePixelRatioF()).toSize();
        m_loader.load(m_picture == Picture::poster ? poster::posterChain(m_film, size) : poster::backdropChain(m_film, size));
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (!m_loader.image().isNull())
        poster::paintCover(painter, box, m_loader.image(), kTileRadius);
    else if (m_loader.failed())
        poster::paintFilmFallback(painter, box, kTileRadius);
    if (m_showMark && !m_film.ultraTag().isEmpty())
        drawAsset(painter, QRect(1, 1, 50, 50), PosterWallSdk::getMarkImage(m_film.ultraTag()));
    if (!m_caption.isEmpty()) {
        const QRectF bar(box.left(), box.bottom() - kCaptionHeight, box.width(), kCaptionHeight);
        QPainterPath path;
        path.addRoundedRect(box, kTileRadius, kTileRadius);
        painter.save();
        painter.setClipPath(path);
        painter.fillRect(bar, QColor::fromRgba(PosterStyle::kCaptionBar));
        painter.restore();
        painter.setPen(QColor::fromRgba(PosterStyle::kText));
        const QRectF textBox = bar.adjusted(10, 0, -10, 0);
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(m_caption, Qt::ElideRight, int(textBox.width())));
    }
    if (isHighlighted()) {
        painter.setPen(QPen(QColor::fromRgba(PosterStyle::kAccent), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, kTileRadius, kTileRadius);
    }
}

void FilmTile::hideEvent(QHideEvent *event)
{
    m_loader.cancel();
    QWidget::hideEvent(event);
}
