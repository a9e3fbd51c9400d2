/*
 * Turns a tap on a zoom button into a short animated scale change on a picture view. onZoomTap
 * asks step for a begin and an end scale, puts the view at the first and lets the shared animation
 * carry it to the second. The view is held weakly, so ticks that outlast it do nothing.
 */
#include "nas_pc/pages/preview/image_zoom.h"

#include "nas_pc/pages/preview/preview_image_view.h"
#include "nas_sdk/log/log.h"

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr int kZoomAnimationMs = 150;
constexpr double kMinScale = 0.8;
constexpr double kMaxScale = 4.0;

double twoDecimals(double value)
{
    return std::round(value * 100.0) / 100.0;
}

} // namespace

ImageZoomWidget &ImageZoomWidget::instance()
{
    // Goes with the application, before the animation's timers do.
    static QPointer<ImageZoomWidget> zoom;
    if (!zoom) {
        zoom = new ImageZoomWidget;
        zoom->setParent(QCoreApplication::instance());
    }
    return *zoom;
}

// Zooming in from 1.5 gives 1.5 to 1.8; zooming out from 1.05 gives 0.75 to 0.8, as the lower
// limit is applied to the end and not to the begin.
ZoomStep ImageZoomWidget::step(double scale, bool zoomIn)
{
    double s = twoDecimals(scale);
    if (!zoomIn)
        s = s > 1.0 ? s - 0.3 : (s > kMinScale ? s - 0.1 : kMinScale);
    s = twoDecimals(s);
    double end = 0;
    if (zoomIn)
        end = s >= kMaxScale ? kMaxScale : (s < 1.0 ? s + 0.1 : s + 0.3);
    else
        end = s > kMinScale ? s : kMinScale;
    return {s, twoDecimals(end)};
}

void ImageZoomWidget::init()
{
    if (m_animation)
        m_animation->stop();
    delete m_animation;
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kZoomAnimationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_view)
            m_view->setScale(value.toDouble());
    });
}

void ImageZoomWidget::onZoomTap(PreviewImageView *view, bool zoomIn)
{
    if (!view)
        return;
    if (!m_animation)
        init();
    const ZoomStep zoom = step(view->scale(), zoomIn);
    Log::d(QStringLiteral("totalScale : ") + QString::number(zoom.begin));
    // start() does nothing on a running animation, so the previous one is stopped first and a
    // quick second tap begins afresh.
    m_animation->stop();
    m_view = view;
    view->setScale(zoom.begin);
    m_animation->setStartValue(zoom.begin);
    m_animation->setEndValue(zoom.end);
    view->setTargetScale(zoom.end);
    m_animation->start();
}
