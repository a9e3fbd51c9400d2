// The download centre's widgets along the main road: each table reads, polls
// and stops the poll when it goes; rows act on the device; the link dialog
// sends what was typed; the page follows its two buttons.
#include "download_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/tests/file_dialog_support.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_core/widget/field_error.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_i18n/locale_settings.h"
#include "nas_pc/pages/download/aria2/aria2_page.h"
#include "nas_pc/pages/download/aria2/aria2_table.h"
#include "nas_pc/pages/download/aria2/aria2_torrent_input_dialog.h"
#include "nas_pc/pages/download/download.h"
#include "nas_pc/pages/download/download_sdk.h"
#include "nas_pc/pages/download/download_side_tabs.h"
#include "nas_pc/pages/download/download_task_table.h"
#include "nas_pc/pages/download/m3u8/m3u8_list.h"
#include "nas_pc/pages/download/m3u8/m3u8_page.h"
#include "nas_pc/pages/file/local_pickers.h"
#include "nas_core/tests/tool_tip_support.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Builds a device task whose file path follows from its gid: "g1" gives /data/U1000/下载/g1.bin.
// Length and speed are the same for each seed, so tests tell tasks apart by gid and status alone.
fixture::Aria2Seed seedOf(const char *gid, const char *status)
{
    fixture::Aria2Seed seed;
    seed.gid = QString::fromLatin1(gid);
    seed.status = QString::fromLatin1(status);
    seed.files = {u"/data/U1000/下载/"_s + seed.gid + u".bin"_s};
    seed.totalLength = 4000;
    seed.speed = 100;
    return seed;
}

// Clicks the row's button `name` where it is painted, as a user does.
bool clickRowButton(TaskTable &table, int row, const QString &name)
{
    const TaskRow &task = table.model().row(row);
    QListView *view = table.view();
    const QRect rowRect = view->visualRect(view->model()->index(row, 0));
    // The buttons are laid out inside the last column. Both rectangles derive from visualRect(),
    // so they are in viewport coordinates, and the click below has to go to the viewport and not
    // to the view.
    const std::vector<QRect> buttons = table.buttonRects(task, table.columnRects(rowRect).back());
    // Rectangle i belongs to task.buttons[i]; the lookup by name relies on both lists having the
    // same order.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (task.buttons[i].name == name) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, buttons[i].center());
            return true;
        }
    }
    // No button of that name in the row. Callers assert the result, so a missing button fails the
    // test instead of passing as a click without effect.
    return false;
}

// Presses the OK of the open confirmation.
bool confirmDialog(QWidget &window)
{
    for (MyButton *button : window.findChildren<MyButton *>()) {
        // isVisible() holds only when the button and all its parents are shown, so the window must
        // have been shown before this is called. The OK is known by its translated text, hence in
        // the language set at that moment.
        if (button->text() == nas_file_manager::i18n::t().common().ok() && button->isVisible()) {
            button->click();
            // Leaves the loop at once: the click may close the dialog, and the remaining pointers
            // of the list may then be gone.
            return true;
        }
    }
    return false;
}

// The environment belongs to the fixture, so gtest builds a new one for each test and destroys it
// after the test's local widgets. Tables, pages and centres can therefore use its window and
// device until their own destructors have run.
class DownloadPages : public ::testing::Test
{
protected:
    // The table reads once, then starts the poll 2 s later.
    std::unique_ptr<Aria2Table> pollingTable(Aria2TableKind kind)
    {
        // The window is the parent, yet the unique_ptr owns the table. Deleting a child widget
        // takes it off its parent, so the window does not delete it a second time, and a test can
        // end the table whenever it wants with reset().
        auto table = std::make_unique<Aria2Table>(kind, &env.window());
        // The read has to be answered before the clock moves, because the 2 s run from the end of
        // that read. EXPECT is used here since gtest's ASSERT macros work only in functions that
        // return void.
        EXPECT_TRUE(processEventsUntil([&] { return !table->loading.value(); }));
        env.advance(2s);
        EXPECT_TRUE(DownloadSdk::isPolling());
        return table;
    }

    DownloadEnvironment env;
};

struct TableGoing
{
    Aria2TableKind kind;
    // What isPolling() must have turned to once the table is destroyed: true means the poll has
    // ended, false means it still runs.
    bool stopsThePoll;
    const char *name;
};

// WithParamInterface adds only GetParam(). TestWithParam would bring in a second ::testing::Test
// base beside the one that comes from DownloadPages.
class TablePoll : public DownloadPages, public ::testing::WithParamInterface<TableGoing>
{
};

// The downloading and waiting tables stop the shared poll when they go; the
// finished tasks' table leaves it to the page.
TEST_P(TablePoll, ATableThatGoesStopsThePollUnlessItListsFinishedTasks)
{
    // The task is active even for the completed table. This test looks at the poll alone, which
    // starts after the first read whatever rows that read gives.
    DownloadEnvironment::addTask(seedOf("g1", "active"));
    std::unique_ptr<Aria2Table> table = pollingTable(GetParam().kind);
    table.reset();
    EXPECT_EQ(DownloadSdk::isPolling(), !GetParam().stopsThePoll);
    // Counted after the table is gone, so only requests sent from here on can raise the number.
    const qsizetype reads = DownloadEnvironment::requestsTo("aria2/getList");
    // Far longer than the 3 s in which other tests see a poll bring new data, so a poll still
    // running would have sent a request. Draining the events lets such a request reach the device
    // before the count is compared.
    env.advance(9s);
    drainEvents();
    if (GetParam().stopsThePoll)
        EXPECT_EQ(DownloadEnvironment::requestsTo("aria2/getList"), reads);
    else
        EXPECT_TRUE(processEventsUntil([reads] { return DownloadEnvironment::requestsTo("aria2/getList") > reads; }));
}

// The last argument turns each row's name into the suffix of its test, such as "Downloading".
// gtest accepts only letters, digits and underscores there, and each name once.
INSTANTIATE_TEST_SUITE_P(Kinds, TablePoll,
                         ::testing::Values(TableGoing{Aria2TableKind::downloading, true, "Downloading"},
                                           TableGoing{Aria2TableKind::waiting, true, "Waiting"},
                                           TableGoing{Aria2TableKind::completed, false, "Completed"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Tab 2 lists the finished tasks, and that table leaves the poll running when it goes. If the poll
// has stopped after the page is destroyed, the page itself must have stopped it.
TEST_F(DownloadPages, ThePollEndsWithTheAria2PageWhicheverTableItShows)
{
    DownloadEnvironment::addTask(seedOf("g1", "complete"));
    auto page = std::make_unique<Aria2Page>(&env.window());
    page->showTab(2);
    ASSERT_TRUE(processEventsUntil([&] { return !page->table()->loading.value(); }));
    env.advance(2s);
    ASSERT_TRUE(DownloadSdk::isPolling());
    page.reset();
    EXPECT_FALSE(DownloadSdk::isPolling());
}

// Destroys the table in the gap between its first answer and the start of the poll. The 3 s that
// follow pass the 2 s mark, so a delayed start that outlived its table would show up as a running
// poll.
TEST_F(DownloadPages, ATableGoneBeforeItsPollStartsNeverStartsIt)
{
    auto table = std::make_unique<Aria2Table>(Aria2TableKind::downloading, &env.window());
    ASSERT_TRUE(processEventsUntil([&] { return !table->loading.value(); }));
    table.reset();
    env.advance(3s);
    EXPECT_FALSE(DownloadSdk::isPolling());
}

TEST_F(DownloadPages, ProgressMovesAndARowPausesItsTask)
{
    DownloadEnvironment::addTask(seedOf("g1", "active"));
    std::unique_ptr<Aria2Table> table = pollingTable(Aria2TableKind::downloading);
    TaskTableModel &rows = table->table()->model();
    ASSERT_EQ(rows.rowCount(), 1);
    // A copy, not a reference: the polls rewrite the row, and the old text is needed to see that
    // it changed.
    const QString before = rows.row(0).cells[1].text;
    env.advance(3s);
    // The row count is tested first, so that row(0) is not read while a refresh has left the model
    // without rows.
    ASSERT_TRUE(processEventsUntil([&] { return rows.rowCount() == 1 && rows.row(0).cells[1].text != before; }));

    ASSERT_TRUE(table->table()->press(0, u"pause"_s));
    // First the device must have the new status. Only then is the clock moved on, so that the next
    // poll can bring that status back into the row.
    ASSERT_TRUE(processEventsUntil(
        [] { return DownloadEnvironment::content().aria2Tasks.first().value("status", "") == "paused"; }));
    env.advance(3s);
    // The paused task stays in the downloading table but keeps a single button, so the button
    // count shows that the polled status has reached the row.
    ASSERT_TRUE(processEventsUntil([&] { return rows.rowCount() == 1 && rows.row(0).buttons.size() == 1; }));
    EXPECT_EQ(rows.row(0).buttons.front().name, u"delete"_s);
}

// The pointer resting in the empty room under the rows asks for a tool tip of no row.
TEST_F(DownloadPages, AToolTipUnderTheRowsShowsNothing)
{
    DownloadEnvironment::addTask(seedOf("g1", "active"));
    std::unique_ptr<Aria2Table> table = pollingTable(Aria2TableKind::downloading);
    table->resize(800, 400);
    table->show();
    drainEvents();
    QListView *view = table->table()->view();
    ASSERT_EQ(view->model()->rowCount(), 1);
    // Ten pixels under the only row. The table is 400 px high, which leaves empty room there, and
    // the assertion after this makes sure that no row lies at the point.
    const QPoint below(view->viewport()->width() / 2, view->visualRect(view->model()->index(0, 0)).bottom() + 10);
    ASSERT_FALSE(view->indexAt(below).isValid());
    QHelpEvent tip(QEvent::ToolTip, below, view->viewport()->mapToGlobal(below));
    QCoreApplication::sendEvent(view->viewport(), &tip);
    // A Qt event starts out accepted, so false here means that it was ignored on its way and no
    // tip was taken as shown.
    EXPECT_FALSE(tip.isAccepted());
}

// A row's name and buttons say what they hold in a tip above the cell or the
// button the pointer rests on, which closes when the pointer moves off it.
TEST_F(DownloadPages, ARowsTipsOpenAboveThePartThePointerRestsOn)
{
    DownloadEnvironment::addTask(seedOf("g1", "active"));
    std::unique_ptr<Aria2Table> table = pollingTable(Aria2TableKind::downloading);
    // The tips keep inside the window: one wider than the table leaves them centred.
    env.window().resize(1100, 500);
    table->resize(1000, 400);
    table->show();
    drainEvents();
    QListView *view = table->table()->view();
    ASSERT_EQ(view->model()->rowCount(), 1);
    const TaskRow &row = table->table()->model().row(0);
    const std::vector<QRect> cells = table->table()->columnRects(view->visualRect(view->model()->index(0, 0)));
    // Pairs each area with the text its tip must have: the name cell first, then the buttons in
    // their painted order. One loop can then check them all alike.
    std::vector<std::pair<QRect, QString>> parts{{cells.front(), row.cells.front().tooltip}};
    const std::vector<QRect> buttons = table->table()->buttonRects(row, cells.back());
    for (std::size_t i = 0; i < buttons.size(); ++i)
        parts.emplace_back(buttons[i], row.buttons[i].tooltip);
    // The name cell and at least two buttons. With fewer parts the loop below would pass while
    // testing hardly anything.
    ASSERT_GE(parts.size(), 3u);
    for (const auto &[part, text] : parts) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_FALSE(text.isEmpty());
        const QPoint inView = view->viewport()->mapTo(table.get(), part.center());
        // Asks the table which widget lies at that point, so the tip is requested from the widget
        // a real pointer would reach. Anything laid over the viewport would make the next
        // assertion fail.
        QWidget *under = table->childAt(inView);
        ASSERT_EQ(under, view->viewport());
        QHelpEvent rest(QEvent::ToolTip, part.center(), under->mapToGlobal(part.center()));
        QCoreApplication::sendEvent(under, &rest);
        QLabel *tip = shownToolTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->objectName(), u"aboveToolTip"_s);
        EXPECT_EQ(tip->text(), text);
        // The tip's geometry is compared in screen coordinates, so the part is moved there first.
        // The three checks then mean: the tip ends no lower than the part's top edge, and its
        // width spans the part's middle.
        const QRect partOnScreen(under->mapToGlobal(part.topLeft()), part.size());
        EXPECT_LE(tip->geometry().bottom(), partOnScreen.top());
        EXPECT_LE(tip->geometry().left(), partOnScreen.center().x());
        EXPECT_GE(tip->geometry().right(), partOnScreen.center().x());

        // Two pixels up and left of the corner is outside the part, though for a button it can
        // still be inside the row. The tip thus has to follow the part and not the whole row.
        const QPoint away = part.topLeft() - QPoint(2, 2);
        QMouseEvent move(QEvent::MouseMove, away, under->mapToGlobal(away), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(under, &move);
        EXPECT_EQ(shownToolTip(), nullptr);
    }
}

TEST_F(DownloadPages, DeletingARowAsksAndTakesTheTaskAway)
{
    DownloadEnvironment::addTask(seedOf("g1", "active"));
    std::unique_ptr<Aria2Table> table = pollingTable(Aria2TableKind::downloading);
    ASSERT_TRUE(table->table()->press(0, u"delete"_s));
    DialogHost &host = *DialogHost::of(&env.window());
    ASSERT_EQ(host.openCount(), 1);
    MyButton *ok = nullptr;
    for (MyButton *button : env.window().findChildren<MyButton *>()) {
        // The search runs to the end before anything is clicked, so the click cannot disturb the
        // list of buttons. Visibility is not asked for, unlike in confirmDialog().
        if (button->text() == nas_file_manager::i18n::t().common().ok())
            ok = button;
    }
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_EQ(host.openCount(), 0);
    // The row goes at once; the device drops the task.
    EXPECT_EQ(table->table()->model().rowCount(), 0);
    // For an active task the device keeps the entry and sets its status to "removed"; it does not
    // leave the list. The toast comes from the answer, so it is waited for and not expected right
    // after the click.
    ASSERT_TRUE(processEventsUntil(
        [] { return DownloadEnvironment::content().aria2Tasks.first().value("status", "") == "removed"; }));
    ASSERT_TRUE(processEventsUntil([&host] { return host.toasts().current().has_value(); }));
    EXPECT_EQ(env.takeToasts(), QStringList{nas_file_manager::i18n::t().lately().successfullyDeleted()});
}

TEST_F(DownloadPages, TheLinkDialogSendsTheTypedLink)
{
    Aria2Page page;
    page.toolButton(u"addLink"_s)->click();
    // The page has no parent here, yet its dialog opens in the host of the environment's window,
    // which is why it is looked up there.
    DialogHost &host = *DialogHost::of(&env.window());
    auto *dialog = qobject_cast<Aria2TorrentInputDialog *>(host.content(Aria2TorrentInputDialog::kTag));
    ASSERT_NE(dialog, nullptr);
    // A link the device refuses keeps the dialog and the text, with the reason under the field.
    dialog->field()->setPlainText(u"not a link"_s);
    dialog->confirmButton()->click();
    // isVisibleTo() asks whether the error would show if the dialog did, so the check does not
    // depend on the window being on screen.
    ASSERT_TRUE(processEventsUntil([dialog] { return dialog->error()->isVisibleTo(dialog); }));
    EXPECT_EQ(host.openCount(Aria2TorrentInputDialog::kTag), 1);
    EXPECT_EQ(dialog->field()->toPlainText(), u"not a link"_s);
    EXPECT_EQ(dialog->error()->text(), nas_file_manager::i18n::t().mine().addCorrectDownloadLink());
    // The refusal is told under the field only; a toast as well would say it twice.
    EXPECT_TRUE(env.takeToasts().isEmpty());

    dialog->field()->setPlainText(u"https://example.com/iso/system.iso"_s);
    // Checked before the second click: changing the text is enough to take the old error away.
    EXPECT_FALSE(dialog->error()->isVisibleTo(dialog));
    dialog->confirmButton()->click();
    ASSERT_TRUE(processEventsUntil([&host] { return host.openCount(Aria2TorrentInputDialog::kTag) == 0; }));
    // Exactly one task, so the refused text added none. From here on the dialog is closed and its
    // pointer is no longer used.
    ASSERT_EQ(DownloadEnvironment::content().aria2Tasks.size(), 1);
    EXPECT_EQ(DownloadEnvironment::content().aria2Tasks.first().value("source", ""), "https://example.com/iso/system.iso");
}

// Each button of the aria2 toolbar says what it does in a tip above it, on
// one line.
TEST_F(DownloadPages, TheToolbarsTipsOpenAboveTheirButtons)
{
    Aria2Page page;
    page.resize(1080, 720);
    page.show();
    drainEvents();
    for (const QString &name : {u"addLink"_s, u"addTorrent"_s, u"deleteCompleted"_s, u"pauseAll"_s, u"startAll"_s}) {
        SCOPED_TRACE(name.toStdString());
        QToolButton *button = page.toolButton(name);
        ASSERT_NE(button, nullptr);
        const QPoint inside(button->width() / 2, button->height() / 2);
        QHelpEvent rest(QEvent::ToolTip, inside, button->mapToGlobal(inside));
        // The event goes straight to the button, so the test needs neither a real pointer nor the
        // delay before a tip.
        QCoreApplication::sendEvent(button, &rest);
        QLabel *tip = shownToolTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->text(), button->toolTip());
        EXPECT_LE(tip->geometry().bottom(), button->mapToGlobal(QPoint(0, 0)).y());
        // With four times the text's width to fill, the label needs the height of a single line.
        // An equal height therefore shows that the tip did not wrap.
        EXPECT_EQ(tip->height(), tip->heightForWidth(QFontMetrics(tip->font()).horizontalAdvance(tip->text()) * 4));

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        // The tip must be gone before the next button is tried, or shownToolTip() could find this
        // one again.
        EXPECT_EQ(shownToolTip(), nullptr);
    }
}

// The torrent picker opens where the other pickers do: in the last pick's
// folder, not in the client's working folder.
TEST_F(DownloadPages, TheTorrentPickerOpensInTheLastPicksFolder)
{
    // The file holds a tiny bencoded torrent: a dictionary whose "info" has the nine-character
    // name linux.iso. The last check of the test expects that name as the source of the added
    // task.
    const PickerFolders folders(u"torrents"_s, u"linux.torrent"_s, "d4:infod4:name9:linux.isoee");
    ASSERT_TRUE(folders.written());
    std::optional<QString> folder;
    const std::function<void()> pickFolder = [&folder] {
        // The inner lambda is a coroutine and takes `folder` as a parameter instead of capturing
        // it. The lambda object dies at the end of this statement while the coroutine may still
        // wait for the picker, so a capture would dangle; the parameter refers to the test's own
        // variable, which lives on.
        [](std::optional<QString> &folder) -> QCoro::Task<> { folder = co_await LocalPickers::instance().folder(); }(folder);
    };
    // This first pick sets the folder that the torrent picker has to open in later.
    openAndPick(pickFolder, folders.picked);
    ASSERT_EQ(folder, folders.picked);

    Aria2Page page;
    QStringList filters;
    const QString opened =
        openAndPick([&page] { page.toolButton(u"addTorrent"_s)->click(); }, folders.file, &filters);
    EXPECT_EQ(opened, folders.picked);
    EXPECT_EQ(filters, QStringList{u"Torrent (*.torrent)"_s});
    ASSERT_TRUE(processEventsUntil([] { return DownloadEnvironment::content().aria2Tasks.size() == 1; }));
    EXPECT_EQ(DownloadEnvironment::content().aria2Tasks.first().value("source", ""), "linux.iso");
}

// The torrent picker names its filter in the interface's language.
TEST_F(DownloadPages, TheTorrentPickersFilterReadsInTheInterfacesLanguage)
{
    nas::i18n::LocaleSettings &language =
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager);
    Aria2Page page;
    // The page is built once, before the loop, and serves both languages. The filter's text must
    // therefore be looked up at each click, not kept from the construction of the page.
    for (const auto &[tag, filter] : {std::pair{u"zh_CN", u"种子文件 (*.torrent)"_s}, std::pair{u"en", u"Torrent (*.torrent)"_s}}) {
        language.setLocaleRaw(tag);
        QStringList filters;
        openAndPick([&page] { page.toolButton(u"addTorrent"_s)->click(); }, {}, &filters);
        EXPECT_EQ(filters, QStringList{filter});
    }
}

TEST_F(DownloadPages, TheCentreShowsTheM3u8PageFirstAndTheAria2PageByItsButton)
{
    DownloadEnvironment::content().m3u8Streams = {nlohmann::ordered_json{
        {"source", "https://v.example/a.m3u8"}, {"dest", "下载/a.mp4"}, {"status", "done"}, {"duration", 60},
        {"hadcount", 10}, {"totalcount", 10}, {"bitrate", {800000}}}};
    Download centre(&env.window());
    env.window().show();
    auto *m3u8 = qobject_cast<M3u8Page *>(centre.currentPage());
    ASSERT_NE(m3u8, nullptr);
    EXPECT_TRUE(env.sdk().m3u8Polling);
    ASSERT_TRUE(processEventsUntil([this] { return env.sdk().m3u8DoneList.size() == 1; }));
    // Tab 1 lists the finished captures. The test first waits for m3u8DoneList, so the answer has
    // already arrived when the rows are counted.
    m3u8->showTab(1);
    env.advance(1s);
    EXPECT_EQ(m3u8->list()->table()->model().rowCount(), 1);

    centre.btButton()->click();
    // Leaving the m3u8 page ends its reads. The m3u8 pointer is not used after this click, since
    // the centre now shows another page.
    EXPECT_FALSE(env.sdk().m3u8Polling);
    ASSERT_NE(qobject_cast<Aria2Page *>(centre.currentPage()), nullptr);
    env.window().hide();
    EXPECT_FALSE(DownloadSdk::isPolling());
}

// Hidden (a page over the main page, another section), the centre keeps its
// page on the tab the user chose and polls nothing, not even a poll that was
// about to start; shown again, that tab reads and polls again.
TEST_F(DownloadPages, AHiddenCentreKeepsItsTabAndPollsOnlyWhileShown)
{
    DownloadEnvironment::addTask(seedOf("g1", "complete"));
    Download centre(&env.window());
    env.window().show();
    centre.btButton()->click();
    auto *page = qobject_cast<Aria2Page *>(centre.currentPage());
    ASSERT_NE(page, nullptr);
    // Goes through the side tab's own entry, as a user does, so that the tab's selection and the
    // table change together.
    page->sideTabs()->entry(2)->click();
    ASSERT_TRUE(processEventsUntil([page] { return !page->table()->loading.value(); }));
    env.advance(2s);
    ASSERT_TRUE(DownloadSdk::isPolling());

    env.window().hide();
    // The same pointer, not just the same kind of page: hiding must not rebuild the page, or the
    // chosen tab would be lost.
    EXPECT_EQ(centre.currentPage(), page);
    EXPECT_FALSE(DownloadSdk::isPolling());
    const qsizetype reads = DownloadEnvironment::requestsTo("aria2/getList");
    env.advance(9s);
    drainEvents();
    EXPECT_EQ(DownloadEnvironment::requestsTo("aria2/getList"), reads);

    env.window().show();
    ASSERT_EQ(centre.currentPage(), page);
    EXPECT_EQ(page->sideTabs()->selectedTab.value(), 2);
    EXPECT_EQ(page->table()->kind(), Aria2TableKind::completed);
    // The clock is not moved here, so this request can only come from being shown again and not
    // from the 2 s delay.
    ASSERT_TRUE(processEventsUntil([reads] { return DownloadEnvironment::requestsTo("aria2/getList") > reads; }));
    // Hidden again before the poll starts: it does not start.
    env.window().hide();
    // A read already on its way still ends while the centre is hidden. Its answer is what would
    // set off the 2 s delay, so the test waits for it and then lets 3 s pass.
    ASSERT_TRUE(processEventsUntil([page] { return !page->table()->loading.value(); }));
    env.advance(3s);
    drainEvents();
    EXPECT_FALSE(DownloadSdk::isPolling());

    env.window().show();
    ASSERT_TRUE(processEventsUntil([page] { return !page->table()->loading.value(); }));
    env.advance(2s);
    EXPECT_TRUE(DownloadSdk::isPolling());
}

TEST_F(DownloadPages, TheM3u8ButtonOnItsOwnPageKeepsTheCapturesComingIn)
{
    // The status decides the list in which a capture arrives: "start" puts it among the active
    // ones, "done" among the finished.
    const auto capture = [](const char *source, const char *status) {
        return nlohmann::ordered_json{{"source", source}, {"dest", "下载/a.mp4"}, {"status", status}, {"duration", 60},
                                      {"hadcount", 1}, {"totalcount", 10}, {"bitrate", {800000}}};
    };
    DownloadEnvironment::content().m3u8Streams = {capture("https://v.example/a.m3u8", "start")};
    Download centre(&env.window());
    env.window().show();
    ASSERT_NE(qobject_cast<M3u8Page *>(centre.currentPage()), nullptr);
    ASSERT_TRUE(processEventsUntil([this] { return env.sdk().m3u8ActiveList.size() == 1; }));

    centre.m3u8Button()->click();
    // The page was already shown, so the click must leave its polling on. The capture added next
    // proves that reads really continue, which the flag alone would not.
    EXPECT_TRUE(env.sdk().m3u8Polling);
    DownloadEnvironment::content().m3u8Streams.push_back(capture("https://v.example/b.m3u8", "done"));
    // The page reads 2 s after each answer, so 3 s cover the next read.
    env.advance(3s);
    ASSERT_TRUE(processEventsUntil([this] { return env.sdk().m3u8DoneList.size() == 1; }));
    EXPECT_EQ(env.sdk().m3u8ActiveList.size(), 1);
}

// The × of a failed task, in either list of finished tasks, removes it.
TEST_F(DownloadPages, TheCrossOfAFailedRowRemovesItsTask)
{
    // A capture with the status "error" is delivered in the list of finished ones, so it is looked
    // for under tab 1 although only 3 of its 10 parts arrived.
    DownloadEnvironment::content().m3u8Streams = {nlohmann::ordered_json{
        {"source", "https://v.example/broken.m3u8"}, {"dest", "下载/broken.mp4"}, {"status", "error"}, {"duration", 60},
        {"hadcount", 3}, {"totalcount", 10}, {"bitrate", {800000}}}};
    DownloadEnvironment::addTask(seedOf("g9", "error"));
    Download centre(&env.window());
    env.window().resize(1280, 800);
    env.window().show();
    auto *m3u8 = qobject_cast<M3u8Page *>(centre.currentPage());
    ASSERT_NE(m3u8, nullptr);
    ASSERT_TRUE(processEventsUntil([this] { return env.sdk().m3u8DoneList.size() == 1; }));
    m3u8->showTab(1);
    env.advance(1s);
    drainEvents();
    ASSERT_TRUE(clickRowButton(*m3u8->list()->table(), 0, u"remove"_s));
    ASSERT_TRUE(confirmDialog(env.window()));
    ASSERT_TRUE(processEventsUntil([] { return DownloadEnvironment::content().m3u8Streams.isEmpty(); }));
    // The m3u8 row is waited for across the next read, which needs the clock to move. The aria2
    // row further down goes without any such step.
    env.advance(3s);
    EXPECT_TRUE(processEventsUntil([m3u8] { return m3u8->list()->table()->model().rowCount() == 0; }));

    centre.btButton()->click();
    auto *aria2 = qobject_cast<Aria2Page *>(centre.currentPage());
    ASSERT_NE(aria2, nullptr);
    aria2->showTab(2);
    ASSERT_TRUE(processEventsUntil([aria2] { return aria2->table()->table()->model().rowCount() == 1; }));
    drainEvents();
    // The button is called "delete" in this table and "remove" in the m3u8 list. For this failed
    // task the device drops the entry altogether, whereas a deleted active task stays with the
    // status "removed".
    ASSERT_TRUE(clickRowButton(*aria2->table()->table(), 0, u"delete"_s));
    ASSERT_TRUE(confirmDialog(env.window()));
    EXPECT_TRUE(processEventsUntil([aria2] { return aria2->table()->table()->model().rowCount() == 0; }));
    EXPECT_TRUE(processEventsUntil([] { return DownloadEnvironment::content().aria2Tasks.isEmpty(); }));
}

// In the smallest window (1080 × 720) the section is 840 px wide, the side
// menu taking the rest: each header button shows its whole text, inside the
// visible header, in either language.
TEST_F(DownloadPages, TheHeaderButtonsShowTheirWholeTextInTheSmallestWindow)
{
    nas::i18n::LocaleSettings &locale
        = nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager);
    // The locale settings are shared by the whole process, so the language found here is put back
    // at the end for the tests that follow. The checks between use EXPECT, which does not leave
    // the function, so the restoring lines are reached.
    const nas::i18n::AppLocale before = locale.currentLocale();
    // The shared entries of the application's header, at their size.
    Locator::instance().put(std::make_unique<HeaderServices>(HeaderServices{
        .nasModel = [] { return u"QuelbarVexor"_s; },
        .downloadEntry = [] { return new QPushButton(nas_file_manager::i18n::t().mine().appDownload()); },
    }));
    for (const QString &language : {u"en"_s, u"zh_CN"_s}) {
        SCOPED_TRACE(language.toStdString());
        // Set before the centre is built, so that its buttons get their text and width in this
        // language from the start.
        locale.setLocaleRaw(language);
        Download centre(&env.window());
        centre.resize(840, 720);
        env.window().show();
        drainEvents();
        for (MyButton *button : {centre.m3u8Button(), centre.btButton()}) {
            SCOPED_TRACE(button->text().toStdString());
            // A widget never shown or polished may still have its default font and padding.
            // Polishing applies the style first, so that the measures below are those used for
            // painting.
            button->ensurePolished();
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            // The style tells how much of the button is left for content once frame and padding
            // are taken off. The text is compared with that room and not with the full width of
            // the button.
            const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), room.width());
            // Wholly shown: inside every widget that holds it.
            for (QWidget *holder = button->parentWidget(); holder != &centre; holder = holder->parentWidget()) {
                // The button's rectangle in the holder's coordinates. Going through each parent up
                // to the centre also finds a button that fits its direct parent but is cut off by
                // a holder further up.
                const QRect shown(button->mapTo(holder, QPoint(0, 0)), button->size());
                EXPECT_TRUE(holder->rect().contains(shown)) << holder->metaObject()->className();
            }
        }
    }
    locale.setLocale(before);
    Locator::instance().remove<HeaderServices>();
}

TEST_F(DownloadPages, EachSideTabCountsTheRowsItLists)
{
    for (const auto &[gid, status] : {std::pair{"g1", "active"}, {"g2", "active"}, {"g3", "paused"}, {"g4", "waiting"},
                                      {"g5", "complete"}})
        DownloadEnvironment::addTask(seedOf(gid, status));
    Aria2Page page(&env.window());
    // A task can be listed under more than one tab: the five tasks give 4 + 2 + 1 = 7 rows.
    const std::array<int, 3> rowsOfTab{4, 2, 1};
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        page.showTab(tab);
        ASSERT_TRUE(processEventsUntil([&page] { return !page.table()->loading.value(); }));
        const int listed = page.table()->table()->model().rowCount();
        EXPECT_EQ(listed, rowsOfTab[std::size_t(tab)]);
        // The count stands in full-width brackets at the end of the name, so the first tab has to
        // end with （4）. It is compared with the rows really listed, which ties the label to the
        // table.
        EXPECT_TRUE(page.sideTabs()->entry(tab)->accessibleName().endsWith(u"（%1）"_s.arg(listed)));
        // Sizes wrap after "/" only, never inside a figure.
        EXPECT_FALSE(page.table()->table()->model().row(0).cells[1].text.contains(u' '));
    }
}

} // namespace
