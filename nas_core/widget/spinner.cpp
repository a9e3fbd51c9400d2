/*
 * Draws a three-quarter ring turned by a looping animation. Each animation value becomes m_angle
 * and asks for a repaint; the show and hide events start and stop the animation.
 */
#include "nas_core/widget/spinner.h"

#include <QPainter>
#include <QVariantAnimation>

Spinner::Spinner(int diameter, QColor color, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_color(color)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    // Clicks pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->setStartValue(0);
    // 360 looks the same as 0, so the endless loop has no visible jump.
    m_turn->setEndValue(360);
    m_turn->setDuration(1000);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toInt();
        update();
    });
}

qreal Spinner::strokeWidth() const
{
    // A diameter of 40 gives 4, one of 14 gives 2; a set width of zero or less brings the default
    // back.
    return m_stroke > 0 ? m_stroke : std::max(2.0, m_diameter / 10.0);
}

void Spinner::setStrokeWidth(qreal width)
{
    m_stroke = width;
    update();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = strokeWidth();
    QPen pen(m_color, line, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const QRectF ring = QRectF(rect()).adjusted(line, line, -line, -line);
    // Qt counts sixteenths of a degree counterclockwise from three o'clock. Angle 0 starts at the
    // top, angle 90 at three o'clock, so the ring turns clockwise.
    painter.drawArc(ring, (90 - m_angle) * 16, -270 * 16);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_turn->stop();
    QWidget::hideEvent(event);
}
