#include "nas_core/refresh/refresh_list.h"

#include "nas_core/refresh/refresh_controller.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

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
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &RefreshList::loadWhenNearEnd);
    placeIndicators();
}

bool RefreshList::eventFilter(QObject *watched, QEvent *event)
{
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
