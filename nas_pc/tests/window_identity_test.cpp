// The window as the desktop meets it: the program's name, version and icon,
// and where the window opens, first and on later runs (offscreen screen).
#include "nas_pc/app/app_identity.h"
#include "nas_pc/app/my_app.h"
#include "nas_pc/app/window_placement.h"
#include "nas_pc/global/app_main.h"
#include "nas_pc/pages/mine/mine_menu_widget.h"
#include "nas_sdk/tests/runtime_test_support.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks what the desktop gets to see of the program: its identity once applied to the application
// object, the geometry computed for a first window, and the record in an ini file that carries
// size, position and maximised state from one run to the next. A run is played by a plain widget
// with a placement object attached, so several runs fit in one test as long as they share the
// file.
TEST(AppIdentity, NamesTheWindowsGivesTheBuildsVersionAndTheIcon)
{
    // The application name is global to the process, so it is put back at the end for the tests
    // that run after this one.
    const QString testProgramName = QCoreApplication::applicationName();
    AppIdentity::apply(*qApp);

    EXPECT_EQ(QGuiApplication::applicationDisplayName(), u"QuelbarVexor"_s);
    EXPECT_EQ(QCoreApplication::applicationName(), u"nas_client"_s);
    EXPECT_EQ(QGuiApplication::desktopFileName(), u"com.quelbar.QuelbarVexor"_s);
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral(NAS_PROJECT_VERSION));
    // This widget sets no icon of its own, so what it reports is the application's icon.
    QWidget window;
    EXPECT_FALSE(window.windowIcon().pixmap(64).isNull());
    MineMenuWidget menu;
    EXPECT_EQ(menu.findChild<QLabel *>(u"versionLine"_s)->text(), u"v"_s + QStringLiteral(NAS_PROJECT_VERSION));

    QCoreApplication::setApplicationName(testProgramName);
}

TEST(WindowPlacement, FirstGeometryIsThePreferredSizeOrTheLargestThatFitsCentred)
{
    struct Case
    {
        QRect available;
        QRect expected;
    };
    // Centring halves the space left over on each axis: 1920 - 1280 leaves 640, so x is 320, and
    // 1040 - 800 leaves 240, so y is 120. The screen's own origin is added to that. In the last
    // case the minimum is larger than the screen, and the window starts at the origin instead of
    // at a negative offset.
    const QSize minimum(1080, 720);
    const Case cases[] = {
        {{0, 0, 1920, 1040}, {320, 120, 1280, 800}},
        {{1920, 30, 2560, 1410}, {1920 + 640, 30 + 305, 1280, 800}}, // a second screen under a panel
        {{0, 0, 1280, 800}, {0, 0, 1280, 800}},
        {{0, 32, 1366, 736}, {43, 32, 1280, 736}}, // the largest that fits
        {{0, 0, 1000, 700}, {0, 0, 1080, 720}},    // never below the minimum
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.available.width()) + "x" + testing::PrintToString(c.available.height()));
        EXPECT_EQ(firstWindowGeometry(c.available, minimum), c.expected);
    }
}

class WindowPlacementRuns : public ::testing::Test
{
protected:
    // One run's window, placed as at start-up, before it is shown.
    std::unique_ptr<QWidget> placedWindow()
    {
        auto window = std::make_unique<QWidget>();
        window->setMinimumSize(MyApp::kMinimumSize);
        new WindowPlacement(window.get(), file);
        return window;
    }

    // The window, then the start-up's preparation that shows it.
    std::unique_ptr<QWidget> shownWindow()
    {
        auto window = placedWindow();
        QCoro::waitFor(initialWindowManager(window.get()));
        return window;
    }

    // Replaces any earlier record; the file is closed on return, so the text is on disk before the
    // next window reads it.
    void writeRecord(const QByteArray &text)
    {
        QFile record(file);
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write(text);
    }

    // The order of these members matters: the first geometry is computed from the screen, and the
    // file path from the folder. The folder is new for each test, so no record is there at the
    // start.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect firstGeometry = firstWindowGeometry(screen, MyApp::kMinimumSize);
    QTemporaryDir folder;
    const QString file = folder.filePath(u"window.ini"_s);
};

TEST_F(WindowPlacementRuns, FirstRunCentresThenSizePositionAndMaximisedStateOutliveTheRun)
{
    EXPECT_EQ(placedWindow()->geometry(), firstGeometry);

    const QRect moved(30, 40, MyApp::kMinimumSize.width(), MyApp::kMinimumSize.height() + 20);
    {
        // The geometry is set before maximising, so it is the normal geometry that the next run
        // must find behind the maximised state.
        auto first = shownWindow();
        first->setGeometry(moved);
        first->setWindowState(Qt::WindowMaximized);
        first->close();
    }
    {
        auto maximised = shownWindow();
        EXPECT_TRUE(maximised->isMaximized());
        EXPECT_EQ(maximised->normalGeometry(), moved);
        // Back to normal, so that the third run can tell this run's record from the first one's,
        // which said maximised.
        maximised->setWindowState(Qt::WindowNoState);
        // This run ends with the session, which quits without closing the window.
        QMetaObject::invokeMethod(qApp, "aboutToQuit");
    }
    auto normal = shownWindow();
    EXPECT_FALSE(normal->isMaximized());
    EXPECT_EQ(normal->geometry(), moved);
}

// A run that ends in a crash neither closes the window nor quits: each change
// is kept once the window has stayed so for a moment.
TEST_F(WindowPlacementRuns, AChangeIsKeptSoonAfterWithoutAClose)
{
    VirtualTime time(Clock::current()->now());
    // Reads the file afresh at each call; a missing key comes back as a null rectangle or false,
    // so it can be called before anything is written.
    const auto record = [this] {
        const QSettings settings(file, QSettings::IniFormat);
        return std::pair{settings.value(u"normalGeometry"_s).toRect(), settings.value(u"maximised"_s).toBool()};
    };
    auto window = shownWindow();
    const QRect moved(30, 40, MyApp::kMinimumSize.width() + 10, MyApp::kMinimumSize.height() + 20);
    // The second move comes half a delay after the first and restarts the wait. One full delay
    // after the first move, the final geometry has stood for only half a delay and must not be
    // recorded yet; another half completes it.
    window->setGeometry(moved.translated(5, 5));
    drainEvents();
    time.clock->advance(WindowPlacement::kSaveDelay / 2);
    window->setGeometry(moved);
    drainEvents();
    time.clock->advance(WindowPlacement::kSaveDelay / 2);
    drainEvents();
    EXPECT_NE(record().first, moved) << "written while still moving";
    time.clock->advance(WindowPlacement::kSaveDelay / 2);
    drainEvents();
    EXPECT_EQ(record(), std::pair(moved, false));

    // Maximising must change the flag alone: the recorded geometry stays the normal one, not the
    // size of the maximised window.
    window->setWindowState(Qt::WindowMaximized);
    drainEvents();
    time.clock->advance(WindowPlacement::kSaveDelay);
    drainEvents();
    EXPECT_EQ(record(), std::pair(moved, true));
}

TEST_F(WindowPlacementRuns, ABrokenOrOffScreenRecordOpensAsTheFirstRunAndTooLargeIsCut)
{
    struct Case
    {
        const char *name;
        QByteArray record;
        QRect expected;
    };
    // QRect::right() is the last column inside the screen, so a window starting at right() - 49
    // shows just 50 columns, too few to be accepted. A record that is too large keeps its position
    // and is cut to the screen, but not below the minimum: 3000x2000 on a 1920x1040 screen becomes
    // 1920x1040.
    const Case cases[] = {
        {"not a record", "\x01\x02 garbage [[", firstGeometry},
        {"no geometry", "[General]\nmaximised=true\n", firstGeometry},
        {"off every screen", "[General]\nnormalGeometry=@Rect(5000 5000 1100 800)\nmaximised=true\n", firstGeometry},
        {"its title bar all but off the screen",
         "[General]\nnormalGeometry=@Rect(" + QByteArray::number(screen.right() - 49) + " 100 1100 760)\n",
         firstGeometry},
        {"larger than the screen", "[General]\nnormalGeometry=@Rect(10 20 3000 2000)\n",
         QRect(QPoint(10, 20), QSize(3000, 2000).boundedTo(screen.size()).expandedTo(MyApp::kMinimumSize))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeRecord(c.record);
        auto window = placedWindow();
        // Checked before the window is shown, then the start-up's preparation runs, since a
        // maximised flag beside a rejected geometry must be dropped with it.
        EXPECT_EQ(window->geometry(), c.expected);
        QCoro::waitFor(initialWindowManager(window.get()));
        EXPECT_FALSE(window->isMaximized());
    }
}

} // namespace
