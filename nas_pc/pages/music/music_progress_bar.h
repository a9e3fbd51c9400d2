#pragma once

// The music seek bar: the played part and the handle over the track, drawn
// from the music player's position and duration; a tap seeks there, a drag
// shows the pointer's position and seeks when it ends.
#include "nas_core/widget/seek_bar.h"
#include "nas_core/widget/seek_bar_paint.h"

class MusicPlayManager;

class MusicProgressBar : public SeekBar
{
    Q_OBJECT

public:
    MusicProgressBar(MusicPlayManager &manager, ProgressColors colors, QWidget *parent = nullptr);

    // The position under a pointer at `windowPoint`: duration × x / width, not
    // limited to the bar; zero when it lies a whole second or more before the start.
    qint64 pointerPosition(QPoint windowPoint) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void seekToPointer(QPoint windowPoint) override;

private:
    MusicPlayManager &m_manager;
    ProgressColors m_colors;
};
