/*
 * Turns enter, leave, release and key events into one hover state and one clicked signal, and
 * repaints whenever something that isHighlighted reads has changed.
 */
#include "nas_pc/pages/poster/hover_tile.h"

#include <QKeyEvent>

HoverTile::HoverTile(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a mouse click leaves no focus behind, so the highlight goes when the pointer
    // does.
    setFocusPolicy(Qt::TabFocus);
}

void HoverTile::setHover(bool hover)
{
    m_hover = hover;
    update();
    emit hoverChanged(hover);
}

void HoverTile::enterEvent(QEnterEvent *event)
{
    setHover(true);
    QWidget::enterEvent(event);
}

void HoverTile::leaveEvent(QEvent *event)
{
    setHover(false);
    QWidget::leaveEvent(event);
}

void HoverTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the tile that was pressed, so dragging off before letting go cancels
    // the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void HoverTile::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HoverTile::focusInEvent(QFocusEvent *event)
{
    update();
    QWidget::focusInEvent(event);
}

void HoverTile::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}
