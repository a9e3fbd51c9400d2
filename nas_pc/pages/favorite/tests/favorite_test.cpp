// The favourites page against the fake device: the list as the device keeps
// it, its empty view, removal, the menu's width by language, and the section
// that makes a new page each time it shows.
#include "file_test_support.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/favorite/favorite_list_view.h"
#include "nas_pc/pages/favorite/favorite_page.h"
#include "nas_pc/pages/favorite/favorite_sdk.h"
#include "nas_pc/pages/file/file_entry_actions.h"
#include "nas_pc/pages/file/file_list_model.h"
#include "testing/device/result_codes.h"
#include "testing/http/fault.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FavoritePageTest : public ::testing::Test
{
protected:
    // Writes straight into the fake device's content without a request, so a page learns of the
    // shortcut only when it loads its list.
    static void addShortcut(const QString &path)
    {
        auto &content = FileBrowserEnvironment::content();
        content.shortcuts.append({content.nextId(), u"U1000"_s, path});
    }

    // Keeps the order of the list, so comparing the result checks the order of the rows too.
    static QStringList names(const Favorite &page)
    {
        QStringList list;
        for (const SdkFileItem &item : page.favorites().favorites.items())
            list.append(item.fileName());
        return list;
    }

    // True after a failed load as well, because the page sets its flag on either outcome; tests
    // that need the rows check the names in addition.
    static bool loaded(const Favorite &page)
    {
        return processEventsUntil([&] { return page.isLoaded(); });
    }

    FileBrowserEnvironment env;
};

TEST_F(FavoritePageTest, ListsTheDevicesFavouritesWithTheirFolders)
{
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Docs/Plans"_s);
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Docs/budget.xlsx"_s, "xlsx");
    addShortcut(u"/Docs/Plans"_s);
    addShortcut(u"/Docs/budget.xlsx"_s);
    Favorite page;
    ASSERT_TRUE(loaded(page));
    EXPECT_EQ(names(page), (QStringList{u"Plans"_s, u"budget.xlsx"_s}));
    // The stack shows the wrapper around the list, which is the list's parent, and not the list
    // itself.
    EXPECT_EQ(page.shown(), page.list()->parentWidget());
    const SdkFileItem folder = page.favorites().favorites.at(0);
    // The folder path of an entry is the folder that holds it: /Docs for /Docs/Plans.
    EXPECT_EQ(folder.filePath(), u"/Docs"_s);
    EXPECT_EQ(folder.uname(), u"U1000"_s);
}

TEST_F(FavoritePageTest, AddingAndRemovingTheLastFavouriteEndsInTheEmptyView)
{
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/notes.txt"_s, "x");
    {
        // This page lives only in the inner block, so it is gone before the favourite is added and
        // the next page has to load the list itself.
        Favorite empty;
        ASSERT_TRUE(loaded(empty));
        EXPECT_NE(empty.shown()->findChild<QLabel *>(u"favoriteEmptyText"_s), nullptr);
    }
    SdkFileItem notes(nlohmann::ordered_json{{"absolute_path", "/notes.txt"}, {"uname", "U1000"}});
    // Unlike addShortcut, this runs the app's own action, so the toast and the device's record are
    // both put to the test.
    env.run(addFileShortcut(notes));
    EXPECT_EQ(env.takeToasts(), QStringList{u"Favorite created successfully"_s});

    Favorite page;
    ASSERT_TRUE(loaded(page));
    ASSERT_EQ(names(page), QStringList{u"notes.txt"_s});
    EXPECT_TRUE(env.run(page.favorites().removeFavorite(page.favorites().favorites.at(0))));
    EXPECT_EQ(env.takeToasts(), QStringList{u"Removed successfully"_s});
    EXPECT_TRUE(FileBrowserEnvironment::content().shortcuts.isEmpty());
    // Polled, because the page switches views in answer to the list's changed signal and not as a
    // step of the awaited removal.
    EXPECT_TRUE(processEventsUntil([&] { return page.shown()->findChild<QLabel *>(u"favoriteEmptyText"_s) != nullptr; }));
}

TEST_F(FavoritePageTest, AFailedRemovalKeepsTheRowAndSaysWhy)
{
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/notes.txt"_s, "x");
    addShortcut(u"/notes.txt"_s);
    Favorite page;
    ASSERT_TRUE(loaded(page));
    // Only the removal path is made to fail, and only after the page has loaded, so the row is
    // there to be kept.
    FileBrowserEnvironment::device().server().faults().inject(u"/hollvue/misc/removeFromShortcut"_s,
                                                              fixture::Fault::answer(fixture::HttpResponse::failure(fixture::codes::notFound)));
    EXPECT_FALSE(env.run(page.favorites().removeFavorite(page.favorites().favorites.at(0))));
    // Cleared as soon as the removal has ended, so that no later request meets the fault.
    FileBrowserEnvironment::device().server().faults().clear();
    EXPECT_EQ(names(page), QStringList{u"notes.txt"_s});
    EXPECT_EQ(env.takeToasts().size(), 1);
    EXPECT_EQ(FileBrowserEnvironment::content().shortcuts.size(), 1);
}

// A click on a folder's favourite opens its folder path in the file page while
// the folder is there; a folder gone since gets the device's word, no page,
// and stays listed as the device keeps it.
TEST_F(FavoritePageTest, AFolderGoneSaysSoInsteadOfOpeningAPage)
{
    // Blank widgets are enough for the routes: the test reads the path from the route's parameters
    // and not from a page.
    RouteTable routes;
    for (const char *name : {"/home", "/file"})
        routes.add(RouteEntry{QString::fromLatin1(name), [](const RouteSettings &) { return new QWidget; }});
    Navigator navigator(routes, Locator::instance());
    navigator.makeRoot();
    navigator.openInitial(u"/home"_s);
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Docs/Plans"_s);
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Docs/Gone"_s);
    addShortcut(u"/Docs/Plans"_s);
    addShortcut(u"/Docs/Gone"_s);
    // Taken away after its shortcut was added, which leaves a favourite that points to a folder no
    // longer there.
    FileBrowserEnvironment::content().take(u"U1000"_s, u"/Docs/Gone"_s);
    Favorite page;
    page.resize(1080, 720);
    page.show();
    ASSERT_TRUE(loaded(page));
    ASSERT_EQ(names(page), (QStringList{u"Plans"_s, u"Gone"_s}));

    // Row 1 is the folder that is gone: a toast and no page. Row 0 still exists: no toast, and the
    // file page is opened at /Docs.
    const struct
    {
        int row;
        QString opened; // the folder path of the file page pushed, if any
        QStringList toasts;
    } cases[] = {
        {1, QString(), {u"File does not exist"_s}},
        {0, u"/Docs"_s, {}},
    };
    FavoriteListView *list = page.list();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        const int depth = navigator.depth();
        const QRect row = list->visualRect(list->favoriteModel()->index(c.row, 0));
        // visualRect() gives viewport coordinates, so the click has to go to the viewport and not
        // to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QStringList toasts;
        // Either outcome ends the wait, so a wrong one fails in the comparisons below instead of
        // running into a timeout.
        ASSERT_TRUE(processEventsUntil([&] {
            toasts += env.takeToasts();
            return navigator.depth() > depth || !toasts.isEmpty();
        }));
        // Lets anything still under way finish, so that a toast arriving after a page was pushed
        // is caught as well.
        drainEvents();
        toasts += env.takeToasts();
        EXPECT_EQ(toasts, c.toasts);
        const Route *top = navigator.current();
        // With no page pushed the actual value is an empty string, which is what the case for the
        // missing folder expects.
        EXPECT_EQ(navigator.depth() > depth ? top->settings().parameters.value(u"path"_s) : QString(), c.opened);
        // Brings the depth back, so that the next case starts from the home route again.
        if (navigator.depth() > depth)
            navigator.pop();
    }
    EXPECT_EQ(names(page), (QStringList{u"Plans"_s, u"Gone"_s}));
}

TEST_F(FavoritePageTest, TheMenuIsNarrowerInChinese)
{
    auto &settings = nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager);
    settings.setLocaleRaw(u"zh_CN"_s);
    EXPECT_EQ(FavoriteListView::menuWidth(), 100);
    // English comes last and stays set; other tests here compare toasts with English texts.
    settings.setLocaleRaw(u"en"_s);
    EXPECT_EQ(FavoriteListView::menuWidth(), 180);
}

// Stands for a row's handler that takes the user to a route and back at once:
// the section hides and shows again while the page's click is handled.
class ThereAndBackOnRelease : public QObject
{
public:
    explicit ThereAndBackOnRelease(Navigator &navigator) : m_navigator(navigator) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            m_navigator.push(u"/elsewhere"_s);
            m_navigator.pop();
        }
        // The release goes on to the list, whose click therefore runs after its section was hidden
        // and shown again.
        return false;
    }

private:
    Navigator &m_navigator;
};

// The page whose click is under way outlives the click: the section lets it go
// with the deferred deletions, and the click still opens the folder once the
// device said it is there.
TEST_F(FavoritePageTest, TheSectionShownAgainDuringAClickOfItsPageKeepsThatPageUntilTheClickEnds)
{
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Docs/Plans"_s);
    addShortcut(u"/Docs/Plans"_s);
    RouteTable routes;
    const auto plainPage = [](const RouteSettings &) { return new QWidget; };
    routes.add(std::vector<RouteEntry>{
        {u"/home"_s, [](const RouteSettings &) { return new FavoriteSection; }},
        {u"/elsewhere"_s, plainPage},
        {u"/file"_s, plainPage},
    });
    QWidget window;
    window.resize(1080, 720);
    auto *navigator = new Navigator(routes, Locator::instance(), &window);
    navigator->makeRoot();
    (new QVBoxLayout(&window))->addWidget(navigator);
    window.show();
    navigator->openInitial(u"/home"_s);
    auto *section = qobject_cast<FavoriteSection *>(navigator->current()->page());
    ASSERT_NE(section, nullptr);
    // A QPointer turns null on deletion, which is how the test sees when the old page really goes.
    const QPointer<Favorite> clicked = section->page();
    ASSERT_TRUE(loaded(*clicked));
    ASSERT_EQ(names(*clicked), QStringList{u"Plans"_s});

    QWidget *rows = clicked->list()->viewport();
    ThereAndBackOnRelease thereAndBack(*navigator);
    // Qt calls the filter installed last first, and filters run before the event's own handler, so
    // the round trip is over before the list sees the release.
    rows->installEventFilter(&thereAndBack);
    QTest::mouseClick(rows, Qt::LeftButton, {}, clicked->list()->visualRect(clicked->list()->model()->index(0, 0)).center());
    ASSERT_TRUE(clicked) << "the page went while its click was handled";
    rows->removeEventFilter(&thereAndBack);
    // Coming back was a show event that the window system did not send, so the section made a new
    // page while the old one was still handling its click.
    EXPECT_NE(section->page(), clicked.data()) << "a new page for the section shown again";
    // Delivers the pending deleteLater() explicitly, so the old page is certain to be gone before
    // the device's answer is awaited.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(clicked);
    // The folder still opens without its page, because the coroutine started by the click holds
    // its own copy of the item.
    EXPECT_TRUE(processEventsUntil([navigator] { return navigator->depth() > 1; }));
    EXPECT_EQ(navigator->names(), (QStringList{u"/home"_s, u"/file"_s})) << "the click opened the folder";
}

} // namespace
