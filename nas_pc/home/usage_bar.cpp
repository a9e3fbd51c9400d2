/*
 * Paints a share between 0 and 1 as a bar or a ring. The setters store the state and request a
 * repaint; paintEvent draws the track first and the share over it.
 */
#include "nas_pc/home/usage_bar.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kBarHeight = 6;
constexpr int kRingSize = 36;
constexpr QRgb kTrack = 0xFFE9EBEF;

} // namespace

UsageBar::UsageBar(QWidget *parent)
    : QWidget(parent)
{
    setCircular(false);
}

void UsageBar::setValue(double value, QColor color)
{
    m_value = std::clamp(value, 0.0, 1.0);
    m_color = color;
    update();
}

void UsageBar::setCircular(bool circular)
{
    m_circular = circular;
    if (circular) {
        setFixedSize(kRingSize, kRingSize);
    } else {
        // Lifts the width limits that setFixedSize left at 36; otherwise the bar would stay as
        // narrow as the ring.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(kBarHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    update();
}

void UsageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_circular) {
        const int line = 4;
        // A pen is centred on its path, so insetting by 2 keeps the 4-wide line inside the widget.
        const QRectF ring = QRectF(rect()).adjusted(line / 2.0, line / 2.0, -line / 2.0, -line / 2.0);
        painter.setPen(QPen(QColor(kTrack), line));
        painter.drawEllipse(ring);
        painter.setPen(QPen(m_color, line, Qt::SolidLine, Qt::RoundCap));
        // Qt counts in sixteenths of a degree, and negative spans run clockwise from twelve
        // o'clock: 0.25 gives -1440, a quarter turn.
        painter.drawArc(ring, 90 * 16, -int(m_value * 360 * 16));
        return;
    }
    const qreal radius = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kTrack));
    painter.drawRoundedRect(rect(), radius, radius);
    if (m_value > 0) {
        painter.setBrush(m_color);
        painter.drawRoundedRect(QRectF(0, 0, width() * m_value, height()), radius, radius);
    }
}
