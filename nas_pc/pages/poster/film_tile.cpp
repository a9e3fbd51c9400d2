/*
 * Draws a film's picture, quality mark, caption bar, strip and frame in paintEvent(), while the
 * caption text is a child view laid over the bar. Loading starts from the first paint, when the
 * tile has its real size, and the loader's changed signal asks for the repaint that shows the
 * result. Changes of caption, hover state or scroll rule all end in showCaption(), which makes a
 * new view. Hiding the tile releases the loader and cancels a backdrop preload still under way.
 */
#include "nas_pc/pages/poster/film_tile.h"

#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/marquee_text.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/json.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kTileRadius = 12;
constexpr int kCaptionHeight = 35;
constexpr int kStripHeight = 26;
constexpr int kCaptionInset = 10;

} // namespace

FilmTile::FilmTile(SdkFilmsDetailList film, QString caption, Picture picture, bool showMark, QWidget *parent)
    : HoverTile(parent)
    , m_film(std::move(film))
    , m_picture(picture)
    , m_showMark(showMark)
{
    setAttribute(Qt::WA_Hover);
    connect(&m_loader, &poster::PictureLoader::changed, this, qOverload<>(&QWidget::update));
    connect(this, &HoverTile::hoverChanged, this, &FilmTile::showCaption);
    setCaption(std::move(caption));
}

std::vector<ImageRequest> FilmTile::pictureChain(Picture picture, const SdkFilmsDetailList &film, QSize size)
{
    switch (picture) {
    case Picture::poster: return poster::posterChain(film, size);
    case Picture::posterOnly: return poster::posterOnlyChain(film, size);
    case Picture::backdrop: return poster::backdropOrThumbnailChain(film, size);
    }
    return {};
}

// Backdrop tiles have no placeholder, so they show no picture or icon until an image arrives or
// the whole chain has failed.
bool FilmTile::showsPlaceholder() const
{
    return m_picture != Picture::backdrop && !m_film.poster().isEmpty() && m_loader.waitingForFirst();
}

void FilmTile::setCaption(QString caption)
{
    m_caption = std::move(caption);
    setToolTip(m_caption);
    setAccessibleName(m_caption);
    showCaption();
}

void FilmTile::setCaptionScrolls(bool scrolls)
{
    m_captionScrolls = scrolls;
    showCaption();
}

void FilmTile::setStrip(const QString &text)
{
    m_strip = text;
    update();
}

QRect FilmTile::captionRect() const
{
    // Must match the bar in paintEvent(), whose bottom edge is one pixel above the tile's. A tile
    // of 200 by 266 gives x 10, y 266 - 1 - 35 = 230, width 180.
    return QRect(kCaptionInset, height() - 1 - kCaptionHeight, width() - 2 * kCaptionInset, kCaptionHeight);
}

void FilmTile::showCaption()
{
    // The old view is destroyed on each hover change too, so a pointer from captionView() must not
    // be kept. On the first call the pointer is null and the delete does nothing.
    delete m_captionView;
    // An unset m_captionScrolls leaves the choice to the default view. A rule set to false still
    // comes through here and keeps even a long caption from scrolling.
    if (m_captionScrolls && !m_caption.isEmpty())
        m_captionView = new MarqueeText(m_caption, isHover() && *m_captionScrolls);
    else
        m_captionView = Images::getFilmMarqueeText(m_caption, {}, isHover());
    m_captionView->setParent(this);
    // Lets hover and clicks through to the tile under the caption.
    m_captionView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_captionView->setGeometry(captionRect());
    m_captionView->show();
}

void FilmTile::resizeEvent(QResizeEvent *event)
{
    HoverTile::resizeEvent(event);
    if (m_captionView)
        m_captionView->setGeometry(captionRect());
}

void FilmTile::paintEvent(QPaintEvent *)
{
    // Later paints skip this once the loader has started. The size is in device pixels: 200 by 266
    // at a ratio of 1.5 asks for 300 by 399.
    if (!m_loader.started()) {
        // Decoded at the drawn size: a third of the window for posters.
        const QSize size = (QSizeF(this->size()) * devicePixelRatioF()).toSize();
        if (m_picture == Picture::posterOnly)
            Log::d(QStringLiteral("widget.item.poster :") + jsonTextForm(m_film.getList("poster")));
        m_loader.load(pictureChain(m_picture, m_film, size));
    }
    // Painting happens often, so the flag and the ticket together keep it to one request at a time
    // and none after an answer.
    if (m_preloadsBackdrop && !m_backdropPreloaded && !m_backdropTicket)
        preloadBackdrop();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of one pixel keeps the frame inside the widget, since its pen of width 2 is
    // centred on this edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (!m_loader.image().isNull())
        poster::paintCover(painter, box, m_loader.image(), kTileRadius);
    else if (m_loader.failed() || showsPlaceholder())
        poster::paintFilmFallback(painter, box, kTileRadius);
    if (m_showMark && !m_film.ultraTag().isEmpty())
        drawAsset(painter, QRect(1, 1, 50, 50), PosterWallSdk::getMarkImage(m_film.ultraTag()));
    if (!m_caption.isEmpty() || !m_strip.isEmpty()) {
        const QRectF bar(box.left(), box.bottom() - kCaptionHeight, box.width(), kCaptionHeight);
        const QRectF strip(box.left(), bar.top() - kStripHeight, box.width(), kStripHeight);
        QPainterPath path;
        path.addRoundedRect(box, kTileRadius, kTileRadius);
        painter.save();
        // The bars are plain rectangles, and the clip gives them the tile's round corners. It has
        // to be undone before the frame, whose outer half lies beyond the path.
        painter.setClipPath(path);
        if (!m_caption.isEmpty())
            painter.fillRect(bar, QColor::fromRgba(PosterStyle::kCaptionBar));
        if (!m_strip.isEmpty()) {
            painter.fillRect(strip, QColor::fromRgba(PosterStyle::kCaptionBar));
            painter.setPen(QColor::fromRgba(PosterStyle::kText));
            painter.drawText(strip, Qt::AlignCenter, fontMetrics().elidedText(m_strip, Qt::ElideRight, int(strip.width())));
        }
        painter.restore();
    }
    if (isHighlighted()) {
        painter.setPen(QPen(QColor::fromRgba(PosterStyle::kAccent), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, kTileRadius, kTileRadius);
    }
}

void FilmTile::preloadBackdrop()
{
    const std::optional<ImageRequest> backdrop = poster::backdropPreload(m_film, poster::backdropSize(this));
    if (!backdrop) {
        // Having no backdrop to load counts as done; otherwise each repaint would look for one
        // again.
        m_backdropPreloaded = true;
        return;
    }
    // Whatever comes, even nothing, is not asked for again by this tile.
    m_backdropTicket = ImageCache::instance().request(*backdrop, this, [this](const QImage &) {
        m_backdropTicket = 0;
        m_backdropPreloaded = true;
    });
}

void FilmTile::hideEvent(QHideEvent *event)
{
    m_loader.release();
    // m_backdropPreloaded stays false for a cancelled request, so the next paint after the tile is
    // shown again makes a new one.
    if (m_backdropTicket)
        ImageCache::instance().cancel(std::exchange(m_backdropTicket, 0));
    QWidget::hideEvent(event);
}
