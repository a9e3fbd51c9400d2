#pragma once

// The zoom buttons' steps and their 150 ms animation, one for the whole
// process: the viewer re-arms it each time it opens.
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

class PreviewImageView;

struct ZoomStep
{
    double begin;
    double end;
};

class ImageZoomWidget : public QObject
{
    Q_OBJECT

public:
    static ImageZoomWidget &instance();

    // Steps of 0.1 below 1.0 and 0.3 from there; from 4.0 on a step in goes
    // back to 4.0; no shrinking below 0.8. Zooming out moves at once (begin is
    // already reduced).
    static ZoomStep step(double scale, bool zoomIn);

    // A fresh animation for a newly opened viewer.
    void init();
    // One zoom step on `view`, animated from its scale to the next step.
    void onZoomTap(PreviewImageView *view, bool zoomIn);

private:
    ImageZoomWidget() = default;

    QPointer<QVariantAnimation> m_animation;
    QPointer<PreviewImageView> m_view;
};
