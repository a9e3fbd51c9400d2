#pragma once

// The video player's seek bar over PlayerKitState: the shared seek-bar look,
// gated on the engine being ready (until then only the track is drawn and
// taps and drags do nothing); a tap seeks, a drag shows the pointer's
// position and seeks when it ends.
#include "nas_core/widget/seek_bar.h"
#include "nas_core/widget/seek_bar_paint.h"

#include <chrono>

class PlayerKitState;

class JVideoProgressBar : public SeekBar
{
    Q_OBJECT

public:
    JVideoProgressBar(PlayerKitState &state, ProgressColors colors, QWidget *parent = nullptr);

    // The position under a pointer at `windowPoint`: duration × x / width, not
    // limited to the bar; zero when it lies a whole second or more before the start.
    std::chrono::milliseconds pointerPosition(QPoint windowPoint) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool canSeek() const override;
    void seekToPointer(QPoint windowPoint) override;

private:
    PlayerKitState &m_state;
    ProgressColors m_colors;
};
