/*
 * Paints the playback position on the track and turns a pointer's place on the bar into a position
 * to seek to. The drag state lives in the manager and is shared with the base class. During a drag
 * the paint takes its position from the pointer, otherwise from the player, so playback running on
 * does not pull the handle away.
 */
#include "nas_pc/pages/music/music_progress_bar.h"

#include "nas_core/media/music_play_manager.h"

#include <QPainter>

MusicProgressBar::MusicProgressBar(MusicPlayManager &manager, ProgressColors colors, QWidget *parent)
    : SeekBar(manager.dragging, manager.dragOffset, parent)
    , m_manager(manager)
    , m_colors(std::move(colors))
{
    setMinimumHeight(20);
    for (ObservableSignals *value : std::initializer_list<ObservableSignals *>{&manager.position, &manager.duration})
        connect(value, &ObservableSignals::changed, this, qOverload<>(&QWidget::update));
}

qint64 MusicProgressBar::pointerPosition(QPoint windowPoint) const
{
    const qint64 position = qint64(double(m_manager.duration.value()) * pointerFraction(windowPoint));
    // The integer division cuts toward zero: -999,999 gives 0 and is returned as it is, while
    // -1,000,000 gives -1 and becomes 0.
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

void MusicProgressBar::seekToPointer(QPoint windowPoint)
{
    m_manager.seekTo(pointerPosition(windowPoint));
}
