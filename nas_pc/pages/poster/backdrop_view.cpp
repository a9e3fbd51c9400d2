/*
 * Paints a page's backdrop in layers: the poster background, the picture at its current opacity,
 * then the veil. setFilm() and setPath() each build a chain of requests and pass it to load(),
 * which resets the fade and starts the loader. The loader's change signal leads to
 * pictureChanged(), which decides whether the picture fades in.
 */
#include "nas_pc/pages/poster/backdrop_view.h"

#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/preview/picture_source.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

BackdropImageWidget::BackdropImageWidget(double veil, double veilTop, QWidget *parent)
    : QWidget(parent)
    , m_veil(veil)
    , m_veilTop(veilTop)
{
    connect(&m_loader, &poster::PictureLoader::changed, this, &BackdropImageWidget::pictureChanged);
}

void BackdropImageWidget::setFilm(const SdkFilmsDetailList &film)
{
    load(poster::backdropChain(film, poster::backdropSize(this)));
}

void BackdropImageWidget::setPath(const QString &file)
{
    std::vector<ImageRequest> chain;
    if (std::optional<ImageRequest> device = picture_source::movieWallRequest(file, poster::backdropSize(this)))
        chain.push_back(std::move(*device));
    load(std::move(chain));
}

void BackdropImageWidget::load(std::vector<ImageRequest> chain)
{
    // A fade left from the previous picture would go on changing the opacity of the new one.
    delete std::exchange(m_fadeIn, nullptr);
    m_pictureOpacity = 1;
    // Set just around the call, so that pictureChanged() can tell a picture delivered during it
    // from one that arrives later.
    m_loading = true;
    m_loader.load(std::move(chain));
    m_loading = false;
    update();
}

void BackdropImageWidget::pictureChanged()
{
    // A picture found while loading started came from memory: no fade.
    if (!m_loading && !m_fadeIn && !m_loader.image().isNull()) {
        m_fadeIn = new QVariantAnimation(this);
        m_fadeIn->setDuration(int(kFadeIn.count()));
        m_fadeIn->setStartValue(0.0);
        m_fadeIn->setEndValue(1.0);
        m_fadeIn->setEasingCurve(QEasingCurve::InQuad);
        connect(m_fadeIn, &QVariantAnimation::valueChanged, this, [this](const QVariant &opacity) {
            m_pictureOpacity = opacity.toReal();
            update();
        });
        connect(m_fadeIn, &QVariantAnimation::finished, this, [this] {
            m_pictureOpacity = 1;
            // The animation is still emitting its signal here, so it is deleted later, while the
            // member is cleared at once.
            std::exchange(m_fadeIn, nullptr)->deleteLater();
            update();
        });
        // Set before the start, so that the new picture isn't painted at full opacity first.
        m_pictureOpacity = 0;
        m_fadeIn->start();
    }
    update();
}

void BackdropImageWidget::paintEvent(QPaintEvent *)
{
    paintPosterBackground(this, BackgroundFit::cover);
    QPainter painter(this);
    if (!m_loader.image().isNull()) {
        painter.setOpacity(m_pictureOpacity);
        poster::paintCover(painter, rect(), m_loader.image(), 0);
        painter.setOpacity(1);
    }
    // With a height of 800 and a veilTop of 0.25 the veil covers the rows from 200 down.
    const int top = int(height() * m_veilTop);
    painter.fillRect(QRect(0, top, width(), height() - top), QColor(0, 0, 0, int(255 * m_veil)));
}
