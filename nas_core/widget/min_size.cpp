#include "nas_core/widget/min_size.h"

#include <QEvent>

MinSize::MinSize(QWidget *child, int minWidth, std::optional<int> minHeight, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Sized here rather than by the scroll area, which would make a child whose
    // height follows its width as tall as it would like to be.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    child->setMinimumWidth(minWidth);
    if (minHeight)
        child->setMinimumHeight(*minHeight);
    setWidget(child);
    child->installEventFilter(this);
    fitChild();
}

bool MinSize::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        fitChild();
    return QScrollArea::viewportEvent(event);
}

bool MinSize::eventFilter(QObject *watched, QEvent *event)
{
    // The child's layout now needs another minimum.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        fitChild();
    return QScrollArea::eventFilter(watched, event);
}

void MinSize::fitChild()
{
    QWidget *child = widget();
    if (!child)
        return;
    const QSize least = child->minimumSizeHint().expandedTo(child->minimumSize());
    child->resize(viewport()->size().expandedTo(least));
}
