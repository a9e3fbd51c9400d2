#pragma once

// A zoomable, pannable, rotatable picture of the device, fitted inside the
// view. Pictures are decoded off the UI thread at the size the view draws;
// the full resolution is asked for only once the picture is zoomed in.
#include "nas_core/image/image_cache.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <optional>

class PreviewImageView : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewImageView(QWidget *parent = nullptr);
    ~PreviewImageView() override;

    // `main` is shown; `standIn` (if any) stands for it while it loads. Sizes
    // of the requests are set by the view.
    void setSource(const ImageRequest &main, std::optional<ImageRequest> standIn = std::nullopt);
    const ImageRequest &source() const { return m_main; }

    double scale() const { return m_scale; }
    void setScale(double scale);
    // Where a running zoom animation ends.
    double targetScale() const { return m_targetScale; }
    void setTargetScale(double scale) { m_targetScale = scale; }
    // Radians, about the centre.
    void setRotation(double radians);
    // The picture's opacity, 0 to 1: a live photo's still fades over its motion.
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    bool hasPicture() const { return !m_picture.isNull(); }
    // The picture shown is the source's, not the stand-in's.
    bool showsSource() const { return m_pictureIsMain; }
    bool failed() const { return m_failed; }
    // The size the shown picture was decoded at.
    QSize pictureSize() const { return m_picture.size(); }
    // The pixel size of the source's file, once the source is shown.
    QSize sourcePictureSize() const;
    bool isFullResolution() const { return m_fullResolution; }

signals:
    void firstFrame();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void load();
    void loadWholeFileWhenZoomedIn();
    void request(ImageRequest request, bool isMain);
    void cancelAll();
    QSize drawSize() const;

    ImageRequest m_main;
    std::optional<ImageRequest> m_standIn;
    ImageCache::Ticket m_mainTicket = 0;
    ImageCache::Ticket m_standInTicket = 0;
    QImage m_picture;
    bool m_pictureIsMain = false;
    bool m_fullResolution = false;
    bool m_failed = false;
    bool m_firstFrameSent = false;
    double m_scale = 1.0;
    double m_targetScale = 1.0;
    double m_rotation = 0.0;
    qreal m_opacity = 1.0;
    QPointF m_pan;
    std::optional<QPointF> m_dragFrom;
};
