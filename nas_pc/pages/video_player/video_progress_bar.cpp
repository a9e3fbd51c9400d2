/*
 * Connects the shared seek bar to the player state: pointer positions become times through the
 * total duration, and painting picks either the dragged or the played position. The base class
 * works directly on the state's isDragging and dragPosition, so others reading the state see the
 * same drag.
 */
#include "nas_pc/pages/video_player/video_progress_bar.h"

#include "nas_pc/pages/video_player/player_kit_state.h"

#include <QPainter>

using namespace std::chrono;

JVideoProgressBar::JVideoProgressBar(PlayerKitState &state, ProgressColors colors, QWidget *parent)
    : SeekBar(state.isDragging, state.dragPosition, parent)
    , m_state(state)
    , m_colors(std::move(colors))
{
    setFixedHeight(25);
    for (ObservableSignals *value : std::initializer_list<ObservableSignals *>{
             &state.currentPosition, &state.totalDuration, &state.isPlayReady})
        connect(value, &ObservableSignals::changed, this, qOverload<>(&QWidget::update));
}

milliseconds JVideoProgressBar::pointerPosition(QPoint windowPoint) const
{
    const milliseconds position(qint64(double(m_state.totalDuration().count()) * pointerFraction(windowPoint)));
    // The cast to seconds truncates towards zero: -1500 ms becomes -1 and gives zero, while -500
    // ms becomes 0 and is returned unchanged.
    return duration_cast<seconds>(position).count() < 0 ? milliseconds(0) : position;
}

void JVideoProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.translate(contentsRect().topLeft());
    if (!m_state.isPlayReady()) {
        paintSeekBar(painter, contentsRect().size(), 0, 0, {m_colors.background, Qt::transparent, Qt::transparent});
        return;
    }
    // During a drag the pointer decides, so position reports from playback do not pull the bar
    // away from it.
    const milliseconds shown = m_state.isDragging() ? pointerPosition(m_state.dragPosition()) : m_state.currentPosition();
    paintSeekBar(painter, contentsRect().size(), duration_cast<microseconds>(shown).count(),
                 duration_cast<microseconds>(m_state.totalDuration()).count(), m_colors);
}

bool JVideoProgressBar::canSeek() const
{
    return m_state.isPlayReady();
}

void JVideoProgressBar::seekToPointer(QPoint windowPoint)
{
    m_state.seekTo(pointerPosition(windowPoint));
}
