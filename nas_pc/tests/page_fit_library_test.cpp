// The movie library, cloud-drive, sync, chat-robot and browser-extension pages
// with their panels and dialogs fit the window at its minimum size (1080 × 720)
// and at a common laptop size, in both languages, with lists that have rows.
#include "page_fit_support.h"

#include "nas_cloud_drive/cloud_platform.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/utils/desktop_open.h"
#include "nas_core/widget/elided_label.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/pages/cloud/cloud_login.h"
#include "nas_pc/pages/cloud/cloud_page.h"
#include "nas_pc/pages/cloud/help_sdk.h"
#include "nas_pc/pages/cloud/widget/cloud_drive_page.h"
#include "nas_pc/pages/cloud/widget/cloud_user_widget.h"
#include "nas_pc/pages/cloud/widget/dialog_baidu_login_widget.h"
#include "nas_pc/pages/cloud/widget/dialog_cloud_help_widget.h"
#include "nas_pc/pages/poster/dialog_add_scrape_widget.h"
#include "nas_pc/pages/poster/film_grid.h"
#include "nas_pc/pages/poster/poster_add_scrape_page.h"
#include "nas_pc/pages/poster/poster_add_storage_cloud.h"
#include "nas_pc/pages/poster/poster_header.h"
#include "nas_pc/pages/poster/poster_language_page.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_page.h"
#include "nas_pc/pages/poster/poster_page.h"
#include "nas_pc/pages/poster/poster_routes.h"
#include "nas_pc/pages/poster/poster_tag_images.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_pc/pages/poster/tag_item_widget.h"
#include "nas_pc/pages/poster/tags_list_page.h"
#include "nas_pc/pages/sync/sync_create.h"
#include "nas_pc/pages/sync/sync_create_button.h"
#include "nas_pc/pages/sync/sync_data_table.h"
#include "nas_pc/pages/sync/sync_folder_dialogs.h"
#include "nas_pc/pages/sync/sync_folder_rules.h"
#include "nas_pc/pages/sync/sync_page.h"
#include "nas_pc/pages/sync/sync_sdk.h"
#include "nas_pc/pages/wx_robot/wx_robot_page.h"
#include "testing/demo/demo_services.h"
#include "testing/device/fake_device.h"
#include "testing/device/pan_drives.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

// Opens the route, then runs the event loop until the page itself reports that it is ready, so a
// view is measured with its data in place. Page must be named by the caller, since it also sets
// the parameter type of the ready test.
template <class Page>
Page *openAndWait(PageFitTest &f, const QString &route, const QVariant &arguments, std::function<bool(Page *)> ready)
{
    Page *page = f.open<Page>(route, arguments);
    // The null check comes first, so ready never receives a null page. A page that fails to open
    // or does not become ready in time records a failure with its route, but does not stop the
    // test: the pointer is still returned, null or not.
    EXPECT_TRUE(page && processEventsUntil([page, &ready] { return ready(page); })) << route.toStdString();
    return page;
}

// What the library, cloud and service pages list: the device's content as it
// was comes back at the end.
class SeededPageFitTest : public PageFitTest
{
public:
    // The member initializer copies the device's content before the body changes it. Seeding has
    // to stay in the body, or the copy would already hold the test's own films and sources.
    SeededPageFitTest()
        : m_content(device().content())
    {
        device().content().filmLibrary = fixture::FilmLibrary::generated(60, 8, 2026);
        // Runs after the library is assigned, because it edits a record of the generated library.
        addGenres(device().content().filmLibrary);
        // Two sources that differ in what the list must fit: a short name with all 60 of 60 videos
        // scraped, and a long path and name with 35 of 240 scraped under another status.
        device().content().scrapeSources = {
            fixture::DeviceContent::Json{{"task_id", device().content().nextId()},
                                         {"absolute_path", "/Movies"},
                                         {"name", "Movies"},
                                         {"status", 3},
                                         {"storage_type", "local"},
                                         {"video_count", 60},
                                         {"scrape_count", 60}},
            fixture::DeviceContent::Json{
                {"task_id", device().content().nextId()},
                {"absolute_path", "/Films and series of the whole family collected over the years"},
                {"name", "Films and series of the whole family collected over the years"},
                {"status", 1},
                {"storage_type", "local"},
                {"video_count", 240},
                {"scrape_count", 35}},
        };
    }
    // Derived fixtures have already run their own destructors here. Dialogs close before the
    // content is swapped back, so none of them is still open over lists that change beneath it.
    ~SeededPageFitTest() override
    {
        closeDialogs();
        device().content() = m_content;
    }

    // The device belongs to the shared ConnectedSdk instance and outlives a single test, which is
    // why the destructor has to restore its content. Being static, it can be reached from the free
    // functions and view lambdas, which hold no fixture.
    static fixture::FakeDevice &device() { return ConnectedSdk::instance().nas().device(); }

    // Genres of two words, and longer than two lines of a filter entry, in
    // English and in Chinese.
    static inline const QStringList kAddedGenres{u"Science Fiction"_s,
                                                 u"Documentaries of ancient empires and their wonders"_s,
                                                 u"古代帝国与世界奇观纪录片合集"_s};

private:
    // The added genres on the first scraped film.
    static void addGenres(fixture::FilmLibrary &library)
    {
        // Changes one record at most: the first with ftype 2 and status 2. A record lacking either
        // key reads as 0 and is passed over. firstRecord(kFilm) searches by the same two
        // conditions in the same order, so the film detail, overview and media views are opened
        // with the very film that carries these long genres.
        for (auto &record : library.records) {
            if (record.value("ftype", 0) != 2 || record.value("status", 0) != 2)
                continue;
            for (const QString &genre : kAddedGenres)
                record["tags"].push_back({{"name", genre.toStdString()}, {"tagType", 1}});
            return;
        }
    }


    // Const, so nothing can alter the copy between the constructor and the destructor that puts it
    // back.
    const fixture::DeviceContent m_content;
};

// ---- The movie library -------------------------------------------------

class PosterPagesFit : public SeededPageFitTest
{
};

// Adds nothing to the base; GoogleTest names suites by class, so this gives the list and source
// views a suite, and a seeded device, of their own.
class PosterListAndSourcePagesFit : public SeededPageFitTest
{
};

// Reads the device's content at the time of the call, so it must run after the fixture has seeded
// the library. Without a matching record of status 2 it returns an empty value, and the route
// arguments are then built from that.
fixture::FilmLibrary::Json firstRecord(int ftype)
{
    for (const auto &record : SeededPageFitTest::device().content().filmLibrary.records)
        if (record.value("ftype", 0) == ftype && record.value("status", 0) == 2)
            return record;
    return {};
}

// Called inside the view lambdas rather than while the list of views is built, so the record comes
// from the library as it is when the view opens.
QVariant filmArguments(int ftype)
{
    return QVariant::fromValue(FilmRouteArgs{SdkFilmsDetailList(firstRecord(ftype)), 0, FilmStatus::recent});
}

// Values of a record's ftype field. kFilm has to match the 2 that addGenres looks for, or the film
// views would lose the added genres.
constexpr int kFilm = 2;
constexpr int kSeries = 10;

// Takes the base page type, so it serves as the ready test both for TagsListPage and for
// FilmGridPage itself. One card is enough; it does not wait for the whole list.
bool gridFilled(FilmGridPage *page)
{
    return page->grid()->cardCount() > 0;
}

// The order of the list matters: the last view empties the library, and the content is not put
// back until the fixture is destroyed. A view that needs films has to stand before it.
std::vector<View> posterViews()
{
    // State 2 is what the home page shows once it has the seeded films; the empty library at the
    // end of the list waits for state 1 instead. Waiting for the wrong one would time out and fail
    // in openAndWait.
    const auto home = [](PageFitTest &f) {
        return openAndWait<PosterPage>(f, PosterRoutes::home, {}, [](PosterPage *p) { return p->shownState() == 2; });
    };
    return {
        // The rows are a list longer than any window; the content types are
        // one row of tiles that scrolls sideways.
        view(u"library home"_s, home, true, true),
        view(
            u"library home, refreshing"_s, [home](PageFitTest &f) { home(f)->header()->pressRefresh(); }, true, true,
            1),
        // The tips scroll inside their panel.
        view(
            u"tips"_s, [](PageFitTest &f) { f.open<QWidget>(PosterRoutes::scrapeHelp); }, true),
        // The related films lie below the film's own part, further down the page.
        view(
            u"film detail"_s, [](PageFitTest &f) { f.open<QWidget>(PosterRoutes::filmDetail, filmArguments(kFilm)); },
            true),
        view(
            u"series detail"_s,
            [](PageFitTest &f) { f.open<QWidget>(PosterRoutes::filmDetail, filmArguments(kSeries)); }, true),
        view(u"film overview"_s,
             [](PageFitTest &f) { f.open<QWidget>(PosterRoutes::contentPage, filmArguments(kFilm)); }),
        view(u"film media information"_s,
             [](PageFitTest &f) { f.open<QWidget>(PosterRoutes::metaPage, filmArguments(kFilm)); }),
        view(u"series episodes"_s,
             [](PageFitTest &f) { f.open<QWidget>(PosterRoutes::packListPage, filmArguments(kSeries)); }),
        // Last: the library stays empty.
        view(u"library home, empty library"_s,
             [](PageFitTest &f) {
                 // The library is replaced before the home page is opened, so the page loads with
                 // no records rather than having to drop films it already shows.
                 SeededPageFitTest::device().content().filmLibrary = fixture::FilmLibrary();
                 openAndWait<PosterPage>(f, PosterRoutes::home, {}, [](PosterPage *p) { return p->shownState() == 1; });
             }),
    };
}

TEST_P(PosterPagesFit, EveryLibraryPageFitsTheSmallestAndALaptopWindow)
{
    expectEveryViewFits(*this, posterViews());
}

// Runs the suite once for each value of pageFitLanguages(), with pageFitLanguageName supplying the
// suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Languages, PosterPagesFit, pageFitLanguages(), pageFitLanguageName);

std::vector<View> posterListAndSourceViews()
{
    // Waits for the first card, so a filter or a grid is not measured on a page still loading. The
    // view of a genre without films opens its route directly instead, as no card would ever end
    // this wait.
    const auto tagList = [](PageFitTest &f, const QVariantMap &arguments) {
        return openAndWait<TagsListPage>(f, PosterRoutes::tagListPage, arguments, gridFilled);
    };
    // Kept in a variable because its settled check is added afterwards; it is copied into the
    // returned list further down, so the check has to be set before that.
    View genreFilter = dialogView(
        u"content-type filter"_s,
        [tagList](PageFitTest &f) {
            // The genres as the library's home has read them.
            TagsListPage *page = tagList(f, {{u"tagType"_s, 0}, {u"focusIndex"_s, -1}});
            // This view goes straight to the tag page without passing through the library's home,
            // so the genres are fetched here. Awaiting them before openFilter means the filter's
            // entries are built from a list that has arrived.
            await(page->sdk().getContentTagList());
            page->openFilter();
        },
        1, true);
    // A genre that fits on two lines shows whole, broken between its words.
    genreFilter.settled = [](PageFitTest &f) {
        // Only the first added genre is checked, since the other two are meant to be longer than
        // two lines. The expected text goes through genreLabel, so it is compared in the form the
        // entry displays.
        const QString twoWords = poster::genreLabel(SeededPageFitTest::kAddedGenres.front());
        int shown = 0;
        for (FilterEntry *entry : f.app.findChildren<FilterEntry *>()) {
            if (!entry->isVisible() || entry->text() != twoWords)
                continue;
            // Counted so that the check cannot pass by finding nothing to look at: the expectation
            // after the loop wants exactly one visible entry with this label.
            ++shown;
            QStringList lines;
            for (const PaintedText &painted : paintedTexts(entry))
                lines << painted.text;
            // Compares what was really painted with the full label. Lines "Science" and "Fiction"
            // match when joined by a space; "Science " with its trailing space and "Fiction" match
            // when joined by nothing. A word cut by an ellipsis, or broken in the middle and
            // joined by a space, matches neither way unless the pieces still add up to the label.
            EXPECT_TRUE(lines.join(u' ') == twoWords || lines.join(QString()) == twoWords) << lines.join(u'|').toStdString();
        }
        EXPECT_EQ(shown, 1);
    };
    return {
        view(
            u"all films of a tag"_s,
            [tagList](PageFitTest &f) {
                tagList(f, {{u"tagType"_s, 0}, {u"focusIndex"_s, -1}});
            },
            true),
        view(
            u"TV series"_s,
            [tagList](PageFitTest &f) {
                tagList(f, {{u"tagType"_s, 2}, {u"focusIndex"_s, -3}});
            },
            true),
        view(u"a genre without films"_s,
             [](PageFitTest &f) {
                 // Opened without gridFilled, because the view is about the page with no cards.
                 f.open<QWidget>(PosterRoutes::tagListPage,
                                 QVariantMap{{u"tagName"_s, u"No Such Genre"_s}, {u"focusIndex"_s, 3}});
             }),
        genreFilter,
        dialogView(
            u"picture-quality filter"_s,
            [tagList](PageFitTest &f) {
                tagList(f, {{u"pageType"_s, 1}, {u"focusIndex"_s, 0}, {u"tagName"_s, u"4K"_s}})->openFilter();
            },
            1, true),
        view(
            u"all recently added films"_s,
            [](PageFitTest &f) { openAndWait<FilmGridPage>(f, PosterRoutes::posterAll, 1, gridFilled); }, true),
        view(u"scrape sources"_s, [](PageFitTest &f) { f.open<PosterAddScrapePage>(PosterRoutes::addScrape); }),
        dialogView(u"scrape sources, source chooser"_s,
                   [](PageFitTest &f) { f.open<PosterAddScrapePage>(PosterRoutes::addScrape)->openSourceChooser(); }),
        dialogView(u"scrape sources, device folder chooser"_s,
                   [](PageFitTest &f) {
                       // The page is opened first so that the chooser lies over it, as it would in
                       // use. The callback does nothing, since the view stops at the open dialog.
                       f.open<PosterAddScrapePage>(PosterRoutes::addScrape);
                       DialogAddScrapeWidget::show(*DialogHost::instance(), [] {});
                   }),
        dialogView(u"scrape sources, cloud storage"_s,
                   [](PageFitTest &f) {
                       f.open<PosterAddScrapePage>(PosterRoutes::addScrape);
                       openPosterAddStorageCloud();
                   }),
        dialogView(
            u"scrape sources, cloud folder picker"_s,
            [](PageFitTest &f) {
                // The account is added before the page and the picker open, so the drive already
                // counts as bound when they ask the device. It stays in the content for the views
                // that follow, until the fixture restores it.
                SeededPageFitTest::device().content().cloudAccounts.insert(
                    u"Mobile139"_s,
                    fixture::DeviceContent::Json{{"baidu_name", ""}, {"msisdn", "13900000001"}, {"avatar_url", ""}});
                f.open<PosterAddScrapePage>(PosterRoutes::addScrape);
                openPosterAddStorageCloud();
                openPosterMobileCloudPage();
            },
            2),
        view(u"scrape language"_s, [](PageFitTest &f) { f.open<PosterLanguagePage>(PosterRoutes::posterLanguage); }),
        dialogView(u"scrape language, menu"_s,
                   [](PageFitTest &f) {
                       auto *page = f.open<PosterLanguagePage>(PosterRoutes::posterLanguage);
                       // Opened under the selector once the page has slid in, as a
                       // click would.
                       f.settle();
                       page->openMenu();
                   }),
    };
}

TEST_P(PosterListAndSourcePagesFit, EveryListAndSourcePageFitsTheSmallestAndALaptopWindow)
{
    expectEveryViewFits(*this, posterListAndSourceViews());
}

INSTANTIATE_TEST_SUITE_P(Languages, PosterListAndSourcePagesFit, pageFitLanguages(), pageFitLanguageName);

// ---- The cloud drives ----------------------------------------------------

// Drives with tasks of every state; no browser is ever started.
class CloudPagesFit : public SeededPageFitTest
{
public:
    // The platform is a global, so its value is saved here before any view switches it and put
    // back in the destructor.
    CloudPagesFit()
        : m_platform(CloudPlatform::platform)
    {
        // Reporting failure has two uses: nothing is launched on the machine running the tests,
        // and the login dialog is led to its notice that no browser could be opened.
        setDesktopOpener([](const QUrl &) { return false; });
        fixture::DeviceContent &content = device().content();
        for (const QString &drive : {u"Baidu"_s, u"Mobile139"_s}) {
            // Five statuses on two drives give ten tasks. The status is set after the record is
            // made, so the records otherwise come from the same helper with the same long file
            // name, and their time comes from the device's clock.
            for (const int status : {1, 2, 10, 13, 15}) {
                fixture::DeviceContent::Json task = fixture::cloudTaskRecord(
                    content, drive, u"/下载/A film with a rather long name of the whole family 2024.mp4"_s,
                    4'000'000'000, device().server().clock().now());
                task["status"] = status;
                content.cloudTasks.append(task);
            }
        }
    }
    // Runs before the base destructor closes the dialogs and restores the accounts and tasks. The
    // opener and the platform are process-wide, so left as they are they would leak into later
    // tests.
    ~CloudPagesFit() override
    {
        setDesktopOpener({});
        CloudPlatform::platform = m_platform;
    }

    // One record serves both drives, holding a long Baidu name as well as a phone number. The
    // account stays bound for the views that follow, so views of an unbound drive have to run
    // before the first call for that drive.
    static void bind(const QString &drive)
    {
        device().content().cloudAccounts.insert(
            drive, fixture::DeviceContent::Json{{"baidu_name", "baidu-user-with-a-long-account-name"},
                                                {"msisdn", "13900000001"},
                                                {"avatar_url", ""}});
    }

private:
    const EnumCloudPlatform m_platform;
};

// The name only labels the views, while panType is the key under which accounts and tasks are
// stored. They can differ: "China Mobile" is stored as "Mobile139".
struct Drive
{
    QString name;
    QString panType;
    QString route;
    EnumCloudPlatform platform;
};

CloudDrivePage *openDrive(PageFitTest &f, const Drive &drive)
{
    // Set before the route is opened, so the page is built while the global already names its own
    // drive and not the one shown before.
    CloudPlatform::platform = drive.platform;
    return f.open<CloudDrivePage>(drive.route);
}

// Builds eight views for each drive, sixteen in all. Within a drive the unbound views, from the
// terms to the login, come before those that bind an account, because a binding lasts for the rest
// of the test.
std::vector<View> cloudViews()
{
    std::vector<View> all;
    for (const Drive &drive :
         {Drive{u"Baidu"_s, u"Baidu"_s, u"/home/cloud/baiduCloud"_s, EnumCloudPlatform::baiduCloud},
          Drive{u"China Mobile"_s, u"Mobile139"_s, u"/home/cloud/mobileCloud"_s, EnumCloudPlatform::mobile139}}) {
        // Binds first, so the page finds the account when it loads, and settles before returning,
        // so callers can look up and click its widgets. Binding again on each call keeps a view
        // independent of what an earlier one did. The drive is captured by value: the views run
        // after the loop and its list are gone.
        const auto bound = [drive](PageFitTest &f) {
            CloudPagesFit::bind(drive.panType);
            CloudDrivePage *page = openDrive(f, drive);
            f.settle();
            return page;
        };
        View terms = dialogView(drive.name + u": terms"_s, [drive](PageFitTest &f) {
            f.open<CloudPage>(u"/home/cloud"_s);
            // The dialog is opened from the general cloud page, not through openDrive, so the
            // platform has to be set by hand before the dialog is constructed. The tag is what the
            // settled check uses to find the dialog again.
            CloudPlatform::platform = drive.platform;
            DialogHost::instance()->show(new DialogCloudHelpWidget(Locator::instance().find<HelpSdk>(), [] {}),
                                         {.tag = DialogCloudHelpWidget::kTag});
        });
        // No taller than its texts: no empty band under the notes in a large window
        // (a line's room at most, where they wrap wider than measured).
        terms.sizes = kSmallestAndLarge;
        // The dialog scrolls by design: with its introduction at double line height, China Mobile's
        // English texts run a line past three quarters of the smallest window.
        terms.verticalScroll = drive.platform == EnumCloudPlatform::mobile139;
        terms.settled = [](PageFitTest &) {
            QWidget *dialog = DialogHost::instance()->content(DialogCloudHelpWidget::kTag);
            // Ends this check alone when the dialog is gone, before the pointer is used below.
            ASSERT_NE(dialog, nullptr);
            auto *notes = dialog->findChild<QWidget *>(u"cloudHelpNotes"_s);
            const QWidget *viewport = dialog->findChild<QScrollArea *>()->viewport();
            // The notes' bottom edge, in the viewport's coordinates, taken from the viewport's
            // height. In a viewport 600 high, notes ending at 570 leave a band of 30 and pass;
            // ending at 540 they leave 60 and fail. Notes running below the visible part give a
            // negative number, which passes.
            const int emptyBand = viewport->height() - notes->mapTo(viewport, QPoint(0, notes->height())).y();
            EXPECT_LE(emptyBand, 40);
        };
        all.push_back(terms);
        // From here the views use the unbound drive, so they stay ahead of the first one that
        // calls bound.
        all.push_back(view(drive.name + u": start"_s, [drive](PageFitTest &f) { openDrive(f, drive); }));
        all.push_back(dialogView(drive.name + u": login"_s, [drive](PageFitTest &f) {
            DialogBaiduLoginWidget::show(openDrive(f, drive)->sdk());
        }));
        all.push_back(dialogView(drive.name + u": login without a browser"_s, [drive](PageFitTest &f) {
            DialogBaiduLoginWidget::show(openDrive(f, drive)->sdk());
            auto *dialog =
                qobject_cast<DialogBaiduLoginWidget *>(DialogHost::instance()->content(DialogBaiduLoginWidget::kTag));
            // The click asks for a browser, which the fixture's opener refuses. The notice is then
            // awaited with isVisibleTo, which asks whether it is hidden within the dialog and does
            // not depend on the dialog being on screen.
            dialog->findChild<QAbstractButton *>()->click();
            processEventsUntil([dialog] { return dialog->noBrowserNotice()->isVisibleTo(dialog); });
        }));
        all.push_back(view(drive.name + u": bound account"_s, bound));
        all.push_back(dialogView(drive.name + u": folder chooser"_s, [bound](PageFitTest &f) {
            bound(f);
            DialogUtil::showFileTreeDialog(t().cloud().saveFileTo());
        }));
        all.push_back(dialogView(drive.name + u": unbinding"_s,
                                 [bound](PageFitTest &f) { bound(f)->findChild<CloudUserWidget *>()->unbind(); }));
        all.push_back(view(drive.name + u": tasks"_s, [bound](PageFitTest &f) {
            QTest::mouseClick(bound(f)->findChild<QAbstractButton *>(u"cloudTasksButton"_s), Qt::LeftButton);
        }));
    }
    return all;
}

TEST_P(CloudPagesFit, EveryCloudDrivePageFitsTheSmallestAndALaptopWindow)
{
    expectEveryViewFits(*this, cloudViews());
}

INSTANTIATE_TEST_SUITE_P(Languages, CloudPagesFit, pageFitLanguages(), pageFitLanguageName);

// ---- Sync, the chat robot ------------------------------------------------

class SyncAndServicePagesFit : public SeededPageFitTest
{
public:
    // Runs after the base constructor, so the demo services are added to a device that already has
    // its films and sources.
    SyncAndServicePagesFit() { seedDemoServices(device(), kOwner); }

    // Reaches the section through the home page, as it is a widget of the home's stack and not a
    // route of its own. The current page must be the home page after openSyncSection; if another
    // section is showing, the cast gives null.
    static Sync *sync(PageFitTest &f)
    {
        f.openSyncSection();
        auto *home = qobject_cast<Home *>(f.app.navigator().current()->page());
        return qobject_cast<Sync *>(home->sections()->currentWidget());
    }

    // The folder with the longest name.
    static SdkVerySyncListItem longestFolder(Sync *sync)
    {
        // Needs at least one folder, since the search starts from the first. Length is that of the
        // whole path, so "/Studio projects" with 16 characters beats "/Photos" with 7; on a tie
        // the earlier folder stays. The result is a copy, independent of later changes to the
        // list.
        SdkVerySyncListItem longest = sync->sdk().folderList.at(0);
        for (qsizetype i = 0; i < sync->sdk().folderList.size(); ++i)
            if (sync->sdk().folderList.at(i).path().size() > longest.path().size())
                longest = sync->sdk().folderList.at(i);
        return longest;
    }
};

WxRobotPage *robot(PageFitTest &f)
{
    // Waits for the first card, so the grid is not measured empty and selecting all has something
    // to select.
    return openAndWait<WxRobotPage>(f, u"/home/wxRobot"_s, {}, [](WxRobotPage *p) { return !p->cards().isEmpty(); });
}

// The sync table with one folder receiving and one sending: both rate columns
// show the rate the demo's engine copies at.
void openSyncWithBothRates(PageFitTest &f)
{
    SyncSdk &sdk = SyncAndServicePagesFit::sync(f)->sdk();
    // The rates as a poll measures them; the device's engine follows the real
    // clock here, so its polls stop rather than measure nothing.
    sdk.stopPolling();
    constexpr qint64 kRate = fixture::SyncEngine::bytesPerSecond; // "256.00 KB/s"
    for (int i = 0; i < sdk.folderList.size(); ++i) {
        // Works on a copy that is put back with replace. Folders other than the two named ones
        // take the continue and keep the values they were loaded with.
        SdkVerySyncListItem folder = sdk.folderList.at(i);
        if (folder.path() == u"/Studio projects"_s) {
            folder.setState(u"syncing"_s);
            folder.setTotalIncoming(kRate);
        } else if (folder.path() == u"/Photos"_s) {
            folder.setState(u"idle"_s);
            folder.setTotalOutgoing(kRate);
        } else {
            continue;
        }
        sdk.folderList.replace(i, folder);
    }
    // Asks the same functions that work out a folder's rates, not the fields set above. If the
    // demo folders were renamed or the rules for showing a rate changed, this would fail instead
    // of letting a table with blank rate columns pass.
    bool receiving = false;
    bool sending = false;
    for (const SdkVerySyncListItem &folder : sdk.folderList.items()) {
        receiving = receiving || syncReceiveRate(folder).has_value();
        sending = sending || syncSendRate(folder).has_value();
    }
    EXPECT_TRUE(receiving && sending);
}

std::vector<View> syncAndServiceViews()
{
    using F = SyncAndServicePagesFit;
    return {
        view(u"sync, no folder"_s,
             [](PageFitTest &f) {
                 // The home page is opened afresh and the engine replaced before the sync entry is
                 // clicked, so the section is first shown with the new engine behind it.
                 f.app.navigator().clearAndPush(u"/home"_s);
                 F::device().syncEngine() = fixture::SyncEngine();
                 auto *home = qobject_cast<Home *>(f.app.navigator().current()->page());
                 QTest::mouseClick(home->sideMenu()->entry(SideMenu::kSyncEntry), Qt::LeftButton);
             }),
        dialogView(u"sync, create menu"_s,
                   [](PageFitTest &f) { F::sync(f)->findChild<CreateSyncButton *>()->showPopup(); }),
        dialogView(u"sync, folder chooser"_s,
                   [](PageFitTest &f) {
                       F::sync(f);
                       DialogUtil::showFileTreeDialog(t().mine().createNewSync());
                   }),
        dialogView(u"sync, paste a key"_s,
                   [](PageFitTest &f) {
                       F::sync(f);
                       DialogPasteKeyWidget::show();
                   }),
        dialogView(u"sync, folder settings"_s,
                   [](PageFitTest &f) {
                       Sync *page = F::sync(f);
                       page->table()->handleSyncDevices(F::longestFolder(page).id());
                       // The settings dialog may open only after further events, so the view waits
                       // until the host has one before it is measured.
                       processEventsUntil([] { return DialogHost::instance()->openCount() > 0; });
                   }),
        dialogView(u"sync, removing a folder"_s,
                   [](PageFitTest &f) { DialogRemoveSyncWidget::show(F::longestFolder(F::sync(f))); }),
        dialogView(u"sync, sharing a folder"_s,
                   [](PageFitTest &f) { DialogSyncShareInfoWidget::show(F::longestFolder(F::sync(f))); }),
        dialogView(u"sync, clearing all"_s, [](PageFitTest &f) { F::sync(f)->clearAll(); }),
        view(u"browser extension"_s, [](PageFitTest &f) { f.open<QWidget>(u"/home/browserExtension"_s); }),
        // The robot's messages are a grid longer than any window.
        view(
            u"chat robot"_s, [](PageFitTest &f) { robot(f); }, true),
        view(
            u"chat robot, all selected"_s, [](PageFitTest &f) { robot(f)->selectAllBox()->click(); }, true),
        dialogView(
            u"chat robot, a whole text"_s,
            [](PageFitTest &f) {
                // The sentence has 62 characters, so thirty of them make 1860, enough to need
                // scrolling. The robot page is opened while the arguments are evaluated, so it is
                // in place before the dialog is shown.
                WxRobotPage::showTextDialog(
                    QString(u"Meeting moved to 3 pm, details at https://example.org/agenda. "_s).repeated(30),
                    robot(f));
            },
            1, true),
    };
}

TEST_P(SyncAndServicePagesFit, EverySyncAndServicePageFitsTheSmallestAndALaptopWindow)
{
    expectEveryViewFits(*this, syncAndServiceViews());
}

// A folder's name as long as "Studio projects" shows whole even in the
// smallest window, and every name in a large one: the other columns give
// their spare room first.
void expectWholeNames(PageFitTest &f)
{
    auto *home = qobject_cast<Home *>(f.app.navigator().current()->page());
    auto *page = qobject_cast<Sync *>(home->sections()->currentWidget());
    ASSERT_NE(page, nullptr);
    // From a width of 1600 each name must show whole. Below that, just labels whose natural width
    // is at most 120 must: at 1080, a name needing 110 may not be elided, while one needing 200
    // may.
    const bool large = f.app.width() >= 1600;
    for (const SdkVerySyncListItem &folder : page->sdk().folderList.items()) {
        const QString name = syncFolderName(folder.path());
        for (const ElidedLabel *label : page->table()->findChildren<ElidedLabel *>()) {
            if (label->text() == name && (large || label->sizeHint().width() <= 120)) {
                EXPECT_FALSE(label->isElided()) << name.toStdString() << " in " << label->width();
            }
        }
    }
}

// The sync table as it shows live transfers, a rate in both rate columns, in
// the smallest and a large window and after a resize.
TEST_P(SyncAndServicePagesFit, TheSyncTableFitsWithBothRates)
{
    // The check is attached before atBothSizes receives the view, so it goes along to both sizes.
    View shown{u"sync, both rates"_s, openSyncWithBothRates};
    shown.settled = expectWholeNames;
    expectEveryViewFits(*this, atBothSizes(shown));
}

INSTANTIATE_TEST_SUITE_P(Languages, SyncAndServicePagesFit, pageFitLanguages(), pageFitLanguageName);

} // namespace
