#pragma once

// The music seek bar: the played part and the handle over the track, drawn
// from the music player's position and duration; a tap seeks there, a drag
// shows the pointer's position and seeks when it ends.
#include <QColor>
#include <QWidget>

class MusicPlayManager;

// Background, handle and played colours of a seek bar.
struct ProgressColors
{
    QColor background;
    QColor handle;
    QColor played;
};

// Paints a seek bar of `size`: a 3 px rounded track, the played part up to
// position / duration (nothing for a zero duration, the whole width past the
// end) and a shadowed 12 px handle at its end.
void paintSeekBar(QPainter &painter, QSizeF size, qint64 position, qint64 duration, const ProgressColors &colors);

class MusicProgressBar : public QWidget
{
    Q_OBJECT

public:
    MusicProgressBar(MusicPlayManager &manager, ProgressColors colors, QWidget *parent = nullptr);

    // The position under a pointer at `windowPoint`: duration × x / width, not
    // limited to the bar; zero when it lies a whole second or more before the start.
    qint64 pointerPosition(QPoint windowPoint) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    MusicPlayManager &m_manager;
    ProgressColors m_colors;
    QPoint m_pressPoint;
};
