/*
 * Drives a DialogHost inside an active window and checks what is open after each action. A test
 * hands content to the host, then closes it in code or through mouse and key events, and reads the
 * outcome from the returned future, from openCount() or from the labels still visible. The fixture
 * puts a virtual clock in place of the running one, so toasts expire only when a test advances it.
 * Several tests call flushDeletes() before they look at content again, so that pending deletions
 * have run by then.
 */
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/popup_owner.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_sdk/util/virtual_clock.h"
#include "testing/test_main/flush_deletes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStringListModel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QWidget *card(const QString &text)
{
    // The label has no parent here and is handed straight to the host. Its fixed 200 × 100 is
    // small against the 1080 × 720 window, which leaves mask around it for tapMask() to hit.
    auto *label = new QLabel(text);
    label->setFixedSize(200, 100);
    return label;
}

class DialogHostTest : public ::testing::Test
{
protected:
    DialogHostTest()
    {
        window.resize(1080, 720);
        window.show();
        window.activateWindow();
        // Activation is asynchronous, so the fixture waits for it before a test sends keys. EXPECT
        // is used because a fatal ASSERT cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The member initialisers have already run, so the host was built under the previous
        // clock; what it times from here on uses the virtual one. The destructor puts the previous
        // clock back while window and host are still alive.
        previousClock = Clock::install(clock);
    }
    ~DialogHostTest() override { Clock::install(previousClock); }

    // A click on the mask, outside any content.
    void tapMask(const QString &tag)
    {
        // The content's parent is the layer that takes mask taps, and (5, 5) is in that layer's
        // own coordinates. A dialog must be open under `tag`, because its content is used at once.
        QWidget *layer = host->content(tag)->parentWidget();
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
    }

    QStringList visibleTexts() const
    {
        QStringList texts;
        // The search is recursive, so it finds the labels of dialogs, toasts and the loading
        // indicator alike. A label inside a hidden ancestor counts as not visible; one merely
        // covered by another widget still counts.
        for (auto *label : window.findChildren<QLabel *>()) {
            if (label->isVisible())
                texts.append(label->text());
        }
        return texts;
    }

    // Starts at time zero and is kept here as well as installed, so that a test can advance it.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(Clock::TimePoint{});
    std::shared_ptr<Clock> previousClock;
    QWidget window;
    // A child of `window`, which deletes it; it must stay declared after `window`, since members
    // are initialised in that order.
    DialogHost *host = new DialogHost(&window);
};

TEST_F(DialogHostTest, KeepSingleReplacesTheContentAndAnswersTheNewestCaller)
{
    DialogOptions single{.tag = u"normalDialog"_s, .keepSingle = true};
    auto first = host->show(card(u"first"_s), single);
    auto second = host->show(card(u"second"_s), single);
    EXPECT_EQ(host->openCount(u"normalDialog"_s), 1);
    // Replacing the content ends the first caller's wait with an empty result, so that caller is
    // not left hanging.
    ASSERT_TRUE(first.isFinished());
    EXPECT_FALSE(first.result().has_value());
    // Pending deletions run first, so the content read next has to have survived them.
    flushDeletes();
    EXPECT_EQ(qobject_cast<QLabel *>(host->content(u"normalDialog"_s))->text(), u"second"_s);

    host->dismiss(u"normalDialog"_s, true);
    ASSERT_TRUE(second.isFinished());
    EXPECT_EQ(second.result(), QVariant(true));
    EXPECT_EQ(host->openCount(), 0);
}

TEST_F(DialogHostTest, TaggedDialogsStackAndCloseOldestFirst)
{
    auto older = host->show(card(u"older"_s), {.tag = u"inputDialog"_s});
    auto newer = host->show(card(u"newer"_s), {.tag = u"inputDialog"_s});
    EXPECT_EQ(host->openCount(u"inputDialog"_s), 2);

    // With two dialogs under one tag, the one opened first closes and receives the value, while
    // `newer` goes on waiting.
    host->dismiss(u"inputDialog"_s, u"typed"_s);
    EXPECT_EQ(older.result(), QVariant(u"typed"_s));
    EXPECT_FALSE(newer.isFinished());

    host->dismiss(u"nothing-open"_s); // does nothing
    EXPECT_EQ(host->openCount(), 1);
    host->dismiss(); // the newest
    EXPECT_TRUE(newer.isFinished());
}

TEST_F(DialogHostTest, MaskTapAndBackActionFollowTheOptions)
{
    struct Case
    {
        bool clickMaskDismiss;
        bool backDismiss;
        bool closedByMask;
        bool closedByBack;
    };
    // In the second row, for example, the tap leaves the dialog open and Escape then closes it; in
    // the third it survives both.
    for (const Case c : {Case{true, true, true, true}, Case{false, true, false, true},
                         Case{false, false, false, false}}) {
        auto shown = host->show(card(u"x"_s),
                                {.tag = u"d"_s, .clickMaskDismiss = c.clickMaskDismiss, .backDismiss = c.backDismiss});
        tapMask(u"d"_s);
        EXPECT_EQ(shown.isFinished(), c.closedByMask);
        // Escape is only worth sending when the tap has not closed the dialog already, so
        // `closedByBack` goes unread in the first row.
        if (!shown.isFinished()) {
            QTest::keyClick(&window, Qt::Key_Escape);
            EXPECT_EQ(shown.isFinished(), c.closedByBack);
        }
        if (shown.isFinished()) {
            EXPECT_FALSE(shown.result().has_value());
        }
        // Only the third row arrives here with its dialog open; for the other two the tag has
        // nothing open and the call does nothing.
        host->dismiss(u"d"_s);
    }
}

TEST_F(DialogHostTest, ADismissRequestTheDialogRefusesKeepsItOpen)
{
    int asked = 0;
    bool allow = false;
    auto shown = host->show(card(u"x"_s), {.tag = u"d"_s, .onDismissRequest = [&] {
                                               ++asked;
                                               return allow;
                                           }});
    tapMask(u"d"_s);
    QTest::keyClick(&window, Qt::Key_Escape);
    // The tap and the key both go through the same callback, one call each, and a refusal leaves
    // the future unfinished.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(shown.isFinished());
    allow = true;
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(shown.isFinished());
    EXPECT_FALSE(shown.result().has_value());
}

TEST_F(DialogHostTest, TapInsideTheContentKeepsTheDialog)
{
    auto shown = host->show(card(u"x"_s), {.tag = u"d"_s});
    // Without a position the click goes to the middle of the card. A plain label does not take
    // mouse presses, so the event can travel on to the layer, which must not treat it as a tap on
    // the mask.
    QTest::mouseClick(host->content(u"d"_s), Qt::LeftButton);
    EXPECT_FALSE(shown.isFinished());
}

TEST_F(DialogHostTest, LoadingLiesOverDialogsAndClosesFirst)
{
    auto shown = host->show(card(u"x"_s), {.tag = u"d"_s});
    host->showLoading();
    EXPECT_TRUE(visibleTexts().contains(u"loading..."_s));
    host->back(); // the loading indicator blocks the back action
    EXPECT_TRUE(host->isLoading());
    EXPECT_FALSE(shown.isFinished());

    // Without a tag the topmost thing goes first: this call ends the loading indicator, and only
    // the next one closes the dialog.
    host->dismiss();
    EXPECT_FALSE(host->isLoading());
    EXPECT_FALSE(shown.isFinished());
    host->dismiss();
    EXPECT_TRUE(shown.isFinished());
}

TEST_F(DialogHostTest, AttachedPopupClosesOnATapOutsideAndTellsItsOpener)
{
    auto *button = new QLabel(u"button"_s, &window);
    button->setGeometry(500, 10, 60, 30);
    int closed = 0;
    host->showAttached(button, card(u"menu"_s), {.tag = u"TranslationSelect"_s, .onDismiss = [&closed] { ++closed; }});
    // Content and button geometries are each relative to their own parent, so comparing them
    // relies on the popup's layer starting at the window's top-left corner. The button spans x 500
    // to 559 and y 10 to 39, so the popup must start below 39 and be centred within a pixel of
    // 529.
    const QRect popup = host->content(u"TranslationSelect"_s)->geometry();
    EXPECT_GT(popup.top(), button->geometry().bottom());
    EXPECT_NEAR(popup.center().x(), button->geometry().center().x(), 1);

    tapMask(u"TranslationSelect"_s);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(host->openCount(), 0);
}

// A popup about several rows of a model, and a dialog opened from it, close
// as soon as any of the rows goes, and only then; through a reset each row is
// found again by its key.
TEST_F(DialogHostTest, APopupAboutSeveralRowsClosesWhenAnyOfThemGoes)
{
    struct RowCase
    {
        const char *name;
        std::function<void(QStringListModel &)> change;
        bool stays;
    };
    // Each change meets the rows r0 to r4 with the popup tied to r1 and r3. Removing row 2 takes
    // r2, which is not one of them; removing row 3 takes r3 and must close both popups.
    const RowCase cases[] = {
        {"another row removed", [](QStringListModel &rows) { rows.removeRows(2, 1); }, true},
        {"one of its rows removed", [](QStringListModel &rows) { rows.removeRows(3, 1); }, false},
        {"a reset keeping its rows in another order",
         [](QStringListModel &rows) { rows.setStringList({u"r4"_s, u"r3"_s, u"r0"_s, u"r1"_s}); }, true},
        {"a reset without one of its rows",
         [](QStringListModel &rows) { rows.setStringList({u"r0"_s, u"r1"_s, u"r2"_s}); }, false},
        {"a reset keeping its rows, then one of them removed",
         [](QStringListModel &rows) {
             // After this reset r1 sits at row 2, so the removal below hits it at its new place,
             // not at its first index 1.
             rows.setStringList({u"r3"_s, u"r2"_s, u"r1"_s});
             rows.removeRows(2, 1);
         },
         false},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.name);
        QStringListModel rows({u"r0"_s, u"r1"_s, u"r2"_s, u"r3"_s, u"r4"_s});
        host->show(card(u"menu"_s), {.tag = u"menu"_s});
        QWidget *menu = host->content(u"menu"_s);
        closeWithOwner(menu, {.rows = {.indexes = {rows.index(1), rows.index(3)}}});
        {
            // What is shown while this scope lives takes on the menu's owners; that is how
            // `opened` follows the same rows without a closeWithOwner() call of its own.
            const PopupOwnerScope owners(ownersOf(menu));
            host->show(card(u"opened"_s), {.tag = u"opened"_s});
        }

        c.change(rows);
        EXPECT_EQ(host->openCount(u"menu"_s), c.stays ? 1 : 0);
        EXPECT_EQ(host->openCount(u"opened"_s), c.stays ? 1 : 0);
        while (host->openCount() > 0)
            host->dismiss();
        // Runs before `rows` goes out of scope, so that closed popups are deleted while their
        // model still exists and the next case starts from none.
        flushDeletes();
    }
}

TEST_F(DialogHostTest, ToastsQueueOneAfterTheOther)
{
    showToast(u"one"_s);
    showToast(u"two"_s, 3s);
    showToast(u"three"_s);
    ToastQueue &queue = host->toasts();
    // The default duration is 1.5 s, so "one" holds 0 to 1500 ms, "two" with its 3 s holds 1500 to
    // 4500, and "three" ends at 6000. Each limit is probed 1 ms before and exactly on it; the
    // limit itself belongs to the next toast.
    const std::pair<std::chrono::milliseconds, std::optional<QString>> timeline[] = {
        {0ms, u"one"_s},       {1499ms, u"one"_s},   {1500ms, u"two"_s},
        {4499ms, u"two"_s},    {4500ms, u"three"_s}, {5999ms, u"three"_s},
        {6000ms, std::nullopt},
    };
    std::chrono::milliseconds now{0};
    for (const auto &[at, shown] : timeline) {
        // The clock moves by steps, not to absolute times: 0, 1499, 1, 2999, 1, 1499 and 1 ms.
        clock->advance(at - now);
        now = at;
        EXPECT_EQ(queue.current(), shown) << at.count() << " ms";
    }
    flushDeletes();
    EXPECT_FALSE(visibleTexts().contains(u"three"_s));
}

TEST_F(DialogHostTest, PlainToastShowsOverADialogFor1500Ms)
{
    host->show(card(u"dialog"_s), {.tag = u"inputDialog"_s, .clickMaskDismiss = false});
    // Unlike the queued toasts, the two given a view are both visible at once.
    nas_core::showToast(host->content(u"inputDialog"_s), u"Please enter password"_s);
    nas_core::showToast(host->content(u"inputDialog"_s), u"again"_s);
    EXPECT_TRUE(visibleTexts().contains(u"Please enter password"_s));
    EXPECT_TRUE(visibleTexts().contains(u"again"_s));
    clock->advance(1499ms);
    EXPECT_TRUE(visibleTexts().contains(u"Please enter password"_s));
    clock->advance(1ms);
    EXPECT_FALSE(visibleTexts().contains(u"Please enter password"_s));
    EXPECT_EQ(host->openCount(u"inputDialog"_s), 1);

    QLabel orphan;
    nas_core::showToast(&orphan, u"nowhere"_s); // a view of no window overlay
    EXPECT_FALSE(visibleTexts().contains(u"nowhere"_s));
}

} // namespace
