#pragma once

// The seek bar's look, shared by the music and the video players.
#include <QColor>
#include <QSizeF>

class QPainter;

// Background, handle and played colours of a seek bar.
struct ProgressColors
{
    QColor background;
    QColor handle;
    QColor played;
};

// Paints a seek bar of `size`: a 3 px rounded track, the played part up to
// position / duration (nothing for a zero duration, the whole width past the
// end) and a shadowed 12 px handle at its end. Positions in microseconds.
void paintSeekBar(QPainter &painter, QSizeF size, qint64 position, qint64 duration, const ProgressColors &colors);
