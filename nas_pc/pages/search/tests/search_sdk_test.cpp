// The search controller and page against the fake device: paging by 50,
// reloads that replace the hits, the device's live index, the chat robot's
// folders and the file events that search again.
#include "file_test_support.h"
#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/search/search_child_page.h"
#include "nas_pc/pages/search/search_page.h"
#include "nas_pc/pages/search/search_result_view.h"
#include "nas_pc/pages/search/search_sdk.h"
#include "nas_sdk/api/nas_call.h"
#include "nas_sdk/struct/strategy_model.h"
#include "nas_sdk/struct/total_list.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Common fixture: GoogleTest builds a fresh object for each test, so every test starts with its
// own environment and a controller that has no strategy model.
class SearchControllerTest : public ::testing::Test
{
protected:
    // `count` files "/Found/hit000.txt"….
    static void seedHits(int count)
    {
        // The number is padded to three digits so that name order equals number order: seedHits(3)
        // makes hit000.txt, hit001.txt and hit002.txt. The folder's own name does not contain
        // "hit", so a search for that word counts the files alone.
        FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Found"_s);
        for (int i = 0; i < count; ++i)
            FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Found/hit%1.txt"_s.arg(i, 3, 10, QChar(u'0')), "x");
    }

    // Keeps the order of the results, so comparing with a QStringList checks the order as well as
    // the content.
    static QStringList names(const SearchSdk &search)
    {
        QStringList list;
        for (const SdkFileItem &item : search.results.items())
            list.append(item.fileName());
        return list;
    }

    // Counts the searches logged so far, not since the last call: a test takes the number before
    // an action and compares the difference.
    qsizetype searchRequests() const
    {
        return FileBrowserEnvironment::device().server().log().withPath(u"/hollvue/es/file"_s).size();
    }

    // Declared before the controller, so it is built first and destroyed last; the controller
    // never exists without its environment.
    FileBrowserEnvironment env;
    SearchSdk search{nullptr};
};

// One row of the paging test. `hits` is both the number of files seeded and the number expected
// after two pages, so it has to lie between 50 and 100.
struct PagingCase
{
    const char *name;
    int hits;
    RefreshController::LoadState afterSecondPage;
};

class SearchPaging : public SearchControllerTest, public ::testing::WithParamInterface<PagingCase>
{
};

// With 100 hits the second page brings 50 and more may follow, so the state is `done`; with 99 it
// brings 49 and the state is `noMore`. Pages count from 0, which is why `page` is 1 after the
// second.
TEST_P(SearchPaging, AFullPageKeepsLoadMoreAShortOneEndsIt)
{
    seedHits(GetParam().hits);
    env.run(search.loadData(0, u"hit"_s));
    EXPECT_EQ(search.results.size(), 50);
    env.run(search.loadMore());
    EXPECT_EQ(search.results.size(), GetParam().hits);
    EXPECT_EQ(search.page, 1);
    EXPECT_EQ(search.refresh.loadState(), GetParam().afterSecondPage);
}

// The case names tell the size of the second page, not the total. GoogleTest appends them to the
// test name, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Pages, SearchPaging,
                         ::testing::Values(PagingCase{"fifty", 100, RefreshController::LoadState::done},
                                           PagingCase{"fortyNine", 99, RefreshController::LoadState::noMore}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SearchControllerTest, AReloadAfterPagingReplacesTheHitsWithoutDuplicates)
{
    seedHits(120);
    env.run(search.loadData(0, u"hit"_s));
    env.run(search.loadMore());
    ASSERT_EQ(search.results.size(), 100);
    // Taking the first file away moves all later hits up by one: of the 119 left, the two reloaded
    // pages should show hit001 to hit100.
    FileBrowserEnvironment::content().take(u"U1000"_s, u"/Found/hit000.txt"_s);

    env.run(search.reloadAll());

    // The size alone would miss a repeated hit that hides a lost one, so the names are also
    // counted as a set. The first name shows that page 0 was fetched again, and `page` shows that
    // the reload kept the depth reached.
    const QStringList shown = names(search);
    EXPECT_EQ(shown.size(), 100);
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 100);
    EXPECT_EQ(shown.first(), u"hit001.txt"_s);
    EXPECT_EQ(search.page, 1);
}

TEST_F(SearchControllerTest, FindsWhatWasMadeRenamedOrDeletedAfterTheFirstSearch)
{
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Docs/Annual Report.pdf"_s, "pdf");
    env.run(search.loadData(0, u"report"_s));
    ASSERT_EQ(names(search), QStringList{u"Annual Report.pdf"_s});

    // One file appears and one goes between the searches, so a result kept from the first search
    // would show up. The changed case of the keyword checks that matching ignores it.
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Docs/report-2025.txt"_s, "txt");
    FileBrowserEnvironment::content().take(u"U1000"_s, u"/Docs/Annual Report.pdf"_s);
    env.run(search.loadData(0, u"REPORT"_s));
    EXPECT_EQ(names(search), QStringList{u"report-2025.txt"_s});
}

TEST_F(SearchControllerTest, TheDeviceIndexFiltersByKind)
{
    seedHits(3);
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Found/hit.jpg"_s, "jpg");
    // Asks the device directly, without the controller, so the counts are those of the index
    // itself. Three text files and one picture give 4 for ALL, 1 for PIC and 3 for OTHER; the
    // folder searched is not a hit, hence 0 for DIR.
    const auto found = [&](const char *kind) {
        const QueryList query{{u"page"_s, u"0"_s}, {u"size"_s, u"50"_s}, {u"dir"_s, u"/Found"_s},
                              {u"ftype"_s, QString::fromLatin1(kind)}, {u"q"_s, u"hit"_s}};
        const auto reply = env.run(nasCall<SdkTotalList<SdkSearchFileItem>>(NasRequest::get(u"/es/file"_s, query)));
        return reply.data().list().size();
    };
    EXPECT_EQ(found("ALL"), 4);
    EXPECT_EQ(found("PIC"), 1);
    EXPECT_EQ(found("DIR"), 0);
    EXPECT_EQ(found("OTHER"), 3);
    // A further page asked as the first page leaves the hits as they are.
    env.run(search.loadData(0, u"hit"_s));
    env.run(search.loadData(1, u"hit"_s));
    EXPECT_EQ(search.results.size(), 4);
}

TEST_F(SearchControllerTest, ChatRobotFoldersShowOnlyForChina)
{
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/DOVeri"_s);
    // A plain file whose name begins like the folder's: it must stay in both lists, which shows
    // that the filter does not go by the start of the name alone.
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/DOVeri notes.txt"_s, "x");
    env.run(search.loadData(0, u"DOVeri"_s));
    EXPECT_EQ(names(search), QStringList{u"DOVeri notes.txt"_s});

    // The controller gets a pointer to this model, so the model is declared first and outlives it.
    StrategyModel china;
    china.country = u"ZH"_s;
    SearchSdk chinese(&china);
    env.run(chinese.loadData(0, u"DOVeri"_s));
    EXPECT_EQ(names(chinese), (QStringList{u"DOVeri"_s, u"DOVeri notes.txt"_s}));
}

TEST_F(SearchControllerTest, SelectAllLeavesSystemFoldersOutAndShowsTheMixedState)
{
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/a-hit.txt"_s, "x");
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/b-hit.txt"_s, "x");
    // The rows are put in by hand, so no search runs here. One of the three is a system folder,
    // which leaves two that can be selected.
    search.results.assign({SdkFileItem(nlohmann::ordered_json{{"absolute_path", "/下载"}, {"is_sys_dir", true}}),
                           SdkFileItem(nlohmann::ordered_json{{"absolute_path", "/a"}}),
                           SdkFileItem(nlohmann::ordered_json{{"absolute_path", "/b"}})});
    search.toggleSelectAll();
    EXPECT_EQ(search.selection.value(), (QStringList{u"/a"_s, u"/b"_s}));
    // Two of three rows are selected, so the state is mixed even though nothing more can be added.
    // A toggle from this state clears the selection instead of trying to complete it.
    EXPECT_EQ(search.selectAllState(), Qt::PartiallyChecked);
    search.toggleSelectAll();
    EXPECT_EQ(search.selectAllState(), Qt::Unchecked);
}

class SearchPageTest : public SearchControllerTest
{
protected:
    // The Locator outlives a single test, so the page's controller is taken out of it before the
    // next test builds a page. This runs after the test's local page is gone but before the base
    // fixture destroys the environment.
    ~SearchPageTest() override { Locator::instance().remove<SearchSdk>(); }
};

TEST_F(SearchPageTest, FileEventsSearchAgainAndShowNewHits)
{
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/plan.txt"_s, "x");
    SearchPage page;
    SearchSdk &shown = page.search();
    env.run(shown.loadData(0, u"plan"_s));
    ASSERT_EQ(names(shown), QStringList{u"plan.txt"_s});

    // Pairs an event with a file that is put on the device just before it. None of the events
    // names that file, so its row can come only from a new search.
    struct EventCase
    {
        std::function<void()> fire;
        const char *file;
    };
    const std::vector<EventCase> events{
        {[] { NasEventBus::fire(FolderCreateEvent()); }, "/plan-b"},
        {[] { NasEventBus::fire(FileCopyEvent(u"/"_s)); }, "/plan-c.txt"},
        {[] { NasEventBus::fire(FileMoveEvent({u"/x"_s}, u"/"_s)); }, "/plan-d.txt"},
        {[] { NasEventBus::fire(FileRemoveEvent({u"/x"_s})); }, "/plan-e.txt"},
    };
    for (const EventCase &event : events) {
        FileBrowserEnvironment::content().addFile(u"U1000"_s, QString::fromLatin1(event.file), "x");
        // Both counts are read before the event fires. Afterwards there must be exactly one more
        // row and one more request, so an event that searched twice would fail.
        const qsizetype before = searchRequests();
        const int rows = shown.results.size();
        event.fire();
        EXPECT_TRUE(processEventsUntil([&] { return shown.results.size() == rows + 1; })) << event.file;
        EXPECT_EQ(searchRequests(), before + 1) << event.file;
    }
    // A rename is not heard.
    const qsizetype before = searchRequests();
    NasEventBus::fire(FileRenameEvent({u"/plan.txt"_s}, u"x.txt"_s));
    // Lets pending events run first; otherwise a search that was merely queued would go unnoticed.
    drainEvents();
    EXPECT_EQ(searchRequests(), before);
}

// The page opens with the keys in its search box, as the router shows it:
// built first, then put in the window's stack.
TEST_F(SearchPageTest, TheSearchBoxHasTheFocusWhenThePageShows)
{
    QStackedWidget window;
    window.addWidget(new QLabel(u"files"_s));
    window.show();
    window.activateWindow();
    // A widget gets the keyboard focus only in an active window, so the test stops here if the
    // window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *page = new SearchPage;
    window.addWidget(page);
    window.setCurrentWidget(page);
    auto *box = page->findChild<QLineEdit *>(u"searchBox"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(processEventsUntil([box] { return box->hasFocus(); }));
}

TEST_F(SearchPageTest, TheEmptyLineSaysWhetherAnythingWasSearched)
{
    SearchPage page;
    EXPECT_EQ(page.results()->emptyLine()->text(), u"No search results yet~"_s);
    page.search().submit(u"nothing-like-this"_s);
    // The search answers later, so the test waits until the view has switched to the empty line's
    // parent before it reads the text.
    EXPECT_TRUE(processEventsUntil([&] { return page.results()->shown() == page.results()->emptyLine()->parentWidget(); }));
    EXPECT_EQ(page.results()->emptyLine()->text(), u"No results found~"_s);
}

// In a window of 1165 px or less the toolbar keeps Download and gathers the
// rest under More, a 37-px button whose arrow box is 20 x 10.
TEST_F(SearchPageTest, TheToolbarsMoreButtonHasItsOwnSize)
{
    SearchPage page;
    page.resize(1100, 800);
    page.show();
    page.search().results.assign({SdkFileItem(nlohmann::ordered_json{{"absolute_path", "/a.txt"}, {"is_file", true}})});
    // The toolbar needs a selected file to show. The row is assigned by hand, and the drained
    // events let the layout settle before anything is measured.
    page.search().selectOnly(u"/a.txt"_s);
    drainEvents();
    auto *more = page.findChild<QPushButton *>(u"searchMore"_s);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->height(), 37);
    auto *arrow = more->findChild<QWidget *>(u"moreArrow"_s);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->size(), QSize(20, 10));
    auto *label = more->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), u"More"_s);
    // A label narrower than its size hint would cut the word off.
    EXPECT_GE(label->width(), label->sizeHint().width());
}

// A folder opened from the hits forgets the search: the box empties with the
// keyword and the hits, so that what the page says matches what it shows.
TEST_F(SearchPageTest, OpeningAFolderClearsTheBoxWithTheHits)
{
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Itinerary"_s);
    SearchPage page;
    page.resize(1280, 800);
    page.show();
    QTest::keyClicks(page.searchBox(), u"Itinerary"_s);
    QTest::keyClick(page.searchBox(), Qt::Key_Return);
    SearchResultView *view = page.results()->view();
    // Waits for the view's model, not just the controller's results, because the click below needs
    // a row to land on.
    ASSERT_TRUE(processEventsUntil([&] { return view->model()->rowCount() == 1; }));
    ASSERT_TRUE(page.clearButton()->isVisibleTo(&page));

    // visualRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    drainEvents();
    EXPECT_EQ(page.searchBox()->text(), QString());
    // isVisibleTo() asks whether the button would show along with the page, whatever the state of
    // the window on the screen.
    EXPECT_FALSE(page.clearButton()->isVisibleTo(&page));
    EXPECT_TRUE(page.search().results.isEmpty());
    EXPECT_EQ(page.results()->emptyLine()->text(), u"No search results yet~"_s);
}

} // namespace
