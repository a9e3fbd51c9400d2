#include "nas_pc/pages/poster/backdrop_view.h"

#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/preview/picture_source.h"

#include <QPainter>

BackdropImageWidget::BackdropImageWidget(double veil, double veilTop, QWidget *parent)
    : QWidget(parent)
    , m_veil(veil)
    , m_veilTop(veilTop)
{
    connect(&m_loader, &poster::PictureLoader::changed, this, qOverload<>(&QWidget::update));
}

void BackdropImageWidget::setFilm(const SdkFilmsDetailList &film)
{
    m_loader.load(poster::backdropChain(film, poster::backdropSize(this)));
}

void BackdropImageWidget::setPath(const QString &file)
{
    std::vector<ImageRequest> chain;
    if (std::optional<ImageRequest> device = picture_source::movieWallRequest(file, poster::backdropSize(this)))
        chain.push_back(std::move(*device));
    m_loader.load(std::move(chain));
}

void BackdropImageWidget::paintEvent(QPaintEvent *)
{
    paintPosterBackground(this);
    QPainter painter(this);
    if (!m_loader.image().isNull())
        poster::paintCover(painter, rect(), m_loader.image(), 0);
    const int top = int(height() * m_veilTop);
    painter.fillRect(QRect(0, top, width(), height() - top), QColor(0, 0, 0, int(255 * m_veil)));
}
