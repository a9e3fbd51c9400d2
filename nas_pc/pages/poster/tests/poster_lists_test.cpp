// The poster wall's tag and all-films lists against the fake device: the
// two ways of reaching the end of the grid load the next page once, each
// filter-panel choice asks for its selection and shows what came, the
// panels' keys move, choose and close, each home row's full list asks for
// its films, and the related films' "All" opens their list. The film cards'
// captions and episode counts.
#include "poster_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/navigator.h"
#include "nas_core/router/route_table.h"
#include "nas_pc/pages/poster/all_film_item_widget.h"
#include "nas_pc/pages/poster/all_list_page.h"
#include "nas_pc/pages/poster/film_detail_page.h"
#include "nas_pc/pages/poster/film_list_rules.h"
#include "nas_pc/pages/poster/film_row.h"
#include "nas_pc/pages/poster/filter_panels.h"
#include "nas_pc/pages/poster/poster_film_events.h"
#include "nas_pc/pages/poster/tag_item_widget.h"
#include "nas_pc/pages/poster/tags_list_page.h"

#include <QEnterEvent>
#include <QImage>
#include <QSet>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

Json bodyJson(const QByteArray &body)
{
    return Json::parse(body.toStdString());
}

// The same fields and values, in any order.
nlohmann::json unordered(const Json &json)
{
    // Writes the value out and reads it into the library's default type, which sorts its keys. Two
    // requests with the same fields then compare equal in whatever order they were written.
    return nlohmann::json::parse(json.dump());
}

class PosterLists : public PosterPageTest
{
protected:
    PosterLists() : PosterPageTest(fixture::FilmLibrary::generated(150, 12, 5)) {}
    // The dialog host hangs on the fixture's window, so it goes first, while the base class still
    // holds that window.
    ~PosterLists() override { host.reset(); }

    // The requests stand in the order sent, so last() is the newest and the page numbers can be
    // read off as a sequence.
    QList<QByteArray> listBodies() const { return env.bodiesOf("moviewall/getFilmList"); }
    // What the fake device answers to `query`.
    static Json deviceAnswer(const Json &query)
    {
        // Asks the library directly, without a request over the network, so working out an
        // expected answer adds nothing to listBodies().
        return FileBrowserEnvironment::content().filmLibrary.filmList(query, FileBrowserEnvironment::content().favoriteFilms);
    }

    std::unique_ptr<DialogHost> host = std::make_unique<DialogHost>(&window);
};

} // namespace

TEST_F(PosterLists, ThePullAndTheScrollListenerAtTheEndLoadTheNextPageOnce)
{
    auto *page = show(new TagsListPage(QVariantMap{{u"tagType"_s, 0}, {u"focusIndex"_s, -1}}));
    processEventsUntil([&] { return page->pager().films.size() == 48 && !page->pager().isLoading(); });
    ASSERT_EQ(page->grid()->cardCount(), 48);
    const qint64 total = deviceAnswer({{"page", 0}, {"size", 48}, {"status", 2}})["tcount"].get<qint64>();
    // More than 96 films means that there is a third page of 48, which the last part of the test
    // needs.
    ASSERT_GT(total, 96);
    EXPECT_EQ(page->counterText(), u"0/"_s + QString::number(total));

    // The scroll listener fires near the end, then the pull past the end comes while that page loads.
    QScrollBar *bar = page->grid()->scrollArea()->verticalScrollBar();
    // Five pixels short of the end is enough for the scroll listener. The load has to have started
    // when setValue() returns, or the pull below would not meet a page under way.
    bar->setValue(bar->maximum() - 5);
    ASSERT_TRUE(page->pager().isLoading());
    QWidget *viewport = page->grid()->scrollArea()->viewport();
    bar->setValue(bar->maximum());
    // Three wheel notches downwards, 120 units each, while the bar is already at its end. They
    // stand for a pull past the end and must not start a second load.
    for (int notch = 0; notch < 3; ++notch) {
        QWheelEvent pull(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &pull);
    }
    processEventsUntil([&] { return !page->pager().isLoading(); });
    // The condition is never true, so this simply lets 200 ms of events pass, in which a wrongly
    // queued second load would show up.
    processEventsUntil([] { return false; }, 200ms);

    // One further page makes 48 + 48 = 96; a page loaded twice or one too many would give 144.
    ASSERT_EQ(page->pager().films.size(), 96);
    EXPECT_EQ(page->grid()->cardCount(), 96);
    QList<qint64> pages;
    for (const QByteArray &body : listBodies())
        pages.append(bodyJson(body)["page"].get<qint64>());
    // Checks the requests as well as the films: page 1 may be asked for only once, even if a
    // double answer were dropped later.
    EXPECT_EQ(pages, (QList<qint64>{0, 1}));
    // A set keeps one of each id, so 96 entries mean that no film was appended twice.
    QSet<qint64> ids;
    for (const SdkFilmsDetailList &film : page->pager().films.items())
        ids.insert(film.file_id());
    EXPECT_EQ(ids.size(), 96);

    // Loaded, the next pull asks the page after.
    for (int notch = 0; notch < 3; ++notch) {
        QWheelEvent pull(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        // The new cards lengthen the grid, so the bar is moved to its end again before each notch;
        // otherwise the wheel might just scroll.
        bar->setValue(bar->maximum());
        QApplication::sendEvent(viewport, &pull);
    }
    processEventsUntil([&] { return page->pager().films.size() > 96; });
    EXPECT_EQ(bodyJson(listBodies().last())["page"].get<qint64>(), 2);
}

// One choice in a filter panel, with the request, title and marks expected from it. `tag` takes
// precedence over `code` when it isn't empty.
struct PanelCase
{
    const char *name;
    // 0 opens the content type panel, 1 the image quality panel.
    int pageType;
    // A fixed entry's focus code, or the tag's name when not empty.
    int code;
    const char *tag;
    Json request; // what the device is asked, besides page and size
    const char *title;
    bool marked; // some card of the first page carries a quality mark
};

class PosterFilterPanels : public PosterLists, public ::testing::WithParamInterface<PanelCase>
{
};

TEST_P(PosterFilterPanels, AChoiceAsksItsSelectionAndTheListPagesOnFromIt)
{
    const PanelCase &c = GetParam();
    env.run(sdk->getContentTagList());
    // Adds a genre with no films before the panel is opened, so that a choice with an empty answer
    // can be tested as well.
    sdk->contentTagList.append(SdkContentTagListData(Json{{"name", "Nothing Here"}, {"type", 1}, {"count", 0}}));
    // The quality list opens on HDR, so choosing 4K really changes the selection.
    const QVariantMap opening = c.pageType == 0 ? QVariantMap{{u"tagType"_s, 0}, {u"focusIndex"_s, -1}}
                                                : QVariantMap{{u"pageType"_s, 1}, {u"focusIndex"_s, 0}, {u"tagName"_s, u"HDR"_s}};
    auto *page = show(new TagsListPage(opening));
    // The first page has to be in before the choice; a late answer to it could otherwise be taken
    // for the answer to the choice.
    processEventsUntil([&] { return !page->pager().films.isEmpty() && !page->pager().isLoading(); });

    page->openFilter();
    drainEvents();
    const QString panelTag = c.pageType == 0 ? DialogTagListWidget::kTag : DialogImageQualityWidget::kTag;
    QWidget *panel = host->content(panelTag);
    ASSERT_NE(panel, nullptr);
    // Brings the entries of either panel into one list, so that the search below works the same
    // for both.
    std::vector<FilterEntry *> entries;
    if (auto *tags = qobject_cast<DialogTagListWidget *>(panel)) {
        entries.assign(tags->fixedEntries().begin(), tags->fixedEntries().end());
        entries.insert(entries.end(), tags->tags().begin(), tags->tags().end());
    } else {
        auto *qualities = qobject_cast<DialogImageQualityWidget *>(panel);
        entries.assign(qualities->tags().begin(), qualities->tags().end());
    }
    const auto chosen = std::find_if(entries.begin(), entries.end(), [&c](FilterEntry *entry) {
        // A non-empty tag is looked up by its text, otherwise the entry is found by its focus
        // code.
        return *c.tag ? entry->text() == QString::fromUtf8(c.tag) : entry->property("focusCode") == c.code;
    });
    ASSERT_NE(chosen, entries.end());
    int handedOver = 0;
    // Serves as the context of the connection. It is declared after handedOver and so destroyed
    // before it, which ends the connection while the counter still exists.
    const QObject watching;
    QObject::connect(&page->pager().films, &ObservableListSignals::reset, &watching, [&handedOver] { ++handedOver; });
    emit (*chosen)->clicked();
    // Waits for both the new films and the closed panel, as nothing here fixes which comes first.
    processEventsUntil([&] { return handedOver > 0 && host->openCount(panelTag) == 0; });

    Json expected = c.request;
    // A new selection starts again at page 0, whatever page the old one had reached.
    expected["page"] = 0;
    expected["size"] = 48;
    EXPECT_EQ(unordered(bodyJson(listBodies().last())), unordered(expected));
    EXPECT_EQ(page->title.value(), QString::fromUtf8(c.title));
    EXPECT_EQ(page->position.value(), 0);
    // The device's own answer to the expected request is the measure for total, films and their
    // order, so nothing depends on the numbers of the generated library.
    const Json answer = deviceAnswer(expected);
    EXPECT_EQ(page->pager().total.value(), answer["tcount"].get<qint64>());
    const auto &films = page->pager().films.items();
    // Has to hold before the loop, which indexes both lists. For the genre without films both are
    // empty and the loop does nothing.
    ASSERT_EQ(films.size(), answer["files"].size());
    for (std::size_t i = 0; i < films.size(); ++i)
        EXPECT_EQ(films[i].file_id(), answer["files"][i]["file_id"].get<qint64>());
    const bool anyMark = std::any_of(films.begin(), films.end(), [](const auto &film) { return !film.ultraTag().isEmpty(); });
    EXPECT_EQ(anyMark, c.marked);

    // The next page continues the new selection.
    page->pager().loadNext();
    // The request for page 1 is expected for the genre without films too, even though its page 0
    // was empty.
    processEventsUntil([&] { return !page->pager().isLoading(); });
    expected["page"] = 1;
    EXPECT_EQ(unordered(bodyJson(listBodies().last())), unordered(expected));
}

// The request shows what a choice adds: Movies type 0, Tv type 2, All neither, a genre or quality
// its tag. Not matched differs in the status itself, 5 where the others ask 2.
INSTANTIATE_TEST_SUITE_P(
    Table, PosterFilterPanels,
    ::testing::Values(PanelCase{"Movies", 0, FocusCode::movies, "", {{"status", 2}, {"type", 0}}, "Movies", true},
                      PanelCase{"Tv", 0, FocusCode::tvShows, "", {{"status", 2}, {"type", 2}}, "Tv", true},
                      PanelCase{"NotMatched", 0, FocusCode::notMatched, "", {{"status", 5}}, "Not matched", false},
                      PanelCase{"All", 0, FocusCode::all, "", {{"status", 2}}, "All", true},
                      PanelCase{"Genre", 0, 0, "Drama", {{"status", 2}, {"tag", "Drama"}}, "Drama", true},
                      PanelCase{"GenreWithoutFilms", 0, 0, "Nothing Here", {{"status", 2}, {"tag", "Nothing Here"}},
                                "Nothing Here", false},
                      PanelCase{"QualityWithoutMarksOnItsFirstPage", 1, 0, "4K", {{"status", 2}, {"tag", "4K"}}, "4K", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PosterLists, TheContentTypePanelOpensOnTheCurrentSelectionAndBringsItIntoView)
{
    env.run(sdk->getContentTagList());
    // Position 13 is opened below, so there have to be at least 14 tags.
    ASSERT_GT(sdk->contentTagList.size(), 13);
    struct Case
    {
        int focusIndex;
        const char *lit; // the fixed entry lit, if any
        // Where the panel's scroll bar should stand on opening: at the top, half a window down, or
        // at its end.
        enum { none, halfWindow, end } scroll;
    };
    for (const Case &c : {Case{FocusCode::tvShows, "Tv", Case::none}, Case{8, nullptr, Case::halfWindow},
                          Case{13, nullptr, Case::end}, Case{FocusCode::notMatched, "Not matched", Case::end}}) {
        SCOPED_TRACE(c.focusIndex);
        auto *page = show(new TagsListPage(QVariantMap{{u"tagType"_s, 2}, {u"focusIndex"_s, c.focusIndex}}));
        page->openFilter();
        drainEvents();
        auto *panel = qobject_cast<DialogTagListWidget *>(host->content(DialogTagListWidget::kTag));
        ASSERT_NE(panel, nullptr);
        // With `lit` null the expected value is false for all the fixed entries: when a genre is
        // selected, none of them may be lit.
        for (FilterEntry *entry : panel->fixedEntries())
            EXPECT_EQ(entry->highlighted(), c.lit && entry->text() == QString::fromUtf8(c.lit)) << entry->text().toStdString();
        const int end = panel->findChild<QScrollArea *>()->verticalScrollBar()->maximum();
        // If everything fitted without scrolling, the top and the end would be the same place and
        // the cases could not be told apart.
        ASSERT_GT(end, 0);
        // Half the window's height, but no further than the bar goes: in a window 700 high that is
        // 350, or the end if it comes sooner.
        const int expected = c.scroll == Case::none ? 0 : c.scroll == Case::end ? end : std::min(end, window.height() / 2);
        EXPECT_EQ(panel->openingScroll(), expected);
        // Closes the panel before its page is deleted, so that the next round finds its own panel
        // under the same tag.
        host->dismiss(DialogTagListWidget::kTag);
        delete page;
        drainEvents();
    }
}

// Both panels are dark and let the list page show faintly through them.
TEST_F(PosterLists, TheFilterPanelsAreDarkAndSlightlyTranslucent)
{
    env.run(sdk->getContentTagList());
    // The panels are built without a page or host, and their callbacks do nothing, since only
    // their painting matters here.
    DialogTagListWidget types(*sdk, FocusCode::all, [](int, QString, QString, qint64, std::vector<SdkFilmsDetailList>) {});
    DialogImageQualityWidget qualities(*sdk, 0, [](int, QString, qint64, std::vector<SdkFilmsDetailList>) {});
    for (QWidget *panel : std::initializer_list<QWidget *>{&types, &qualities}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        panel->resize(panel->sizeHint().width(), 600);
        QImage shot(panel->size(), QImage::Format_ARGB32_Premultiplied);
        // Starts from a fully transparent image, so the alpha read below is what the panel itself
        // painted.
        shot.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, which would otherwise be filled in
        // beneath the panel and could make it look opaque.
        panel->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor corner = shot.pixelColor(4, shot.height() - 4);
        // The two bounds leave 201 to 254: nearly opaque, yet not quite, so that the page still
        // shows through.
        EXPECT_GT(corner.alpha(), 200);
        EXPECT_LT(corner.alpha(), 255);
        EXPECT_LT(corner.lightness(), 40);
    }
}

// The key pressed in an open filter panel and where the keyboard focus is
// then: an entry's focus code (a tag's position), or the panel closed.
constexpr int kPanelClosed = std::numeric_limits<int>::min();

// One key and the focus expected after it; a kPanelClosed step also checks the title the list then
// has.
struct PanelKeyStep
{
    Qt::Key key;
    int focus;
};

struct PanelKeyCase
{
    const char *name;
    int pageType;
    int openedOn; // the focus code the panel opens on
    std::vector<PanelKeyStep> steps;
};

class PosterFilterKeys : public PosterLists, public ::testing::WithParamInterface<PanelKeyCase>
{
protected:
    // Reads the focus as one number: a tag gives its position, a fixed entry its focus code. With
    // no focus, or focus elsewhere, it gives kPanelClosed, which as the smallest int lies far from
    // the positions in use.
    static int focusedCode()
    {
        QWidget *focused = QApplication::focusWidget();
        if (auto *tag = qobject_cast<TagItemWidget *>(focused))
            return tag->index();
        if (focused && focused->property("focusCode").isValid())
            return focused->property("focusCode").toInt();
        return kPanelClosed;
    }
};

// Five genres (rows of two: 0 1, 2 3, 4) between TV and Not matched; four
// qualities (rows of three: 0 1 2, 3).
TEST_P(PosterFilterKeys, ArrowsMoveTheFocusEnterAndSpaceChooseEscCloses)
{
    const PanelKeyCase &c = GetParam();
    env.run(sdk->getContentTagList());
    ASSERT_GE(sdk->contentTagList.size(), 5);
    std::vector<SdkContentTagListData> genres = sdk->contentTagList.items();
    // Cuts the genres down to five, so that the rows are 0 1, 2 3 and 4 however many the generated
    // library has.
    genres.resize(5);
    sdk->contentTagList.assign(genres);
    std::vector<SdkContentTagListData> qualities;
    for (const char *name : {"4K", "8K", "HDR", "10bit"})
        qualities.emplace_back(Json{{"name", name}, {"type", 2}, {"count", 1}});
    sdk->imageQualityList.assign(qualities);
    const QVariantMap opening =
        c.pageType == 0 ? QVariantMap{{u"tagType"_s, 2}, {u"focusIndex"_s, c.openedOn}}
                        : QVariantMap{{u"pageType"_s, 1}, {u"focusIndex"_s, c.openedOn}, {u"tagName"_s, u"HDR"_s}};
    auto *page = show(new TagsListPage(opening));
    // Qt reports a focus widget only while the application has an active window, so without this
    // focusedCode() could not see where the keys lead.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    processEventsUntil([&] { return !page->pager().isLoading(); });
    page->openFilter();
    drainEvents();
    const QString panelTag = c.pageType == 0 ? DialogTagListWidget::kTag : DialogImageQualityWidget::kTag;
    ASSERT_EQ(host->openCount(panelTag), 1);
    // The panel has to open with the keyboard on the entry of the current selection; the steps
    // count from there.
    ASSERT_EQ(focusedCode(), c.openedOn);

    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const PanelKeyStep &step = c.steps[i];
        SCOPED_TRACE(i);
        // The title and the focused entry's text are read before the key is pressed, because the
        // key may close the panel and take the entry with it.
        const QString shownTitle = page->title.value();
        const QString focusedText = static_cast<FilterEntry *>(QApplication::focusWidget())->text();
        QTest::keyClick(QApplication::focusWidget(), step.key);
        // A step that only moves the focus must leave the panel open; the title isn't looked at
        // until a key closes it.
        if (step.focus != kPanelClosed) {
            EXPECT_EQ(focusedCode(), step.focus);
            EXPECT_EQ(host->openCount(panelTag), 1);
            continue;
        }
        // Esc leaves the list as it was; a choice lists the chosen entry.
        const QString title = step.key == Qt::Key_Escape ? shownTitle : focusedText;
        // Closing and the new title may take some events, so both are awaited together. After Esc
        // the title has to be the one shown before.
        EXPECT_TRUE(processEventsUntil([&] { return host->openCount(panelTag) == 0 && page->title.value() == title; }))
            << page->title.value().toStdString();
    }
}

// Downwards the column is kept where the next row has one: from genre 1 to 3, then to 4 in the
// short last row, then to Not matched. Upwards from there it goes 4, 2, 0 and Tv. At an edge the
// focus stays put: Right on genre 1 leaves it there, Up on All likewise.
INSTANTIATE_TEST_SUITE_P(
    Table, PosterFilterKeys,
    ::testing::Values(
        PanelKeyCase{"UpAndDownThroughTheFixedEntriesAndTheGenres",
                     0,
                     FocusCode::tvShows,
                     {{Qt::Key_Up, FocusCode::movies}, {Qt::Key_Up, FocusCode::all}, {Qt::Key_Up, FocusCode::all},
                      {Qt::Key_Left, FocusCode::all}, {Qt::Key_Right, FocusCode::all}, {Qt::Key_Down, FocusCode::movies},
                      {Qt::Key_Down, FocusCode::tvShows}, {Qt::Key_Down, 0}, {Qt::Key_Right, 1}, {Qt::Key_Right, 1},
                      {Qt::Key_Down, 3}, {Qt::Key_Down, 4}, {Qt::Key_Down, FocusCode::notMatched},
                      {Qt::Key_Down, FocusCode::notMatched}, {Qt::Key_Up, 4}, {Qt::Key_Up, 2}, {Qt::Key_Left, 2},
                      {Qt::Key_Up, 0}, {Qt::Key_Up, FocusCode::tvShows}}},
        PanelKeyCase{"EnterChoosesAFixedEntry", 0, FocusCode::tvShows,
                     {{Qt::Key_Up, FocusCode::movies}, {Qt::Key_Return, kPanelClosed}}},
        PanelKeyCase{"SpaceChoosesAGenre", 0, FocusCode::notMatched,
                     {{Qt::Key_Up, 4}, {Qt::Key_Space, kPanelClosed}}},
        PanelKeyCase{"EscClosesWithoutAChoice", 0, FocusCode::tvShows,
                     {{Qt::Key_Down, 0}, {Qt::Key_Escape, kPanelClosed}}},
        PanelKeyCase{"QualitiesInRowsOfThree",
                     1,
                     0,
                     {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2}, {Qt::Key_Down, 3},
                      {Qt::Key_Right, 3}, {Qt::Key_Up, 0}, {Qt::Key_Left, 0}, {Qt::Key_Down, 3},
                      {Qt::Key_Enter, kPanelClosed}}},
        PanelKeyCase{"EscClosesTheQualityPanel", 1, 2, {{Qt::Key_Escape, kPanelClosed}}}),
    [](const auto &info) { return std::string(info.param.name); });

// One home row's full list: the request it sends, and whether a film that loses its favourite mark
// leaves it.
struct AllListCase
{
    const char *name;
    int kind;
    // Includes the page size, because it differs: 27 for watching, 48 for the others.
    Json request; // what the device is asked, besides the page
    bool dropsUnfavourited;
};

class PosterAllLists : public PosterLists, public ::testing::WithParamInterface<AllListCase>
{
};

TEST_P(PosterAllLists, EachRowAsksItsOwnFilmsAndOnlyTheFavouritesDropAnUnfavouritedFilm)
{
    const AllListCase &c = GetParam();
    // Set before the page opens, since the favourites list asks the device right away and would
    // otherwise have nothing to show.
    FileBrowserEnvironment::content().favoriteFilms = {3, 8, 13, 21};
    auto *page = show(new AllListPage(c.kind));
    processEventsUntil([&] { return !page->pager().films.isEmpty() && !page->pager().isLoading(); });
    Json expected = c.request;
    expected["page"] = 0;
    EXPECT_EQ(unordered(bodyJson(listBodies().last())), unordered(expected));
    ASSERT_FALSE(page->pager().films.isEmpty());

    // The id and the count are noted before the event, which may remove this very film from the
    // list.
    const qint64 gone = page->pager().films.at(0).file_id();
    const int before = page->pager().films.size();
    // The same event goes out in all four cases. Only the favourites may answer it by dropping the
    // film; elsewhere the film still belongs in the list.
    NasEventBus::fire(FilmCollectEvent(gone));
    drainEvents();
    EXPECT_EQ(page->pager().films.size(), c.dropsUnfavourited ? before - 1 : before);
    // The grid has to follow the list, so a film taken from one but not from the other would show
    // here.
    EXPECT_EQ(page->grid()->cardCount(), page->pager().films.size());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PosterAllLists,
    ::testing::Values(AllListCase{"Watching", poster::watchingKind, {{"size", 27}, {"play_history", true}}, false},
                      AllListCase{"RecentlyAdded", poster::recentKind, {{"size", 48}, {"status", 2}}, false},
                      AllListCase{"Favourites", poster::favoriteKind, {{"size", 48}, {"favorite", 1}}, true},
                      AllListCase{"Recommended", poster::recommendKind, {{"size", 48}, {"status", 2}, {"orderby", 1}}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PosterLists, RelatedFilmsAllOpensTheListOfTheRelatedFilms)
{
    // Real pages stand behind both routes here, because the films have to pass from the detail
    // page to the list.
    RouteTable table;
    table.add(RouteEntry{u"/home/posterPage/filmDetail"_s,
                         [](const RouteSettings &s) { return new FilmDetailPage(s.arguments); }});
    table.add(RouteEntry{u"/home/posterPage/posterAll"_s, [](const RouteSettings &s) { return new AllListPage(s.arguments); }});
    auto *navigator = show(new Navigator(table, Locator::instance()));
    // A film with many others of its genres.
    const auto &records = FileBrowserEnvironment::content().filmLibrary.records;
    const auto film = std::find_if(records.begin(), records.end(), [](const Json &r) {
        return r["ftype"] == 2 && r["status"] == 2 && r["pack_id"] == 0 && r["tags"].size() >= 2;
    });
    navigator->push(u"/home/posterPage/filmDetail"_s,
                    QVariant::fromValue(FilmRouteArgs{SdkFilmsDetailList(*film), 0, FilmStatus::recent}));
    drainEvents();
    auto *detail = qobject_cast<FilmDetailPage *>(navigator->currentWidget());
    ASSERT_NE(detail, nullptr);
    // More than 12 are needed, the number of tiles beyond which the row shows its "All" link.
    processEventsUntil([&] { return sdk->videoClips.size() > 12; });
    ASSERT_TRUE(detail->relatedRow()->isAllLinkShown());
    // Copies the films before the list page opens, so that the comparison doesn't depend on what
    // happens to the shared list afterwards.
    const std::vector<SdkFilmsDetailList> related = sdk->videoClips.items();

    emit detail->relatedRow()->allClicked();
    drainEvents();
    EXPECT_EQ(navigator->current()->name(), u"/home/posterPage/posterAll"_s);
    auto *list = qobject_cast<AllListPage *>(navigator->currentWidget());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind(), poster::relatedKind);
    processEventsUntil([&] { return list->grid()->cardCount() == int(related.size()); });
    ASSERT_EQ(list->pager().films.size(), int(related.size()));
    // Compares position by position: the list has to show the same films in the same order as the
    // row they came from.
    for (int i = 0; i < int(related.size()); ++i)
        EXPECT_EQ(list->pager().films.at(i).file_id(), related[std::size_t(i)].file_id());
    EXPECT_EQ(list->counterText(), u"0/"_s + QString::number(related.size()));
}

TEST_F(PosterLists, ACardCountsTheEpisodesOfASeriesAndScrollsALongCaptionWhileHovered)
{
    // The series carries an episode of -1 and gets its total of 12 by set(). The strip has to show
    // that total, as "12Episodes" without a space.
    SdkFilmsDetailList series(Json{{"file_id", 1}, {"ftype", 10}, {"title", "A Long Series Title"}, {"episode", -1}});
    series.set("total_episode", 12);
    AllFilmItemWidget seriesCard(0, series);
    EXPECT_EQ(seriesCard.strip(), u"12Episodes"_s);
    AllFilmItemWidget single(1, SdkFilmsDetailList(Json{{"file_id", 2}, {"ftype", 2}, {"title", "Nine Char"}}));
    EXPECT_EQ(single.strip(), QString());
    // The same type as the series but without a total: the strip stays empty rather than showing a
    // zero or a lone word.
    AllFilmItemWidget bare(2, SdkFilmsDetailList(Json{{"file_id", 3}, {"ftype", 10}, {"title", "Bare"}}));
    EXPECT_EQ(bare.strip(), QString());

    // As on the home page, a caption scrolls if its animation exists and is running.
    const auto scrolls = [](const FilmTile &tile) {
        const auto *marquee = tile.captionView()->findChild<QVariantAnimation *>();
        return marquee && marquee->state() == QAbstractAnimation::Running;
    };
    for (AllFilmItemWidget *card : {&seriesCard, &single}) {
        // The cards need a window to be shown in. setParent() hides a widget, so show() has to
        // come after it.
        card->setParent(&window);
        card->resize(200, 280);
        card->show();
    }
    window.show();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&seriesCard, &enter);
    QApplication::sendEvent(&single, &enter);
    drainEvents();
    // The series title has 19 characters and scrolls, "Nine Char" with its 9 doesn't, though both
    // cards got the same enter event.
    EXPECT_TRUE(scrolls(seriesCard));
    EXPECT_FALSE(scrolls(single));
    QEvent leave(QEvent::Leave);
    // Leaving has to stop the scrolling, not merely keep it from starting again.
    QApplication::sendEvent(&seriesCard, &leave);
    drainEvents();
    EXPECT_FALSE(scrolls(seriesCard));
    // The cards live on the stack, so they are taken back from the window, which deletes the
    // children it still owns when it goes.
    for (AllFilmItemWidget *card : {&seriesCard, &single})
        card->setParent(nullptr);
}
