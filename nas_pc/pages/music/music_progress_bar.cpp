#include "nas_pc/pages/music/music_progress_bar.h"

#include "nas_core/media/music_play_manager.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSideMargin = 2;

} // namespace

MusicProgressBar::MusicProgressBar(MusicPlayManager &manager, ProgressColors colors, QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_colors(std::move(colors))
{
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    setMinimumHeight(20);
    for (ObservableSignals *value : std::initializer_list<ObservableSignals *>{
             &manager.position, &manager.duration, &manager.dragging, &manager.dragOffset})
        connect(value, &ObservableSignals::changed, this, qOverload<>(&QWidget::update));
}

qint64 MusicProgressBar::pointerPosition(QPoint windowPoint) const
{
    const QRect bar = contentsRect();
    const double x = mapFrom(window(), windowPoint).x() - bar.left();
    const double fraction = bar.width() > 0 ? x / bar.width() : 0.0;
    const qint64 position = qint64(double(m_manager.duration.value()) * fraction);
    return position / 1'000'000 < 0 ? 0 : position;
}

void MusicProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.translate(contentsRect().topLeft());
    const qint64 shown = m_manager.dragging.value() ? pointerPosition(m_manager.dragOffset.value())
                                                    : m_manager.position.value();
    paintSeekBar(painter, contentsRect().size(), shown, m_manager.duration.value(), m_colors);
}

void MusicProgressBar::mousePressEvent(QMouseEvent *event)
{
    m_pressPoint = event->position().toPoint();
    m_manager.dragOffset.set(mapTo(window(), m_pressPoint));
    m_manager.seekTo(pointerPosition(m_manager.dragOffset.value()));
}

void MusicProgressBar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (!m_manager.dragging.value() && std::abs(point.x() - m_pressPoint.x()) < 3)
        return;
    m_manager.dragging.set(true);
    m_manager.dragOffset.set(mapTo(window(), point));
}

void MusicProgressBar::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_manager.dragging.value())
        return;
    m_manager.dragging.set(false);
    m_manager.seekTo(pointerPosition(m_manager.dragOffset.value()));
}
