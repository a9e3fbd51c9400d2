#include "nas_core/refresh/refresh_list.h"

#include "nas_core/refresh/refresh_controller.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using State = RefreshController::LoadState;

RefreshList::RefreshList(QAbstractItemView *view, RefreshController &controller, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_controller(&controller)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    // Children of the view, not of its viewport: scrolling moves the viewport's children.
    m_header = new RefreshHeader(controller, view);
    m_footer = new LoadFooter(controller, view);
    connect(&controller, &QObject::destroyed, this, [this] {
        delete m_header;
        delete m_footer;
    });
    view->viewport()->installEventFilter(this);
    connect(&m_pull, &PullGesture::progressChanged, this, [this](PullGesture::Edge edge, qreal progress) {
        if (edge == PullGesture::Edge::top && m_header)
            m_header->setPull(progress);
        else if (edge == PullGesture::Edge::bottom && m_footer)
            m_footer->setPull(progress);
    });
    connect(&m_pull, &PullGesture::fired, this, [this](PullGesture::Edge edge) {
        if (!m_controller)
            return;
        if (edge == PullGesture::Edge::top)
            m_controller->refresh();
        else
            m_controller->load();
    });
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Room kept after the footer went goes once the rows are scrolled out of it.
        if (m_footerRoom > 0 && !m_settingRoom)
            keepRoomForFooter(false);
        loadWhenNearEnd();
    });
    connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_settingRoom)
            return;
        // The view set its own range: the room is to be added again.
        m_footerRoom = 0;
        keepRoomForFooter(false);
    });
    m_footer->installEventFilter(this);
    placeIndicators();
}

bool RefreshList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_footer && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        keepRoomForFooter(event->type() == QEvent::Show);
        return false;
    }
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        placeIndicators();
    } else if (event->type() == QEvent::Wheel && m_controller) {
        const QScrollBar *bar = m_view->verticalScrollBar();
        if (m_pull.take(*static_cast<QWheelEvent *>(event), bar->value() == bar->minimum(),
                        bar->value() == bar->maximum())) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RefreshList::layOver(QWidget *face)
{
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *area = new QVBoxLayout(m_view->viewport());
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(face);
}

void RefreshList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier && m_controller) {
        m_controller->refresh();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RefreshList::placeIndicators()
{
    const QRect area = m_view->viewport()->geometry();
    if (m_header)
        m_header->setArea(area);
    if (m_footer)
        m_footer->setArea(area);
}

void RefreshList::loadWhenNearEnd()
{
    if (!m_controller)
        return;
    // A failed load waits for a retry; a complete list for a refresh.
    const State state = m_controller->loadState();
    if ((state == State::idle || state == State::done) && rowsBelowViewport() <= kLoadAheadRows)
        m_controller->load();
}

int RefreshList::rowsBelowViewport() const
{
    const QScrollBar *bar = m_view->verticalScrollBar();
    const int left = bar->maximum() - bar->value();
    if (m_view->verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        return left;
    const QModelIndex top = m_view->indexAt(QPoint(1, 1));
    const int rowHeight = top.isValid() ? m_view->visualRect(top).height() : 0;
    return rowHeight > 0 ? left / rowHeight : left;
}

// Extends the scroll range by as much of the footer's height as the last row
// would lie under at the rows' own end. Rows scrolled by the item cannot scroll
// by part of one: they keep their range.
void RefreshList::keepRoomForFooter(bool footerCame)
{
    if (m_view->verticalScrollMode() != QAbstractItemView::ScrollPerPixel)
        return;
    QScrollBar *bar = m_view->verticalScrollBar();
    const int ownEnd = bar->maximum() - m_footerRoom;
    const int room = roomToKeep(ownEnd);
    if (room == m_footerRoom)
        return;
    const bool atEnd = footerCame && bar->value() >= ownEnd;
    m_footerRoom = room;
    m_settingRoom = true;
    bar->setMaximum(ownEnd + room);
    m_settingRoom = false;
    // A footer that comes at the end moves the rows up from under it.
    if (atEnd)
        bar->setValue(bar->maximum());
}

// The room while the footer shows. Once it went, rows scrolled into the room
// keep it, so that they stay where the user sees them (and points at them)
// until the user scrolls out of it.
int RefreshList::roomToKeep(int ownEnd) const
{
    if (m_footer && m_footer->isVisibleTo(m_view))
        return footerRoomAtEnd(ownEnd);
    const int scrolledIn = m_view->verticalScrollBar()->value() - ownEnd;
    return scrolledIn > 0 ? std::min(footerRoomAtEnd(ownEnd), std::max(scrolledIn, m_footerRoom)) : 0;
}

int RefreshList::footerRoomAtEnd(int ownEnd) const
{
    const QAbstractItemModel *model = m_view->model();
    const int rows = model ? model->rowCount(m_view->rootIndex()) : 0;
    if (rows == 0)
        return 0;
    const QRect last = m_view->visualRect(model->index(rows - 1, 0, m_view->rootIndex()));
    if (!last.isValid())
        return 0;
    const int bottomAtEnd = last.bottom() + 1 - (ownEnd - m_view->verticalScrollBar()->value());
    return std::clamp(bottomAtEnd - (m_view->viewport()->height() - LoadFooter::kHeight), 0, LoadFooter::kHeight);
}
