/*
 * Drives a list that refreshes when pulled at its top and loads more at its end, by wheel turns,
 * keys, scrolling and direct calls to its controller, and checks the indicators and the requests
 * that result. The fixture counts the requests but answers none, so a test ends each load or
 * refresh itself, and until then the controller turns further ones away. Pauses and hold times
 * pass only when a test advances the virtual clock. Clock and language are shared by the whole
 * process, so the fixture puts both back.
 */
#include "nas_core/refresh/load_footer.h"
#include "nas_core/refresh/pull_gesture.h"
#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/refresh/refresh_header.h"
#include "nas_core/refresh/refresh_list.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_sdk/util/virtual_clock.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using Line = LoadFooter::Line;

namespace {

// Acts on the process-wide settings, so the language stays until the next call; the fixture's
// destructor returns it to English.
void setLanguage(nas::i18n::AppLocale locale)
{
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocale(locale);
}

// A shown window with a list of five rows, too few to scroll, so wheel turns count as pulls from
// the start.
class RefreshListTest : public ::testing::Test
{
protected:
    RefreshListTest()
    {
        previousClock = Clock::install(clock);
        QObject::connect(&controller, &RefreshController::refreshRequested, &controller, [this] { ++refreshes; });
        QObject::connect(&controller, &RefreshController::loadRequested, &controller, [this] { ++loads; });
        view->setModel(&model);
        view->setUniformItemSizes(true);
        // The layout makes the list a child of the window, which deletes it; that is why nothing
        // here does.
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list);
        window.resize(400, 300);
        setRows(5);
        // Needed for the visibility checks: isVisible() is false for a child of a window that is
        // not shown.
        window.show();
    }
    ~RefreshListTest() override
    {
        Clock::install(previousClock);
        setLanguage(nas::i18n::AppLocale::en);
    }

    // Replaces all rows, then lets the view lay them out; the scroll range is out of date until
    // those events have run.
    void setRows(int count)
    {
        QStringList rows;
        for (int i = 0; i < count; ++i)
            rows.append(u"Row %1"_s.arg(i));
        model.setStringList(rows);
        QApplication::processEvents();
    }

    // Mouse-wheel notches; positive turns towards the top.
    void wheel(int notches)
    {
        const QPointF at(10, 10);
        // One notch is 120 in Qt's angle units. Without a scroll phase the event does not say when
        // a pull ends, so tests let go by advancing the clock by kLetGoPause.
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    }

    void scrollTo(int value) { view->verticalScrollBar()->setValue(value); }
    // In rows or in pixels, depending on the view's scroll mode.
    int scrollEnd() const { return view->verticalScrollBar()->maximum(); }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(Clock::TimePoint{});
    std::shared_ptr<Clock> previousClock;
    // Controller and model are declared before the window. Members are destroyed in reverse order,
    // so both outlive the list that the window deletes.
    RefreshController controller;
    QStringListModel model;
    QWidget window;
    QListView *view = new QListView;
    // Has to follow view and controller, which its initialiser uses.
    RefreshList *list = new RefreshList(view, controller);
    int refreshes = 0;
    int loads = 0;
};

// Walks the footer through its states in one run. Each step starts from what the one before it
// left behind, so steps cannot be reordered or taken out alone.
TEST_F(RefreshListTest, FooterFollowsTheLoadStates)
{
    struct Step
    {
        const char *what;
        std::function<void()> act;
        // Empty when the footer is expected to be hidden.
        std::optional<Line> line;
        QString text;
        // The total since the start of the test, not the requests of this step.
        int loads;
    };
    // Two notches make a whole pull. The total grows with the first pull, the pull that then
    // fails, the click on the failure and the pull after the refresh, which gives 4. Pulling
    // during a load or at a complete list adds nothing.
    const Step steps[] = {
        {"half a pull", [&] { wheel(-1); }, Line::pulling, u"Pull to load"_s, 0},
        {"a whole pull", [&] { wheel(-1); }, Line::loading, u"Loading..."_s, 1},
        {"a pull while loading", [&] { wheel(-2); }, Line::loading, u"Loading..."_s, 1},
        {"the load ends", [&] { controller.finishLoad(true, false); }, Line::done, u"Loading complete"_s, 1},
        {"a moment later", [&] { clock->advance(LoadFooter::kHoldTime); }, std::nullopt, QString(), 1},
        {"the next load fails", [&] { wheel(-2); controller.finishLoad(false); }, Line::failed, u"Loading failed"_s, 2},
        {"a failure stays", [&] { clock->advance(LoadFooter::kHoldTime * 5); }, Line::failed, u"Loading failed"_s, 2},
        {"a click retries", [&] { QTest::mouseClick(list->footer(), Qt::LeftButton); }, Line::loading,
         u"Loading..."_s, 3},
        {"the list is complete", [&] { controller.finishLoad(true, true); }, Line::noMore,
         u"No more content available"_s, 3},
        {"a moment later", [&] { clock->advance(LoadFooter::kHoldTime); }, std::nullopt, QString(), 3},
        {"a pull at the complete list", [&] { wheel(-2); }, Line::noMore, u"No more content available"_s, 3},
        {"the pull is let go", [&] { clock->advance(PullGesture::kLetGoPause + LoadFooter::kHoldTime); },
         std::nullopt, QString(), 3},
        {"a refresh starts over",
         [&] {
             // The refresh clears the "no more" state; without it the pull would show that line
             // again and request nothing.
             controller.refresh();
             controller.finishRefresh(true);
             wheel(-2);
         },
         Line::loading, u"Loading..."_s, 4},
    };
    for (const Step &step : steps) {
        step.act();
        EXPECT_EQ(list->footer()->line(), step.line) << step.what;
        EXPECT_EQ(list->footer()->isVisible(), step.line.has_value()) << step.what;
        EXPECT_EQ(list->footer()->text(), step.text) << step.what;
        EXPECT_EQ(loads, step.loads) << step.what;
    }
}

// Checks in both scroll modes that coming near the end loads by itself, and that a running or
// failed load holds back the next one.
TEST_F(RefreshListTest, ScrollingNearTheEndLoadsOnceAtATime)
{
    for (const auto mode : {QAbstractItemView::ScrollPerItem, QAbstractItemView::ScrollPerPixel}) {
        view->setVerticalScrollMode(mode);
        // The first round leaves its third load running; this ends it before the counter is
        // cleared.
        controller.finishLoad(true, false);
        loads = 0;
        setRows(200);
        scrollTo(0);
        // Scroll values count rows in one mode and pixels in the other, so distances are given in
        // rows and multiplied by this.
        const int rowStep = mode == QAbstractItemView::ScrollPerItem ? 1 : view->visualRect(model.index(0)).height();
        // Two rows outside the distance at which loading starts.
        scrollTo(scrollEnd() - (RefreshList::kLoadAheadRows + 2) * rowStep);
        EXPECT_EQ(loads, 0) << "far from the end";
        scrollTo(scrollEnd() - 2 * rowStep);
        EXPECT_EQ(loads, 1) << "near the end";
        // Scrolling, pulling and both direct calls are all turned away while the load runs.
        scrollTo(scrollEnd());
        wheel(-2);
        controller.load();
        controller.refresh();
        EXPECT_EQ(loads, 1) << "while loading";
        EXPECT_EQ(refreshes, 0) << "while loading";
        controller.finishLoad(false);
        // Moves by one row, because a scroll bar reports nothing when it is set to the value it
        // already has.
        scrollTo(scrollEnd() - rowStep);
        EXPECT_EQ(loads, 1) << "a failed load waits for a retry";
        // The explicit call is the second load. Once it succeeds, scrolling may load again, which
        // makes three.
        controller.load();
        controller.finishLoad(true, false);
        scrollTo(scrollEnd());
        EXPECT_EQ(loads, 3) << "after a load that ended";
    }
}

// Scrolled to their end, the rows end above the footer, whichever line it
// shows; a short list keeps no room for it. When the footer goes, the rows stay
// where they are, and the room goes once they are scrolled out of it.
TEST_F(RefreshListTest, TheLastRowScrollsAboveTheFooter)
{
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // In the viewport's coordinates. The footer's geometry is in those of the view, so footerTop
    // takes off the viewport's top to make the two comparable.
    const auto lastRowBottom = [&] { return view->visualRect(model.index(model.rowCount() - 1)).bottom(); };
    const auto footerTop = [&] { return list->footer()->geometry().top() - view->viewport()->geometry().top(); };
    setRows(5);
    controller.finishLoad(true, true);
    EXPECT_TRUE(list->footer()->isVisible());
    EXPECT_EQ(scrollEnd(), 0) << "a short list";
    clock->advance(LoadFooter::kHoldTime);
    setRows(200);
    scrollTo(scrollEnd());
    // The end of the rows alone, measured while the footer is hidden and takes no room.
    const int ownEnd = scrollEnd();
    wheel(-2);
    EXPECT_EQ(list->footer()->line(), Line::noMore);
    EXPECT_LT(lastRowBottom(), footerTop()) << "pulled at the end";
    // The list was reported complete; a refresh is needed before load() is accepted again.
    controller.refresh();
    controller.finishRefresh(true);
    controller.load();
    // The range may have grown by the footer's room, so the end is looked up again.
    scrollTo(scrollEnd());
    EXPECT_EQ(list->footer()->line(), Line::loading);
    EXPECT_LT(lastRowBottom(), footerTop()) << "loading, scrolled to the end";
    controller.finishLoad(true, true);
    const int seenBottom = lastRowBottom();
    clock->advance(LoadFooter::kHoldTime);
    EXPECT_FALSE(list->footer()->isVisible());
    EXPECT_EQ(lastRowBottom(), seenBottom) << "the footer gone";
    // Ten pixels above the rows' own end, thus outside the extra room, which may now go without
    // moving a row.
    scrollTo(ownEnd - 10);
    EXPECT_EQ(scrollEnd(), ownEnd) << "scrolled out of the room";
    scrollTo(scrollEnd());
    // QRect::bottom() is the last pixel inside, so a row flush with the lower edge ends at
    // height() - 1.
    EXPECT_EQ(lastRowBottom(), view->viewport()->height() - 1);
}

TEST_F(RefreshListTest, F5AndTheControllerStartARefresh)
{
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F5);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(list->header()->isVisible());
    // A second key press, a whole pull and a load all come to nothing while the refresh runs.
    QTest::keyClick(view, Qt::Key_F5);
    wheel(2);
    controller.load();
    EXPECT_EQ(refreshes, 1) << "one refresh at a time";
    EXPECT_EQ(loads, 0) << "no load during a refresh";
    controller.finishRefresh(true);
    EXPECT_FALSE(list->header()->isVisible());

    controller.refresh();
    EXPECT_EQ(refreshes, 2);
    EXPECT_TRUE(list->header()->isVisible());
    // A failed refresh hides the header just as a successful one does.
    controller.finishRefresh(false);
    EXPECT_FALSE(list->header()->isVisible());

    // One notch is half a pull: it shows the header but requests nothing.
    wheel(1);
    EXPECT_TRUE(list->header()->isVisible()) << "pulled halfway";
    EXPECT_EQ(refreshes, 2);
    clock->advance(PullGesture::kLetGoPause);
    EXPECT_FALSE(list->header()->isVisible()) << "let go";
    wheel(1);
    wheel(1);
    EXPECT_EQ(refreshes, 3);
}

// The indicators lie over the viewport, at its top and bottom edges, and stay
// there while the rows scroll under them; the model gains no row for them.
// Siblings stack in the order of children(): the last is drawn on top.
TEST_F(RefreshListTest, HeaderAndFooterLieOverTheViewportNotInTheRows)
{
    setRows(200);
    controller.refresh();
    controller.load();
    // Header, footer and viewport are all children of the view, so their geometries can be
    // compared directly.
    const auto expectOverTheViewport = [&](const char *when) {
        const QRect viewport = view->viewport()->geometry();
        const QRect header = list->header()->geometry();
        const QRect footer = list->footer()->geometry();
        // Children of the viewport would be moved along with the rows when it scrolls.
        EXPECT_EQ(list->header()->parentWidget(), view) << when;
        EXPECT_EQ(list->footer()->parentWidget(), view) << when;
        const QObjectList stack = view->children();
        EXPECT_GT(stack.indexOf(list->header()), stack.indexOf(view->viewport())) << when;
        EXPECT_GT(stack.indexOf(list->footer()), stack.indexOf(view->viewport())) << when;
        EXPECT_EQ(header.top(), viewport.top() + RefreshHeader::kTopGap) << when;
        EXPECT_EQ(header.left(), viewport.center().x() - RefreshHeader::kSize / 2) << when;
        EXPECT_EQ(footer.bottom(), viewport.bottom()) << when;
        EXPECT_EQ(footer.left(), viewport.left()) << when;
        EXPECT_EQ(footer.width(), viewport.width()) << when;
        EXPECT_EQ(model.rowCount(), 200) << when;
    };
    expectOverTheViewport("at the top");
    scrollTo(scrollEnd() / 2);
    QApplication::processEvents();
    expectOverTheViewport("scrolled");
    // Changes width and height, so the header has to be centred anew and the footer moved and
    // widened.
    window.resize(500, 420);
    QApplication::processEvents();
    expectOverTheViewport("resized");
}

TEST_F(RefreshListTest, FooterTextsFollowTheLanguage)
{
    controller.load();
    // A failure keeps its line until a retry, so the text is still there to change with the
    // language.
    controller.finishLoad(false);
    EXPECT_EQ(list->footer()->text(), u"Loading failed"_s);
    // No events are processed before the next check, so the new text must be there as soon as the
    // call returns.
    setLanguage(nas::i18n::AppLocale::zhCn);
    EXPECT_EQ(list->footer()->text(), u"加载失败"_s);
    // Retries the failed load, so the next text is one first shown while the language is Chinese.
    controller.load();
    EXPECT_EQ(list->footer()->text(), u"加载中..."_s);
    setLanguage(nas::i18n::AppLocale::en);
    EXPECT_EQ(list->footer()->text(), u"Loading..."_s);
}

} // namespace
