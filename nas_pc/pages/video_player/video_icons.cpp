/*
 * Paints the player's control icons as vector shapes and makes the close button for its panels.
 * videoIcon prepares a transparent pixmap at twice the asked size and scales the painter, then
 * drawVideoIcon draws in fixed grid units, so one set of coordinates serves any icon size. Nothing
 * is cached: each call paints a new icon.
 */
#include "nas_pc/pages/video_player/video_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

void drawVideoIcon(QPainter &painter, VideoIcon kind)
{
    // Drawn on a 24 × 24 grid.
    QPen line(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Filled shapes without an outline are the default; the stroked kinds switch to the line pen
    // and drop the brush themselves.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const auto triangle = [&](QPointF a, QPointF b, QPointF c) { painter.drawPolygon(QPolygonF{a, b, c}); };
    switch (kind) {
    case VideoIcon::play:
        triangle({7, 4}, {20, 12}, {7, 20});
        break;
    case VideoIcon::pause:
        painter.drawRoundedRect(QRectF(6, 4, 4, 16), 1, 1);
        painter.drawRoundedRect(QRectF(14, 4, 4, 16), 1, 1);
        break;
    case VideoIcon::previous:
        painter.drawRect(QRectF(5, 5, 2.5, 14));
        triangle({19, 5}, {8, 12}, {19, 19});
        break;
    case VideoIcon::next:
        painter.drawRect(QRectF(16.5, 5, 2.5, 14));
        triangle({5, 5}, {16, 12}, {5, 19});
        break;
    case VideoIcon::volume:
    case VideoIcon::volumeLow:
    case VideoIcon::muted: {
        QPainterPath speaker;
        speaker.addPolygon(QPolygonF{{3, 9}, {7, 9}, {12, 4}, {12, 20}, {7, 15}, {3, 15}});
        painter.drawPath(speaker);
        painter.setPen(line);
        painter.setBrush(Qt::NoBrush);
        if (kind == VideoIcon::muted) {
            painter.drawLine(QPointF(15, 9), QPointF(21, 15));
            painter.drawLine(QPointF(21, 9), QPointF(15, 15));
        } else {
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // Starting at -60 and spanning 120 gives a wave that opens to the right, symmetric
            // about the speaker's axis at y = 12.
            painter.drawArc(QRectF(9, 8, 8, 8), -60 * 16, 120 * 16);
            if (kind == VideoIcon::volume)
                painter.drawArc(QRectF(8, 4, 14, 16), -60 * 16, 120 * 16);
        }
        break;
    }
    case VideoIcon::fullScreen:
    case VideoIcon::leaveFullScreen: {
        painter.setPen(line);
        painter.setBrush(Qt::NoBrush);
        const bool out = kind == VideoIcon::fullScreen;
        for (const QPointF corner : {QPointF(4, 4), QPointF(20, 4), QPointF(20, 20), QPointF(4, 20)}) {
            const qreal dx = corner.x() < 12 ? 1 : -1, dy = corner.y() < 12 ? 1 : -1;
            // dx and dy point from the corner towards the centre. For corner (4, 4), fullScreen
            // puts the tip there with arms to (9, 4) and (4, 9); leaveFullScreen puts the tip at
            // (9, 9) with arms back to (4, 9) and (9, 4).
            const QPointF tip = out ? corner : corner + QPointF(5 * dx, 5 * dy);
            painter.drawLine(tip, tip + QPointF(out ? 5 * dx : -5 * dx, 0));
            painter.drawLine(tip, tip + QPointF(0, out ? 5 * dy : -5 * dy));
        }
        break;
    }
    case VideoIcon::back:
        painter.setPen(line);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QPolygonF{{15, 4}, {7, 12}, {15, 20}});
        break;
    case VideoIcon::bigPlay:
        painter.setBrush(QColor(0, 0, 0, 110));
        painter.drawEllipse(QRectF(1, 1, 22, 22));
        painter.setBrush(Qt::white);
        triangle({9.5, 7}, {17.5, 12}, {9.5, 17});
        break;
    }
}

} // namespace

QIcon videoIcon(VideoIcon kind, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size * 2 / 24.0, size * 2 / 24.0);
    drawVideoIcon(painter, kind);
    painter.end();
    // The ratio is set after painting, because a painter opened on a pixmap of ratio 2 would apply
    // that factor on top of the scale above. Size 24 thus gives 48 pixels shown as 24.
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

QToolButton *newPanelCloseButton(QWidget *parent)
{
    // The button does nothing by itself: the caller connects clicked and, if it passes no parent,
    // places it in a layout that adopts it.
    auto *close = new QToolButton(parent);
    close->setText(QStringLiteral("✕"));
    close->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; font-size: 18px; }"));
    close->setCursor(Qt::PointingHandCursor);
    return close;
}
