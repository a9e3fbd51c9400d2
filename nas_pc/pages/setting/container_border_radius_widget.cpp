/*
 * Fills itself with one child widget and paints a white shape behind it that has a single rounded
 * corner. The area outside the arc is left unpainted, so whatever lies behind the widget shows
 * there.
 */
#include "nas_pc/pages/setting/container_border_radius_widget.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ContainerBorderRadiusWidget::ContainerBorderRadiusWidget(QWidget *child, QWidget *parent)
    : QFrame(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(child);
}

void ContainerBorderRadiusWidget::paintEvent(QPaintEvent *)
{
    const QRectF area = rect();
    QPainterPath card;
    card.moveTo(area.left(), area.bottom() + 1);
    card.lineTo(area.left(), area.top() + kRadius);
    // Qt counts angles counter-clockwise from three o'clock, so starting at 180 and sweeping -90
    // goes from the left edge up to the top edge. The box is the whole circle's: 30 by 30 for a
    // radius of 15.
    card.arcTo(QRectF(area.left(), area.top(), 2 * kRadius, 2 * kRadius), 180, -90);
    card.lineTo(area.right() + 1, area.top());
    card.lineTo(area.right() + 1, area.bottom() + 1);
    card.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(card, Qt::white);
}
