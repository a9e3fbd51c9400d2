/*
 * Paints a progress ring with optional widgets inside and under it, and a slanted backdrop shape.
 * The indicator checks a percent, keeps it and copies it into the ring, which turns it into an arc
 * when it next paints. The constructor uses the same setter, so a starting value is checked too.
 */
#include "nas_core/widget/circular_percent_indicator.h"

#include "nas_sdk/log/log.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

class CircularPercentIndicator::Ring : public QWidget
{
public:
    explicit Ring(QWidget *parent) : QWidget(parent) { setFixedSize(kDiameter, kDiameter); }

    double progress = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = (kDiameter - kLineWidth) / 2.0; // 27
        // The pen straddles its path, so the circle is inset by half the line: 27 + 3 just reaches
        // the edge at 30.
        const QRectF circle(kDiameter / 2.0 - radius, kDiameter / 2.0 - radius, 2 * radius, 2 * radius);
        painter.setPen(QPen(QColor(0xFFB8C7CB), kLineWidth));
        painter.drawEllipse(circle);
        painter.setPen(QPen(QColor(0xFF448AFF), kLineWidth, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: 90 * 16
        // starts at the top and the minus sign runs clockwise, so 0.25 spans -1440, a quarter
        // turn.
        painter.drawArc(circle, 90 * 16, -qRound(progress * 360 * 16));
    }
};

CircularPercentIndicator::CircularPercentIndicator(double percent, QWidget *center, QWidget *footer, QWidget *parent)
    : QWidget(parent)
    , m_ring(new Ring(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0); // the footer sits right under the ring
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    if (center) {
        auto *middle = new QVBoxLayout(m_ring);
        middle->setContentsMargins(0, 0, 0, 0);
        middle->addWidget(center, 0, Qt::AlignCenter);
    }
    if (footer)
        column->addWidget(footer, 0, Qt::AlignHCenter);
    setPercent(percent);
}

void CircularPercentIndicator::setPercent(double percent)
{
    // Negated so that NaN, which fails both comparisons, is caught as well and becomes 0.
    if (!(percent >= 0.0 && percent <= 1.0)) {
        Log::e(QStringLiteral("Percent value must be a double between 0.0 and 1.0, but it's ") + QString::number(percent));
        percent = percent > 1.0 ? 1.0 : 0.0;
    }
    m_percent = percent;
    m_ring->progress = percent;
    m_ring->update();
}

void TriangleBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal h = height();
    QPainterPath shape;
    shape.moveTo(0, 0);
    shape.lineTo(204, 0);
    shape.lineTo(646, h);
    shape.lineTo(0, h);
    shape.closeSubpath();
    painter.fillPath(shape, QColor(0xFFF1F1FF));
}
