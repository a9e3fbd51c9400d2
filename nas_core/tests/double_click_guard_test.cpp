/*
 * Sends double clicks at window level, with a DoubleClickGuard filtering the whole application's
 * events, and counts what two stacked widgets receive. `row` fills the window under `cover`, which
 * starts hidden. When the row's first release shows the cover, the second half of the double click
 * falls on a widget that was not there for the first.
 */
#include "nas_core/widget/double_click_guard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts what reaches it; its first release may run `onClick` (an open that shows a cover).
class Target : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;
    int doubleClicks = 0;
    int releases = 0;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseDoubleClickEvent(QMouseEvent *) override { ++doubleClicks; }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        ++releases;
        // Emptied before it is called, so a second release does not run it again.
        if (auto open = std::exchange(onClick, nullptr))
            open();
    }
};

class DoubleClickGuardTest : public ::testing::Test
{
protected:
    DoubleClickGuardTest()
    {
        window.resize(200, 200);
        row.setGeometry(window.rect());
        cover.setGeometry(window.rect());
        cover.hide();
        qApp->installEventFilter(&guard);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // As the desktop delivers it: press, release, press, release at one spot.
    void doubleClick() { QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50)); }
    void click() { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50)); }

    // Declared before the widgets and so destroyed after them.
    DoubleClickGuard guard;
    QWidget window;
    Target row{&window};
    Target cover{&window};
};

TEST_F(DoubleClickGuardTest, TheSecondClickDoesNotReachWhatTheFirstOpened)
{
    row.onClick = [this] {
        cover.show();
        cover.raise();
    };
    doubleClick();
    EXPECT_EQ(row.releases, 1);
    EXPECT_EQ(cover.presses + cover.doubleClicks + cover.releases, 0);

    // A click of its own afterwards reaches the cover.
    click();
    EXPECT_EQ(cover.presses, 1);
    EXPECT_EQ(cover.releases, 1);
}

TEST_F(DoubleClickGuardTest, AWidgetThatStaysUnderThePointerGetsItsDoubleClick)
{
    doubleClick();
    EXPECT_EQ(row.presses, 1);
    // Qt delivers the second press as a double-click event, so the row sees one press, one double
    // click and two releases.
    EXPECT_EQ(row.doubleClicks, 1);
    EXPECT_EQ(row.releases, 2);
}

} // namespace
