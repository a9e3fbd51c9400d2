#include "nas_core/widget/min_size.h"

MinSize::MinSize(QWidget *child, int minWidth, std::optional<int> minHeight, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    child->setMinimumWidth(minWidth);
    if (minHeight)
        child->setMinimumHeight(*minHeight);
    setWidget(child);
}
