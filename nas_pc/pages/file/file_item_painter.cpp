#include "nas_pc/pages/file/file_item_painter.h"

#include "nas_core/theme/app_theme.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace FileItemLook {

QColor hoverRow() { return QColor(0xEC, 0xF3, 0xFF); }
QColor hoverTile() { return QColor(0xEE, 0xEF, 0xF2); }
QColor line() { return QColor(0xEB, 0xEE, 0xF5); }
QColor disabledCheck() { return QColor(0xE4, 0xE7, 0xED); }

void drawCovering(QPainter &painter, const QRect &rect, const QImage &image)
{
    if (image.isNull())
        return;
    const QSize scaled = image.size().scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF source((scaled.width() - rect.width()) / 2.0 * image.width() / scaled.width(),
                        (scaled.height() - rect.height()) / 2.0 * image.height() / scaled.height(),
                        rect.width() * qreal(image.width()) / scaled.width(),
                        rect.height() * qreal(image.height()) / scaled.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(rect, 4, 4);
    painter.setClipPath(clip);
    painter.drawImage(QRectF(rect), image, source);
    painter.restore();
}

void drawCheckBox(QPainter &painter, const QRect &rect, CheckState state)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor primary = QColor::fromRgb(AppTheme::kPrimary);
    switch (state) {
    case CheckState::checked: {
        painter.setPen(primary);
        painter.setBrush(primary);
        painter.drawRoundedRect(box, 3, 3);
        QPen tick(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(tick);
        const qreal w = box.width();
        const QPointF origin = box.topLeft();
        painter.drawPolyline(QList<QPointF>{origin + QPointF(w * 0.22, w * 0.52), origin + QPointF(w * 0.43, w * 0.72),
                                            origin + QPointF(w * 0.78, w * 0.3)});
        break;
    }
    case CheckState::unchecked:
        painter.setPen(QColor(0xC0, 0xC4, 0xCC));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(box, 3, 3);
        break;
    case CheckState::disabled:
        painter.setPen(QColor(0xDC, 0xDF, 0xE6));
        painter.setBrush(disabledCheck());
        painter.drawRoundedRect(box, 3, 3);
        break;
    }
    painter.restore();
}

} // namespace FileItemLook
