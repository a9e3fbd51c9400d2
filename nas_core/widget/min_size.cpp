#include "nas_core/widget/min_size.h"

#include <QEvent>

namespace {

constexpr const char *kRoomKeptBelow = "nasRoomKeptBelow";

} // namespace

MinSize::MinSize(QWidget *child, int minWidth, std::optional<int> minHeight, QWidget *parent)
    : QScrollArea(parent)
    , m_minHeight(minHeight.value_or(0))
{
    setFrameShape(QFrame::NoFrame);
    // Sized here rather than by the scroll area, which would make a child whose
    // height follows its width as tall as it would like to be.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    child->setMinimumWidth(minWidth);
    child->setMinimumHeight(m_minHeight);
    setWidget(child);
    child->installEventFilter(this);
    fitChild();
}

void MinSize::keepRoomBelow(QWidget *area, int height)
{
    area->setProperty(kRoomKeptBelow, height);
}

int MinSize::roomKeptBelow() const
{
    for (const QWidget *at = parentWidget(); at; at = at->parentWidget()) {
        const QVariant room = at->property(kRoomKeptBelow);
        if (room.isValid())
            return room.toInt();
    }
    return 0;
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
    // Read at each fit: a change of the room kept below resizes the viewport.
    child->setMinimumHeight(std::max(0, m_minHeight - roomKeptBelow()));
    const QSize least = child->minimumSizeHint().expandedTo(child->minimumSize());
    child->resize(viewport()->size().expandedTo(least));
}
