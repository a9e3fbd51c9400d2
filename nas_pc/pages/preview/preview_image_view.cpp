#include "nas_pc/pages/preview/preview_image_view.h"

#include "nas_core/image/image_decode.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/preview/image_zoom.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace {

constexpr int kFailureIconSize = 36;

} // namespace

PreviewImageView::PreviewImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(false);
}

PreviewImageView::~PreviewImageView()
{
    cancelAll();
}

void PreviewImageView::setSource(const ImageRequest &main, std::optional<ImageRequest> standIn)
{
    // Cancelled first, so that no answer for the old source fills the fields reset below. A hidden
    // view leaves the loading to showEvent.
    cancelAll();
    m_main = main;
    m_standIn = std::move(standIn);
    m_picture = {};
    m_pictureIsMain = false;
    m_fullResolution = false;
    m_failed = false;
    if (isVisible())
        load();
    update();
}

QSize PreviewImageView::sourcePictureSize() const
{
    return m_pictureIsMain ? decodedFromSize(m_picture) : QSize();
}

void PreviewImageView::setScale(double scale)
{
    m_scale = scale;
    // At 1 or less the picture fits inside the view, so there is nothing to pan.
    if (m_scale <= 1.0)
        m_pan = {};
    loadWholeFileWhenZoomedIn();
    update();
}

void PreviewImageView::loadWholeFileWhenZoomedIn()
{
    // Zoomed in: the decoded fit-size picture would blur, so the whole file is asked for.
    if (m_scale > 1.0 && m_pictureIsMain && !m_fullResolution && !m_main.url.isEmpty()) {
        // Set before the request, whose answer may arrive during the call and lead back here; the
        // flag then stops a second request. The empty size asks for the whole file.
        m_fullResolution = true;
        ImageRequest whole = m_main;
        whole.size = {};
        request(whole, true);
    }
}

void PreviewImageView::setRotation(double radians)
{
    m_rotation = radians;
    update();
}

void PreviewImageView::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

QSize PreviewImageView::drawSize() const
{
    // In device pixels: 800x600 at a ratio of 1.5 gives 1200x900. At least 1x1, as an empty size
    // would ask for the whole file.
    return (size() * devicePixelRatioF()).expandedTo(QSize(1, 1));
}

void PreviewImageView::load()
{
    if (m_main.url.isEmpty() || m_mainTicket != 0 || m_pictureIsMain)
        return;
    if (m_standIn && m_picture.isNull()) {
        ImageRequest standIn = *m_standIn;
        standIn.size = drawSize();
        request(standIn, false);
    }
    ImageRequest main = m_main;
    main.size = m_fullResolution ? QSize() : drawSize();
    request(main, true);
}

void PreviewImageView::request(ImageRequest request, bool isMain)
{
    ImageCache::Ticket &ticket = isMain ? m_mainTicket : m_standInTicket;
    if (ticket != 0)
        ImageCache::instance().cancel(ticket);
    ticket = 0;
    const ImageCache::Ticket issued = ImageCache::instance().request(request, this, [this, isMain](const QImage &image) {
        (isMain ? m_mainTicket : m_standInTicket) = 0;
        // A failure counts only for the main request, and only while no main picture is there: if
        // the whole file fails, the fit-size picture stays.
        if (image.isNull()) {
            if (isMain && !m_pictureIsMain) {
                m_failed = true;
                m_picture = {};
            }
        } else if (isMain) {
            m_picture = image;
            m_pictureIsMain = true;
            m_failed = false;
            if (m_standInTicket != 0)
                ImageCache::instance().cancel(std::exchange(m_standInTicket, 0));
            // The user may have zoomed in while only the stand-in was shown.
            loadWholeFileWhenZoomedIn();
        } else if (!m_pictureIsMain) {
            m_picture = image;
        }
        update();
    });
    // 0: the picture was handed over at once.
    ticket = issued;
}

void PreviewImageView::cancelAll()
{
    if (m_mainTicket != 0)
        ImageCache::instance().cancel(std::exchange(m_mainTicket, 0));
    if (m_standInTicket != 0)
        ImageCache::instance().cancel(std::exchange(m_standInTicket, 0));
}

void PreviewImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A picture decoded for a smaller view is asked for again at the new size.
    if (m_pictureIsMain && !m_fullResolution && !m_picture.isNull()) {
        const QSize need = drawSize();
        // A fitted picture fills the view on one side only, so both sides have to fall short.
        // 533x400, decoded for an 800x400 view, is kept at 1000x400 and asked for again at
        // 1000x500.
        if (m_picture.width() < need.width() && m_picture.height() < need.height()) {
            // Cleared to get past the guard in load(); the old picture stays on screen meanwhile.
            m_pictureIsMain = false;
            load();
        }
    }
}

void PreviewImageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    load();
}

void PreviewImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_failed && m_picture.isNull()) {
        const QRect icon(0, 0, kFailureIconSize, kFailureIconSize);
        drawAsset(painter, icon.translated(rect().center() - icon.center()), QStringLiteral("preview/icon_file_unknown"));
    } else if (m_picture.isNull() && !m_main.url.isEmpty()) {
        // Loading: a quarter arc over a faint ring.
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF ring(QPointF(width() / 2.0 - 18, height() / 2.0 - 18), QSizeF(36, 36));
        painter.setPen(QPen(QColor(255, 255, 255, 60), 3));
        painter.drawEllipse(ring);
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        // In sixteenths of a degree: from 12 o'clock a quarter clockwise, the negative direction.
        painter.drawArc(ring, 90 * 16, -90 * 16);
    } else if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The sine is near 1 or -1 on a quarter turn and near 0 otherwise. A 4000x3000 picture on
        // its side is fitted as 3000x4000, which gives 300x400 in an 800x400 view, then swapped
        // back to 400x300 because the painter's rotation turns it.
        const bool quarterTurn = std::abs(std::sin(m_rotation)) > 0.5;
        QSizeF picture = QSizeF(m_picture.size()) / m_picture.devicePixelRatio();
        if (quarterTurn)
            picture.transpose();
        QSizeF fitted = picture.scaled(QSizeF(size()), Qt::KeepAspectRatio) * m_scale;
        if (quarterTurn)
            fitted.transpose();
        // The pan is applied before the rotation, so it follows the pointer however the picture is
        // turned.
        painter.translate(QPointF(width() / 2.0, height() / 2.0) + m_pan);
        painter.rotate(m_rotation * 180.0 / std::numbers::pi);
        painter.setOpacity(m_opacity);
        painter.drawImage(QRectF(QPointF(-fitted.width() / 2, -fitted.height() / 2), fitted), m_picture);
    }
    if (!m_firstFrameSent && (!m_picture.isNull() || m_failed)) {
        // Sent once in the widget's life, for a failure too; setSource does not arm it again.
        m_firstFrameSent = true;
        emit firstFrame();
    }
}

void PreviewImageView::wheelEvent(QWheelEvent *event)
{
    if (event->angleDelta().y() == 0)
        return;
    ImageZoomWidget::instance().onZoomTap(this, event->angleDelta().y() > 0);
    event->accept();
}

void PreviewImageView::mousePressEvent(QMouseEvent *event)
{
    // Keeps the pointer less the pan, so a drag starts without a jump: a press at (100, 100) with
    // a pan of (20, 0) stores (80, 100), and a move to (130, 110) makes the pan (50, 10).
    if (event->button() == Qt::LeftButton && m_scale > 1.0)
        m_dragFrom = event->position() - m_pan;
}

void PreviewImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragFrom) {
        m_pan = event->position() - *m_dragFrom;
        update();
    }
}

void PreviewImageView::mouseReleaseEvent(QMouseEvent *)
{
    m_dragFrom.reset();
}
