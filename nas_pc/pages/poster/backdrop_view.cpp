#include "nas_pc/pages/poster/backdrop_view.h"

#include "nas_pc/pages/poster/poster_background.h"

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
    // Decoded at the window's width.
    const QWidget *window = this->window();
    const int width = int(std::max(window->width(), 1080) * devicePixelRatioF());
    m_loader.load(poster::backdropChain(film, {width, width * 9 / 16}));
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
