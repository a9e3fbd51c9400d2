/*
 * Draws a seek bar in layers: track, played part, shadow, handle. The painter's pen, brush and
 * antialiasing hint stay changed afterwards.
 */
#include "nas_core/widget/seek_bar_paint.h"

#include <QPainter>

namespace {

constexpr qreal kBarHeight = 3;
constexpr qreal kHandleRadius = 6;

} // namespace

void paintSeekBar(QPainter &painter, QSizeF size, qint64 position, qint64 duration, const ProgressColors &colors)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal top = size.height() / 2 - kBarHeight / 2;
    painter.setBrush(colors.background);
    painter.drawRoundedRect(QRectF(0, top, size.width(), kBarHeight), 4, 4);
    // Whole milliseconds are compared: 30,000,000 of 120,000,000 microseconds is 30000 / 120000 =
    // 0.25, which ends at 100 on a bar 400 wide.
    const double played = duration == 0 ? 0.0 : double(position / 1000) / double(duration / 1000);
    const qreal end = played > 1 ? size.width() : size.width() * played;
    painter.setBrush(colors.played);
    painter.drawRoundedRect(QRectF(0, top, end, kBarHeight), 4, 4);
    // The handle is centred on the end of the played part, so at position zero its left half lies
    // outside `size`.
    const QPointF centre(end, size.height() / 2);
    QColor shadow(Qt::black);
    shadow.setAlphaF(0.2);
    painter.setBrush(shadow);
    // Half a pixel lower and larger than the handle: level with it at the top, showing 1 px below.
    painter.drawEllipse(centre + QPointF(0, 0.5), kHandleRadius + 0.5, kHandleRadius + 0.5);
    painter.setBrush(colors.handle);
    painter.drawEllipse(centre, kHandleRadius, kHandleRadius);
}
