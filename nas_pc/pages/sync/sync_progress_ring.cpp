/*
 * Paints a full grey track, the coloured arc over it and the text in the middle, from values fixed
 * at construction; a new value needs a new widget.
 */
#include "nas_pc/pages/sync/sync_progress_ring.h"

#include <QPainter>

SyncProgressRing::SyncProgressRing(double value, QColor color, QString text, QColor textColor, qreal fontSize,
                                   QWidget *parent)
    : QWidget(parent)
    , m_value(std::clamp(value, 0.0, 1.0))
    , m_color(color)
    , m_text(std::move(text))
    , m_textColor(textColor)
    , m_fontSize(fontSize)
{
    setFixedSize(36, 36);
}

void SyncProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the pen's width of 2, so the stroke is not cut off at the edge.
    const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(QColor(0xE4E4E4), 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree from three o'clock; 90 * 16 starts at the top and
    // the minus runs clockwise, so 0.25 spans -1440, a quarter turn.
    painter.drawArc(ring, 90 * 16, -int(m_value * 360 * 16));
    QFont font = painter.font();
    font.setPixelSize(qRound(m_fontSize * 0.75));
    painter.setFont(font);
    painter.setPen(m_textColor);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
