#pragma once

// The gesture of the players' seek bars: a tap seeks under the pointer; a
// drag of 3 px or more shows the pointer's position and seeks when it ends.
// The drag lives in the player's observables, for the time labels to follow.
#include "nas_core/observable/observable.h"

#include <QPoint>
#include <QWidget>

class SeekBar : public QWidget
{
    Q_OBJECT

public:
    SeekBar(Observable<bool> &dragging, Observable<QPoint> &dragPoint, QWidget *parent = nullptr);

protected:
    // The part of the bar's width left of a pointer at `windowPoint`, not
    // limited to the bar; zero for a bar of no width.
    double pointerFraction(QPoint windowPoint) const;
    // Whether taps and drags seek now; a drag that may not seek still shows as one.
    virtual bool canSeek() const { return true; }
    // Seeks to the position under a pointer at `windowPoint`.
    virtual void seekToPointer(QPoint windowPoint) = 0;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Observable<bool> &m_dragging;
    Observable<QPoint> &m_dragPoint;
    QPoint m_pressPoint;
};
