/*
 * Sends synthetic mouse events to a seek bar and checks the fractions it seeks to and what it
 * publishes through two observables, a dragging flag and a drag point. A subclass records the
 * seeks instead of playing anything. A tap gives one seek, at the press point; a drag adds a
 * second one where it ends.
 */
#include "nas_core/widget/seek_bar.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <vector>


namespace {

// A bar that notes where it was asked to seek.
class NotingSeekBar : public SeekBar
{
public:
    NotingSeekBar(Observable<bool> &dragging, Observable<QPoint> &dragPoint)
        : SeekBar(dragging, dragPoint)
    {
        resize(104, 20); // 100 px between the 2 px side margins
    }

    bool ready = true;
    std::vector<double> seeks; // as fractions of the bar

    double fractionAt(QPoint point) const { return pointerFraction(point); }

protected:
    bool canSeek() const override { return ready; }
    void seekToPointer(QPoint windowPoint) override { seeks.push_back(pointerFraction(windowPoint)); }
};

class SeekBarTest : public ::testing::Test
{
protected:
    // The bar's own widget is its window, so bar and window points agree.
    void mouse(QEvent::Type type, int x)
    {
        // Qt reports the buttons held after the event, so a release has none left, and a move
        // names no button as its cause.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(x, 10), bar.mapToGlobal(QPointF(x, 10)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    }

    // Both observables come before the bar, which is constructed from them.
    Observable<bool> dragging{false};
    Observable<QPoint> dragPoint{QPoint()};
    NotingSeekBar bar{dragging, dragPoint};
};

TEST_F(SeekBarTest, MeasuresThePointerFromTheContentNotLimitedToIt)
{
    EXPECT_DOUBLE_EQ(bar.fractionAt(QPoint(2, 0)), 0.0);
    EXPECT_DOUBLE_EQ(bar.fractionAt(QPoint(27, 0)), 0.25);
    EXPECT_DOUBLE_EQ(bar.fractionAt(QPoint(152, 0)), 1.5);
    EXPECT_DOUBLE_EQ(bar.fractionAt(QPoint(-48, 0)), -0.5);
    bar.resize(4, 20);
    // At 4 px the two margins leave no content width; the fraction is then 0, not a division by
    // zero.
    EXPECT_DOUBLE_EQ(bar.fractionAt(QPoint(30, 0)), 0.0);
}

TEST_F(SeekBarTest, TapSeeksUnderThePointerOnce)
{
    mouse(QEvent::MouseButtonPress, 52);
    mouse(QEvent::MouseMove, 54); // under 3 px: still a tap
    mouse(QEvent::MouseButtonRelease, 54);
    // (52 - 2) / 100 = 0.5: the press point counts, not the release at 54, which would give 0.52.
    EXPECT_EQ(bar.seeks, std::vector<double>{0.5});
    EXPECT_EQ(dragPoint.value(), QPoint(52, 10));
    EXPECT_FALSE(dragging.value());
}

TEST_F(SeekBarTest, DragShowsThePointerAndSeeksWhereItEnds)
{
    mouse(QEvent::MouseButtonPress, 52);
    // 55 - 52 = 3 px, just enough to turn the press into a drag.
    mouse(QEvent::MouseMove, 55);
    EXPECT_TRUE(dragging.value());
    EXPECT_EQ(dragPoint.value(), QPoint(55, 10));
    mouse(QEvent::MouseMove, 77);
    EXPECT_EQ(dragPoint.value(), QPoint(77, 10));
    mouse(QEvent::MouseButtonRelease, 77);
    EXPECT_EQ(bar.seeks, (std::vector<double>{0.5, 0.75}));
    EXPECT_FALSE(dragging.value());
}

TEST_F(SeekBarTest, BarThatMayNotSeekShowsTheDragButNeitherMovesNorSeeks)
{
    bar.ready = false;
    mouse(QEvent::MouseButtonPress, 52);
    mouse(QEvent::MouseMove, 77);
    EXPECT_TRUE(dragging.value());
    // Still the initial value: without permission to seek, neither press nor move publishes a
    // point.
    EXPECT_EQ(dragPoint.value(), QPoint());
    mouse(QEvent::MouseButtonRelease, 77);
    EXPECT_FALSE(dragging.value());
    EXPECT_TRUE(bar.seeks.empty());
}

} // namespace
