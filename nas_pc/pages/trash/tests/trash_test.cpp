// The recycle bin against the fake device: the row menu acts on its row
// alone, the action row on the ticked entries shown, emptying waits for the
// device, a restored entry is back in the chosen folder, and an empty bin
// is still pulled and refreshed with F5.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/tests/tool_tip_support.h"
#include "nas_core/widget/hover_fill_button.h"
#include "nas_core/widget/list_states.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/refresh_button_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_remove.h"
#include "nas_pc/pages/trash/trash_actions.h"
#include "nas_pc/pages/trash/trash_list.h"
#include "nas_pc/pages/trash/trash_page.h"
#include "nas_pc/pages/trash/trash_row_delegate.h"
#include "nas_pc/pages/trash/trash_view_model.h"
#include "testing/http/fault.h"
#include "testing/http/http_server.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Files that tests add later go under this same user, so they land beside the seeded ones.
const QString kTrashOwner = u"U1000"_s;

// A test starts with four entries in the device's bin, all four loaded into the page, and an empty
// request log. Rows 0 to 3 are therefore valid at once, and the requests a test counts are its
// own. The window is not shown yet; tests that need geometry or visibility show it themselves.
class RecycleBin : public ::testing::Test
{
protected:
    RecycleBin()
    {
        // Four entries in the bin, as the device keeps deleted files.
        for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
            const QString path = u"/Documents/"_s + QString::fromLatin1(name);
            // The file is added and then taken out again, so the bin entry carries the device's
            // own record of it, for example /Documents/a.txt with the bytes "bin".
            FileBrowserEnvironment::content().addFile(kTrashOwner, path, "bin");
            FileBrowserEnvironment::content().recycleBin.append(
                {FileBrowserEnvironment::content().nextId(), kTrashOwner,
                 FileBrowserEnvironment::content().take(kTrashOwner, path), u"2024-05-02 08:00:00"_s});
        }
        // The page is sized by hand because the window has no layout that would do it.
        window.resize(1280, 800);
        new DialogHost(&window);
        page = new TrashPage(&window);
        page->resize(window.size());
        // The load must come after the seeding and run to its end here, since tests index rows
        // straight away.
        env.run(model().loadData(0));
        // Cleared last, so that the load above is not counted among the requests of a test.
        FileBrowserEnvironment::device().server().log().clear();
    }

    TrashViewModel &model() { return page->model(); }
    // The row must exist. The id is looked up at the time of the call: once row 2 of four is gone,
    // idOf(2) names the entry that was row 3, so tests that remove entries keep the ids
    // beforehand.
    qint64 idOf(int row) { return model().data.at(row).recycle_id(); }
    // One body per request, so comparing with a list of one body also shows that the delete was
    // sent once.
    QList<QByteArray> removals() const { return env.bodiesOf("recycle/rm"); }
    // Whether the list shows an entry deleted from `path`.
    bool listsOrigin(const QString &path)
    {
        return std::ranges::any_of(model().data.items(), [&](const SdkRecycleAllItem &entry) { return entry.org_path() == path; });
    }

    // Presses the entry of the open row menu that reads `label`.
    void pressMenuEntry(const QString &label)
    {
        // Searches the whole window, not just the menu, so hidden buttons are passed over. Buttons
        // are told apart by their accessible name.
        for (QPushButton *entry : window.findChildren<QPushButton *>()) {
            if (entry->accessibleName() == label && entry->isVisible()) {
                entry->click();
                // Leaves at once, because the click can close the menu and delete buttons that the
                // list still points to.
                return;
            }
        }
        // Does not stop the test, so the expectations after it still run.
        ADD_FAILURE() << "no menu entry " << label.toStdString();
    }

    // Pumps until `done`, confirming every confirmation on the way.
    void confirmUntil(const std::function<bool()> &done)
    {
        // The dialogs are answered inside the condition, so one that opens late is confirmed too.
        // The result of the wait is dropped: if `done` never holds, it is the caller's own
        // expectations that fail.
        processEventsUntil([&] {
            if (DialogHost::instance()->openCount(u"normalDialog"_s) > 0)
                DialogHost::instance()->dismiss(u"normalDialog"_s, true);
            return done();
        });
        // Lets work that follows the awaited state, such as a closing toast, finish before the
        // caller checks.
        drainEvents();
    }

    // The exact body expected for a delete, with the ids in the order given: 5 and 7 make
    // {"recycle_idL":[5,7]}.
    QByteArray removalOf(std::initializer_list<qint64> ids) const
    {
        QStringList texts;
        for (const qint64 id : ids)
            texts.append(QString::number(id));
        return (u"{\"recycle_idL\":["_s + texts.join(u',') + u"]}"_s).toUtf8();
    }

    // Declared before the window, so it is destroyed after it: the page and its model go while the
    // environment still stands.
    FileBrowserEnvironment env;
    QWidget window;
    // Owned by the window through its parent link, so it is never deleted here.
    TrashPage *page = nullptr;
};

TEST_F(RecycleBin, DeletingThroughTheFileBrowserFillsTheBin)
{
    // Empties the device alone; the model keeps its four old rows until loadData(0) below reads
    // the bin again.
    FileBrowserEnvironment::content().recycleBin.clear();
    QStringList paths;
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        const QString path = u"/Photos/"_s + QString::fromLatin1(name);
        FileBrowserEnvironment::content().addFile(kTrashOwner, path, "bin");
        paths.append(path);
    }
    // Without the confirmation there is no dialog to answer while the task runs.
    env.run(fileRemove(paths, {.needConfirm = false}));
    env.run(model().loadData(0));
    ASSERT_EQ(model().data.size(), 4);
    QStringList origins;
    for (const SdkRecycleAllItem &entry : model().data.items())
        origins.append(entry.org_path());
    // Sorted, because the order in which the bin lists the entries is not what is checked here.
    origins.sort();
    EXPECT_EQ(origins, QStringList({u"/Photos/a.txt"_s, u"/Photos/b.txt"_s, u"/Photos/c.txt"_s, u"/Photos/d.txt"_s}));
}

// A deletion made while the bin is not shown is listed the next time it shows,
// without Refresh; one made while it shows is listed at once.
TEST_F(RecycleBin, ADeletionElsewhereIsListedWhenTheBinShows)
{
    window.show();
    // A refresh still under way from showing the window could bring in the deletion by itself, and
    // the cases below would then prove nothing.
    ASSERT_TRUE(processEventsUntil([&] { return !model().refresh.isRefreshing(); }));
    ASSERT_EQ(page->list()->model()->rowCount(), 4);
    struct Case
    {
        const char *when;
        bool shown;
        QString path;
    };
    const Case cases[] = {{"while another page shows", false, u"/Photos/IMG_1.jpg"_s},
                          {"while the bin shows", true, u"/Photos/IMG_2.jpg"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.when);
        FileBrowserEnvironment::content().addFile(kTrashOwner, c.path, "picture");
        // Hides the page for the first case; in the second it is already visible and stays so.
        page->setVisible(c.shown);
        env.run(fileRemove({c.path}, {.needConfirm = false}));
        // Does nothing in the second case, where the page is visible already, so there the entry
        // has to arrive through the deletion itself.
        page->show();
        ASSERT_TRUE(processEventsUntil([&] { return listsOrigin(c.path); }));
    }
    // Four seeded entries and one from each of the two cases.
    EXPECT_EQ(page->list()->model()->rowCount(), 6);
}

// A refresh that the device answered before a deletion elsewhere is not the
// last word: the deleted entry is listed all the same.
TEST_F(RecycleBin, ADeletionDuringARefreshIsListedAllTheSame)
{
    window.show();
    ASSERT_TRUE(processEventsUntil([&] { return !model().refresh.isRefreshing(); }));
    fixture::HttpServer &server = FileBrowserEnvironment::device().server();
    // Holds back the next getAll and no later one, so a second request can be answered while the
    // first still waits.
    server.faults().inject(u"/hollvue/recycle/getAll"_s, fixture::Fault::hold().once());
    QTest::mouseClick(page->findChild<RefreshButtonWidget *>(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return server.heldReplyCount() == 1; }));

    const QString path = u"/Photos/IMG_3.jpg"_s;
    FileBrowserEnvironment::content().addFile(kTrashOwner, path, "picture");
    env.run(fileRemove({path}, {.needConfirm = false}));
    // The refresh started by the click is still held here, so the entry can only come from a
    // further request.
    EXPECT_TRUE(processEventsUntil([&] { return listsOrigin(path); }));
    // Now the older answer arrives, after the newer one has been shown.
    server.releaseHeldReplies();
    ASSERT_TRUE(processEventsUntil([&] { return !model().refresh.isRefreshing(); }));
    drainEvents();
    EXPECT_TRUE(listsOrigin(path)) << "the older answer came last";
    // Four seeded entries and the new one, which also shows that it is not listed twice.
    EXPECT_EQ(page->list()->model()->rowCount(), 5);
}

// Resting on an entry's name or path shows it whole in a tip above its text,
// not under the pointer over the rows below.
TEST_F(RecycleBin, AnEntrysWholeNameAndPathOpenAboveTheirText)
{
    window.show();
    // The tip is compared in screen coordinates, so the window has to be in place first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *list = page->findChild<TrashList *>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return list->model()->rowCount() == 4; }));
    // Both parts are worked out from the first row with the same functions the list uses to decide
    // what lies under the pointer.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    const struct
    {
        const char *name;
        QRect part;
        QString text;
    } rows[] = {{"name", TrashRowDelegate::nameRect(row), model().data.at(0).filename()},
                {"path", TrashRowDelegate::pathRect(row), model().data.at(0).org_path()}};
    for (const auto &each : rows) {
        SCOPED_TRACE(each.name);
        QWidget *viewport = list->viewport();
        const QPoint rest = each.part.center();
        QTest::mouseMove(viewport, rest);
        // The help event is sent by hand, which saves waiting for the pointer to rest long enough.
        QHelpEvent help(QEvent::ToolTip, rest, viewport->mapToGlobal(rest));
        QApplication::sendEvent(viewport, &help);
        const QLabel *tip = shownToolTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->text(), each.text);
        // Screen y grows downwards, so the tip's lower edge may reach the top of the text but not
        // go below it.
        EXPECT_LE(tip->geometry().bottom(), viewport->mapToGlobal(each.part.topLeft()).y());
        // Moves near the viewport's corner, off the text, which also clears the tip before the
        // next case.
        QTest::mouseMove(viewport, QPoint(2, 2));
        EXPECT_EQ(shownToolTip(), nullptr) << "it goes when the pointer leaves the text";
    }
}

TEST_F(RecycleBin, ALongPressActsOnItsRowAloneAndLeavesTheTicks)
{
    window.show();
    drainEvents();
    model().setSelected(idOf(0), true);
    model().setSelected(idOf(1), true);
    // Kept now, because row 2 holds another entry after the delete.
    const qint64 pressed = idOf(2);
    TrashList *list = page->list();
    const QPoint at = list->visualRect(list->model()->index(2, 0)).center();
    // Makes sure the press lands on the intended row before anything is concluded from it.
    ASSERT_EQ(list->indexAt(at).row(), 2);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    // The list times a long press with the replaceable clock, so moving that clock on opens the
    // menu without a real wait.
    FileBrowserEnvironment::clock().advance(600ms);
    drainEvents();
    ASSERT_EQ(DialogHost::of(&window)->openCount(u"contextMenu"_s), 1);
    // The release that ends the long press falls on the middle of the row, and the two ticks must
    // come through it unchanged.
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(model().selection.value(), QSet<qint64>({idOf(0), idOf(1)}));

    pressMenuEntry(u"Delete"_s);
    // Waits for the request and for the shorter list, as the row may go at another moment than the
    // request is logged.
    confirmUntil([&] { return !removals().isEmpty() && model().data.size() == 3; });
    // Rows 0 and 1 are ticked all the while, yet the one request names the pressed entry alone.
    EXPECT_EQ(removals(), QList<QByteArray>{removalOf({pressed})});
    EXPECT_EQ(model().selection.value().size(), 2);
    EXPECT_FALSE(model().selection.value().contains(pressed));
}

TEST_F(RecycleBin, ARightClickMakesItsRowTheOnlyTickedOne)
{
    model().setSelected(idOf(0), true);
    model().setSelected(idOf(1), true);
    // Opens the menu directly, without a mouse event; the position is merely where it appears.
    // With this trigger the ticks on rows 0 and 1 give way to row 3.
    page->list()->openRowMenu(3, {10, 10}, TrashList::MenuTrigger::secondaryTap);
    EXPECT_EQ(model().selection.value(), QSet<qint64>({idOf(3)}));
}

TEST_F(RecycleBin, DeleteActsOnTheTickedEntriesShown)
{
    // A tick left from an entry that is gone from the list goes nowhere.
    model().setSelected(idOf(1), true);
    model().setSelected(idOf(3), true);
    // The selection holds ids, not rows, so it can keep one that no listed entry has.
    model().setSelected(987654, true);
    // Both ids are read before the delete moves the rows up.
    const qint64 second = idOf(1);
    const qint64 fourth = idOf(3);
    // The task is started and not awaited; confirmUntil pumps the events that carry it through its
    // dialog and its request.
    TrashActions::deleteSelection(&model());
    confirmUntil([&] { return !removals().isEmpty() && model().data.size() == 2; });
    // The selection is a set without order, so this also fixes that the second row's id is sent
    // ahead of the fourth's.
    EXPECT_EQ(removals(), QList<QByteArray>{removalOf({second, fourth})});
    EXPECT_EQ(env.takeToasts(), QStringList{u"Delete successful"_s});
}

TEST_F(RecycleBin, RestoreActsOnTheTickedEntriesShownAndPutsThemInTheChosenFolder)
{
    model().setSelected(987654, true);
    model().setSelected(idOf(0), true);
    // Read before the restore, after which row 0 is another entry.
    const QString name = model().data.at(0).filename();
    // The step returns false until the folder dialog is open, then chooses /Photos and returns
    // true.
    env.run(TrashActions::restoreSelection(&model()), [] {
        if (DialogHost::instance()->openCount(u"fileTreeDialog"_s) == 0)
            return false;
        DialogHost::instance()->dismiss(u"fileTreeDialog"_s, u"/Photos"_s);
        return true;
    });
    EXPECT_EQ(env.bodiesOf("recycle/restore"),
              QList<QByteArray>{(u"{\"dst_dir\":\"/Photos\",\"recycle_idL\":["_s + QString::number(idOf(0)) + u"]}"_s).toUtf8()});
    // The list may still be reading itself again when the restore task has ended, so three rows
    // and a finished refresh are awaited.
    processEventsUntil([&] { return model().data.size() == 3 && !model().isRefreshing; });
    // The entry came from /Documents; its name is now found under the chosen folder.
    EXPECT_TRUE(FileBrowserEnvironment::files().contains(u"/Photos/"_s + name));
    EXPECT_EQ(env.takeToasts(), QStringList{u"Recovery success"_s});
}

TEST_F(RecycleBin, ARestoreBackIntoItsOwnFolderFindsItThere)
{
    const qint64 id = idOf(0);
    // The full path the entry was deleted from, /Documents being its folder, which is chosen again
    // below.
    const QString origin = model().data.at(0).org_path();
    env.run(TrashActions::restoreRow(&model(), id), [] {
        if (DialogHost::instance()->openCount(u"fileTreeDialog"_s) == 0)
            return false;
        DialogHost::instance()->dismiss(u"fileTreeDialog"_s, u"/Documents"_s);
        return true;
    });
    // Comparing the bytes shows that the seeded file itself is back, not merely something under
    // its path.
    EXPECT_EQ(FileBrowserEnvironment::files().value(origin).content, "bin");
    // One event is announced, with nothing between "move" and the arrow and the chosen folder as
    // its target.
    EXPECT_EQ(env.takeEvents(), QStringList{u"move  > /Documents"_s});
}

// The row menu's Restore, as a user reaches it: a right click on the row.
TEST_F(RecycleBin, TheRowMenusRestoreTakesTheRowOutOfTheList)
{
    window.show();
    drainEvents();
    TrashList *list = page->list();
    const qint64 id = idOf(1);
    const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
    // Sent straight to the viewport, from where it reaches the list's contextMenuEvent; the
    // position is in viewport coordinates, as indexAt needs it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &click);
    ASSERT_EQ(DialogHost::of(&window)->openCount(u"contextMenu"_s), 1);
    pressMenuEntry(u"Restore"_s);
    // Restore asks for no confirmation: the folder dialog is the first thing to open.
    ASSERT_TRUE(processEventsUntil([] { return DialogHost::instance()->openCount(u"fileTreeDialog"_s) == 1; }));
    DialogHost::instance()->dismiss(u"fileTreeDialog"_s, u"/Photos"_s);
    ASSERT_TRUE(processEventsUntil([&] { return model().data.size() == 3 && !model().isRefreshing; }));
    drainEvents();
    for (const SdkRecycleAllItem &entry : model().data.items())
        EXPECT_NE(entry.recycle_id(), id);
    EXPECT_EQ(list->model()->rowCount(), 3);
    // The right click had ticked the row, so its tick has to leave together with it.
    EXPECT_TRUE(model().selection.value().isEmpty());
    // Counts dialogs of every name: neither the menu nor the folder dialog may stay open.
    EXPECT_EQ(DialogHost::of(&window)->openCount(), 0);
}

TEST_F(RecycleBin, EmptyingEmptiesAtOnceAndFetchesOnlyAfterTheDeviceAnswered)
{
    model().setSelected(idOf(0), true);
    bool asked = false;
    env.run(TrashActions::emptyTrash(&model()), [&] {
        if (DialogHost::instance()->openCount(u"normalDialog"_s) == 0)
            return false;
        DialogHost::instance()->dismiss(u"normalDialog"_s, true);
        // Lets the confirmed task run on until it has emptied the list, so the check that follows
        // sees that state.
        drainEvents();
        // The list and the ticks go before the device has answered.
        asked = model().data.isEmpty() && model().selection.value().isEmpty();
        return true;
    });
    EXPECT_TRUE(asked);
    QStringList calls;
    // Keeps the last two parts of a path, so /hollvue/recycle/clearAll becomes recycle/clearAll.
    for (const fixture::HttpRequest &request : FileBrowserEnvironment::device().server().log().entries())
        if (request.path.contains(u"/recycle/"))
            calls.append(request.path.section(u'/', -2));
    // The log was empty when the test began, so this is the whole exchange: one clearAll, then one
    // getAll. A fetch sent too early or twice would change the list.
    EXPECT_EQ(calls, QStringList({u"recycle/clearAll"_s, u"recycle/getAll"_s}));
    EXPECT_TRUE(FileBrowserEnvironment::content().recycleBin.isEmpty());
    EXPECT_TRUE(model().data.isEmpty());
}

// An empty bin keeps its list under the empty line: a pull over it and F5
// read the first page again.
TEST_F(RecycleBin, AnEmptyBinRefreshesOnPullAndF5)
{
    FileBrowserEnvironment::content().recycleBin.clear();
    window.show();
    // Counted from the requests logged, so the helper can compare the number before and after a
    // gesture.
    const auto requests = [this] { return env.bodiesOf("recycle/getAll").size(); };
    const auto settled = [this] { return !model().refresh.isRefreshing(); };
    // The model still has its four rows, since clearing the device's bin does not reach it; this
    // refresh makes the page empty.
    model().refresh.refresh();
    ASSERT_TRUE(processEventsUntil(settled));
    ASSERT_EQ(page->states()->state(), ListStates::State::empty);
    // The pointer finds the rows; the pull and F5 ask for one list each.
    EXPECT_EQ(pullAndPressF5(page->list(), requests, settled), (PullAndF5{true, 1, 1}));
    // Reading an empty bin again leads back to the empty state, not to an error or a loading one.
    EXPECT_EQ(page->states()->state(), ListStates::State::empty);
}

// An empty bin says so in one line, centred in a box of the list's width and
// 400 high at its top, with no picture.
TEST_F(RecycleBin, AnEmptyBinShowsItsLineAloneInA400HighBox)
{
    FileBrowserEnvironment::content().recycleBin.clear();
    window.show();
    model().refresh.refresh();
    ASSERT_TRUE(processEventsUntil([this] { return !model().refresh.isRefreshing(); }));
    ASSERT_EQ(page->states()->state(), ListStates::State::empty);
    drainEvents();
    QLabel *line = page->states()->emptyText();
    // Fatal on failure, because the lines below use the pointer.
    ASSERT_TRUE(line && line->isVisible());
    EXPECT_EQ(line->text(), nas_file_manager::i18n::t().mine().noDeletedContentAvailable());
    // The box around the line; a picture would be found inside it.
    QWidget *face = line->parentWidget();
    EXPECT_TRUE(face->findChildren<LoadAssetImage *>().isEmpty());
    const QWidget *list = page->list();
    // Line and list are both mapped to the page and subtracted, which works without one being
    // inside the other: a line at y 300 and a list at y 110 give 190.
    const QRect lineInList(line->mapTo(page, QPoint(0, 0)) - list->mapTo(page, QPoint(0, 0)), line->size());
    // Half of the 400 high box, with two pixels allowed for rounding.
    EXPECT_NEAR(lineInList.center().y(), 200, 2);
    EXPECT_NEAR(lineInList.center().x(), list->width() / 2, 2);
}

// With an entry ticked the three buttons and Refresh share the header row,
// however narrow the page: labels give way with "…" (whole in the tooltip),
// no button lies over another or leaves the row.
TEST_F(RecycleBin, TheActionButtonsShareANarrowRowWithoutOverlapping)
{
    // Ticked before the window shows, so the buttons are there from the first layout.
    model().setSelected(idOf(0), true);
    window.show();
    for (const int width : {1280, 840, 620}) {
        SCOPED_TRACE(width);
        window.resize(width, 720);
        // The page does not follow the window by itself, so it is resized along with it.
        page->resize(window.size());
        drainEvents();
        QList<QWidget *> row;
        for (const char *name : {"trashRestore", "trashDelete", "trashEmpty"})
            row.append(page->findChild<QWidget *>(QString::fromLatin1(name)));
        // Added last, since the loop expects the widgets in their order from left to right.
        row.append(page->findChild<RefreshButtonWidget *>());
        for (int i = 0; i < row.size(); ++i) {
            ASSERT_NE(row[i], nullptr);
            ASSERT_TRUE(row[i]->isVisible());
            // Mapped to the page, so that widgets with different parents can be compared.
            const QRect shown(row[i]->mapTo(page, QPoint(0, 0)), row[i]->size());
            EXPECT_LE(shown.right(), page->width()) << i;
            if (i > 0) {
                // Strictly right of the previous widget's end: after a button at x 100 that is 80
                // wide, the next may start at 181 but not at 180.
                EXPECT_GT(shown.left(), row[i - 1]->mapTo(page, QPoint(row[i - 1]->width(), 0)).x()) << i;
            }
        }
        const auto *remove = page->findChild<HoverFillButton *>(u"trashDelete"_s);
        // The text differs from the label once it has been cut; at widths where it fits there is
        // no tooltip to check.
        if (remove->text() != remove->label()) {
            EXPECT_EQ(remove->toolTip(), remove->label());
        }
    }
}

// One row of the table below. The name becomes part of the test's name, for which googletest
// allows letters, digits and underscores.
struct ShownCase
{
    const char *name;
    QString fileName;
    QString shownName;
    qint64 size;
    QString shownSize;
};

class TrashRowText : public ::testing::TestWithParam<ShownCase>
{
};

TEST_P(TrashRowText, CutsLongNamesAndShowsNoSizeAsADash)
{
    EXPECT_EQ(TrashRowDelegate::shownName(GetParam().fileName), GetParam().shownName);
    EXPECT_EQ(TrashRowDelegate::shownSize(GetParam().size), GetParam().shownSize);
}

// The two names lie on either side of the limit: 22 letters stay whole, and of 23 the first 22 are
// kept with three dots after them. A size of 0 shows as a dash, and 2048 bytes are 2048 / 1024 =
// 2.00 KB.
INSTANTIATE_TEST_SUITE_P(
    Table, TrashRowText,
    ::testing::Values(ShownCase{"TwentyTwo", u"abcdefghijklmnopqrstuv"_s, u"abcdefghijklmnopqrstuv"_s, 0, u"-"_s},
                      ShownCase{"TwentyThree", u"abcdefghijklmnopqrstuvw"_s, u"abcdefghijklmnopqrstuv..."_s, 2048,
                                u"2.00 KB"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// Names and paths take two lines broken between words; a word too long for
// the column is cut with "…", never broken.
TEST(TrashRowLines, BreakBetweenWordsAndCutWhatDoesNotFit)
{
    QFont font;
    font.setPixelSize(14);
    // Column widths and expected lines are measured with these same metrics, so the cases hold
    // whatever font the machine has.
    const QFontMetrics metrics(font);
    struct LinesCase
    {
        const char *name;
        QString text;
        int width;
        QStringList lines;
    };
    const QString word = u"abcdefghijklmnopqrstuvwxyz"_s;
    // The second column is as wide as "Annual Report", too narrow for the whole name, so the break
    // falls at the space and "Report.docx" stays in one piece. The third is as wide as ten of the
    // 26 letters: the word is cut on one line, and no second line follows.
    const LinesCase cases[] = {
        {"fits", u"Report.docx"_s, metrics.horizontalAdvance(u"Report.docx"_s), {u"Report.docx"_s}},
        {"two words", u"Annual Report.docx"_s, metrics.horizontalAdvance(u"Annual Report"_s),
         {u"Annual"_s, u"Report.docx"_s}},
        {"one long word", word, metrics.horizontalAdvance(word.left(10)),
         {metrics.elidedText(word, Qt::ElideRight, metrics.horizontalAdvance(word.left(10)))}},
    };
    for (const LinesCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = TrashRowDelegate::twoLines(c.text, metrics, c.width);
        EXPECT_EQ(lines, c.lines);
        // Whatever the split, no line may be wider than its column.
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), c.width);
    }
}

} // namespace
