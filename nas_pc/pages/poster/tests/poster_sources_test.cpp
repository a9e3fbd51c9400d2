// The scrape sources against the fake device: the add-folder dialog (its
// filter, its path through folders and back, dismissing, the scrape request),
// the source chooser coming back after the close icon only, the rows' texts
// and the removal of a source.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/poster/dialog_add_scrape_widget.h"
#include "nas_pc/pages/poster/dialog_file_item_widget.h"
#include "nas_pc/pages/poster/poster_add_and_remove_source.h"
#include "nas_pc/pages/poster/poster_add_storage_cloud.h"
#include "nas_pc/pages/poster/poster_add_scrape_item.h"
#include "nas_pc/pages/poster/poster_add_scrape_page.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_sdk.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_pc/pages/poster/scrape_folder_rules.h"
#include "nas_pc/pages/poster/scrape_source_texts.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Sets up the fake device's folders and the objects the dialogs look up in the Locator. The
// helpers open the add-folder dialog and walk through its folders, waiting for each listing before
// they return.
class PosterSources : public ::testing::Test
{
protected:
    PosterSources()
    {
        strategy = Locator::instance().put(std::make_unique<StrategyModel>());
        // This is the value that the body of the scrape request is expected to carry as its
        // language.
        strategy->movieWallLanguage = u"EN"_s;
        sdk = &PosterWallSdk::put(Locator::instance());
        // /a offers a subfolder, while /a/b holds just a video, so the tests can reach both a
        // level with folders and one with nothing to choose.
        for (const QString &folder : {u"/a"_s, u"/a/b"_s, u"/c"_s})
            FileBrowserEnvironment::content().addFolder(u"U1000"_s, folder);
        FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/a/b/film.mkv"_s, "video");
    }
    ~PosterSources() override
    {
        // The dialogs go first and their deferred deletions are carried out before the SDK objects
        // are removed, so no widget outlives the objects it works with.
        while (host().openCount() > 0)
            host().dismiss();
        // Objects released with deleteLater() are destroyed when this event is delivered, so it is
        // sent explicitly here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
        Locator::instance().remove<PosterWallSdk>();
        Locator::instance().remove<PlayerSdk>();
        Locator::instance().remove<StrategyModel>();
        drainEvents();
    }

    static DialogHost &host() { return *DialogHost::instance(); }

    // The cast relies on kTag being used for this type of dialog alone. The root listing has
    // arrived when this returns.
    DialogAddScrapeWidget *openAddFolder(std::function<void()> callback = {})
    {
        DialogAddScrapeWidget::show(host(), std::move(callback));
        auto *dialog = static_cast<DialogAddScrapeWidget *>(host().content(DialogAddScrapeWidget::kTag));
        waitForListing(dialog);
        return dialog;
    }

    // A failed ASSERT leaves just this helper, not the calling test, so the test goes on with the
    // failure recorded.
    static void waitForListing(DialogAddScrapeWidget *dialog)
    {
        ASSERT_TRUE(processEventsUntil([dialog] { return !dialog->isListing.value(); }));
    }

    // Returns right after the matching click, because the click reloads the listing the loop is
    // walking through. A missing name is reported as a failure instead of passing silently.
    static void openFolder(DialogAddScrapeWidget *dialog, const QString &name)
    {
        for (DialogFileItemWidget *item : dialog->items()) {
            if (item->item().fileName() == name) {
                emit item->clicked();
                waitForListing(dialog);
                return;
            }
        }
        ADD_FAILURE() << "no folder " << name.toStdString();
    }

    static QStringList names(const DialogAddScrapeWidget *dialog)
    {
        QStringList shown;
        for (const DialogFileItemWidget *item : dialog->items())
            shown.append(item->item().fileName());
        return shown;
    }

    int scrapeListRequests() const { return int(env.bodiesOf("moviewall/getScrapeList").size()); }

    FileBrowserEnvironment env;
    // Both pointers are borrowed. The Locator owns the objects, and the destructor removes them
    // there.
    StrategyModel *strategy = nullptr;
    PosterWallSdk *sdk = nullptr;
};

struct FolderCase
{
    const char *name;
    // One entry in the form the device lists it, with the flags that decide whether it is offered.
    Json entry;
    bool offered;
};

class ScrapeFolderFilter : public ::testing::TestWithParam<FolderCase>
{
};

} // namespace

TEST_P(ScrapeFolderFilter, OffersOrdinaryFoldersAndTheNamedOnesOnlyWhenTheyAreFolders)
{
    EXPECT_EQ(poster::isScrapeFolderChoice(SdkFileItem(GetParam().entry)), GetParam().offered);
}

// Ordinary folders are offered, system and USB ones are not, except for a few names. The name
// alone is not enough: Download is offered as a system folder but refused as a file, and appdata
// is refused although it is a folder.
INSTANTIATE_TEST_SUITE_P(
    Entries, ScrapeFolderFilter,
    ::testing::Values(
        FolderCase{"OrdinaryFolder", Json{{"file_name", "Movies"}, {"is_file", false}}, true},
        FolderCase{"SystemVdata", Json{{"file_name", "vdata"}, {"is_file", false}, {"is_sys_dir", true}}, true},
        FolderCase{"UsbCopy", Json{{"file_name", "Usb_Copy"}, {"is_file", false}, {"is_usb", true}}, true},
        FolderCase{"ChineseDownloads", Json{{"file_name", "下载"}, {"is_file", false}, {"is_sys_dir", true}}, true},
        FolderCase{"DownloadFolder", Json{{"file_name", "Download"}, {"is_file", false}, {"is_sys_dir", true}}, true},
        FolderCase{"DownloadFile", Json{{"file_name", "Download"}, {"is_file", true}}, false},
        FolderCase{"OtherSystemFolder", Json{{"file_name", "appdata"}, {"is_file", false}, {"is_sys_dir", true}}, false},
        FolderCase{"OtherUsbFolder", Json{{"file_name", "sdb1"}, {"is_file", false}, {"is_usb", true}}, false},
        FolderCase{"OrdinaryFile", Json{{"file_name", "film.mkv"}, {"is_file", true}}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ScrapeFolderPaths, GoDownAndUpByNonEmptySegments)
{
    // Joining at the root must not double the slash, and the root is its own parent, so going up
    // from there stays put.
    EXPECT_EQ(poster::childFolderPath(u"/"_s, u"Movies"_s), u"/Movies"_s);
    EXPECT_EQ(poster::childFolderPath(u"/Movies"_s, u"Kids"_s), u"/Movies/Kids"_s);
    EXPECT_EQ(poster::parentFolderPath(u"/Movies/Kids"_s), u"/Movies"_s);
    EXPECT_EQ(poster::parentFolderPath(u"/Movies"_s), u"/"_s);
    EXPECT_EQ(poster::parentFolderPath(u"/"_s), u"/"_s);
}

TEST_F(PosterSources, ThePathLineFollowsTheFoldersDownAndBack)
{
    DialogAddScrapeWidget *dialog = openAddFolder();
    EXPECT_EQ(dialog->pathText(), u"Path:Root directory"_s);
    // isVisibleTo() asks whether the arrow would show along with the dialog, so the answer does
    // not depend on the dialog being on screen.
    EXPECT_FALSE(dialog->backArrow()->isVisibleTo(dialog));
    EXPECT_TRUE(names(dialog).contains(u"a"_s));
    openFolder(dialog, u"a"_s);
    // The whole list is compared here, whereas at the root only the presence of a is checked,
    // since the root may list other folders too.
    EXPECT_EQ(names(dialog), QStringList{u"b"_s});
    openFolder(dialog, u"b"_s);
    // The root's text has an ASCII colon and the path lines a full-width one. The difference is
    // part of the expected strings.
    EXPECT_EQ(dialog->pathText(), u"Path：/a/b"_s);
    // Only the file: no folder to show.
    EXPECT_EQ(dialog->shownState(), 2);
    EXPECT_TRUE(dialog->backArrow()->isVisibleTo(dialog));
    emit dialog->backArrow()->clicked();
    waitForListing(dialog);
    EXPECT_EQ(dialog->pathText(), u"Path：/a"_s);
    emit dialog->backArrow()->clicked();
    waitForListing(dialog);
    EXPECT_EQ(dialog->pathText(), u"Path:Root directory"_s);
    // The path is kept in the SDK and outlives a single listing, so it has to follow the way back
    // up to the root as well.
    EXPECT_EQ(sdk->currentPath, u"/"_s);
}

TEST_F(PosterSources, ADismissBelowTheTopGoesUpAndAtTheTopCloses)
{
    DialogAddScrapeWidget *dialog = openAddFolder();
    openFolder(dialog, u"a"_s);
    // Below the root the first back is used up by going one folder up: the dialog stays open and
    // lists again. The second one, at the root, closes it.
    host().back();
    ASSERT_EQ(host().openCount(DialogAddScrapeWidget::kTag), 1);
    waitForListing(dialog);
    EXPECT_EQ(dialog->pathText(), u"Path:Root directory"_s);
    host().back();
    EXPECT_EQ(host().openCount(DialogAddScrapeWidget::kTag), 0);
}

TEST_F(PosterSources, ConfirmingAFolderStartsItsScrapeInTheDevicesLanguage)
{
    env.run(sdk->getScrapeList());
    // The baseline against which the reload after adding the folder is measured.
    const int loads = scrapeListRequests();
    int added = 0;
    DialogAddScrapeWidget *dialog = openAddFolder([&added] { ++added; });
    // At the root no folder has been chosen, so confirming gives a message and leaves the dialog
    // open.
    emit dialog->confirmButton()->clicked();
    EXPECT_EQ(env.takeToasts(), QStringList{u"Please select the directory to scrape"_s});
    EXPECT_EQ(host().openCount(DialogAddScrapeWidget::kTag), 1);

    openFolder(dialog, u"a"_s);
    openFolder(dialog, u"b"_s);
    emit dialog->confirmButton()->clicked();
    ASSERT_TRUE(processEventsUntil([] { return host().openCount(DialogAddScrapeWidget::kTag) == 0; }));
    // The comparison covers the exact bytes and the number of requests, so it also proves that the
    // refused confirmation at the root sent nothing.
    EXPECT_EQ(env.bodiesOf("moviewall/startScrape"),
              QList<QByteArray>{R"({"absolute_path":"/a/b","storage_type":"local","force":0,"language":"EN"})"});
    EXPECT_EQ(added, 1);
    EXPECT_EQ(env.takeToasts(), QStringList{u"Directory added successfully"_s});
    EXPECT_EQ(host().openCount(DialogAddScrapeWidget::kTag), 0);
    EXPECT_EQ(sdk->currentPath, u"/"_s);
    ASSERT_TRUE(processEventsUntil([&] { return sdk->scrapeList.size() == 1; }));
    EXPECT_GT(scrapeListRequests(), loads);
    EXPECT_TRUE(sdk->isPolling());
    EXPECT_EQ(sdk->scrapeList.at(0).absolute_path(), u"/a/b"_s);
    // The one video is /a/b/film.mkv, which the fixture placed there.
    EXPECT_EQ(sdk->scrapeList.at(0).video_count(), 1);

    // The poll follows the device's scan; once it has ended the folder's film is the newest one.
    for (int tick = 0; tick < 12 && sdk->isPolling(); ++tick) {
        const int polls = scrapeListRequests();
        // Moves the fake clock by one poll interval, so each round triggers one poll without real
        // waiting. The 200 ms after the request leave time for its answer, and the limit of twelve
        // rounds keeps an endless poll from hanging the test.
        FileBrowserEnvironment::clock().advance(PosterWallSdk::kScrapePollInterval);
        processEventsUntil([&] { return scrapeListRequests() > polls; });
        processEventsUntil([] { return false; }, 200ms);
    }
    EXPECT_FALSE(sdk->isPolling());
    // Status 3 is a finished scan, the state the row texts call "Scan complete".
    EXPECT_EQ(sdk->scrapeList.at(0).status(), 3);
    EXPECT_TRUE(processEventsUntil([&] {
        return !sdk->recentAddFilmList.isEmpty() && sdk->recentAddFilmList.at(0).absolutePath() == u"/a/b/film.mkv"_s;
    }));
}

TEST_F(PosterSources, TheCloseIconBringsTheChooserBackButCancelDoesNot)
{
    // Looks the chooser up again on each call, because it closes when the folder dialog opens and
    // a new one may come back later.
    const auto chooser = [] {
        return static_cast<PosterAddAndRemoveSource *>(host().content(PosterAddAndRemoveSource::kTag));
    };
    PosterAddAndRemoveSource::show(host(), [] {});
    chooser()->openLocalDir();
    EXPECT_EQ(host().openCount(PosterAddAndRemoveSource::kTag), 0);
    auto *dialog = static_cast<DialogAddScrapeWidget *>(host().content(DialogAddScrapeWidget::kTag));
    ASSERT_NE(dialog, nullptr);
    emit dialog->closeIcon()->clicked();
    // The chooser returns through the event loop, so its arrival is waited for.
    ASSERT_TRUE(processEventsUntil([] { return host().openCount(PosterAddAndRemoveSource::kTag) == 1; }));
    EXPECT_EQ(host().openCount(DialogAddScrapeWidget::kTag), 0);

    chooser()->openLocalDir();
    dialog = static_cast<DialogAddScrapeWidget *>(host().content(DialogAddScrapeWidget::kTag));
    ASSERT_NE(dialog, nullptr);
    waitForListing(dialog);
    emit dialog->cancelButton()->clicked();
    // Nothing is expected to appear after Cancel, so pending events are run first; otherwise a
    // chooser that was about to return could be missed.
    drainEvents();
    EXPECT_EQ(host().openCount(DialogAddScrapeWidget::kTag), 0);
    EXPECT_EQ(host().openCount(PosterAddAndRemoveSource::kTag), 0);
}

TEST_F(PosterSources, TheChinaMobileEntryOpensTheCloudStorageDialog)
{
    PosterAddAndRemoveSource::show(host(), [] {});
    auto *chooser = static_cast<PosterAddAndRemoveSource *>(host().content(PosterAddAndRemoveSource::kTag));
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->cloudEntry(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return host().openCount(PosterAddStorageCloud::kTag) == 1; }));
    EXPECT_EQ(host().openCount(PosterAddAndRemoveSource::kTag), 0);
    host().dismiss(PosterAddStorageCloud::kTag);
    drainEvents();
}

TEST_F(PosterSources, ConfirmedRemovalDropsTheSourceAndThePartnersFolderStays)
{
    FileBrowserEnvironment::content().scrapeSources = {
        Json{{"task_id", 7}, {"absolute_path", "/Movies"}, {"name", "Movies"}, {"status", 3}, {"storage_type", "local"}},
        Json{{"task_id", 8}, {"absolute_path", "/m3u8/films"}, {"name", "films"}, {"status", 3}}};
    env.run(sdk->getScrapeList());
    ASSERT_EQ(sdk->scrapeList.size(), 2);
    // Builds a step to be tried repeatedly: it reports false until the confirmation dialog is
    // open, then closes it with the given result and reports true.
    const auto answer = [](QVariant result) {
        return [result] {
            if (host().openCount(u"normalDialog"_s) == 0)
                return false;
            host().dismiss(u"normalDialog"_s, result);
            return true;
        };
    };

    PosterAddScrapeItemWidget partner(*sdk, sdk->scrapeList.at(1));
    // Even an accepting answer must leave this source in place: its path lies under /m3u8, and no
    // request may go out for it.
    env.run(partner.remove(), answer(true));
    PosterAddScrapeItemWidget movies(*sdk, sdk->scrapeList.at(0));
    env.run(movies.remove(), answer(false));
    // Covers two cases at once: the partner's folder with a yes and the ordinary folder with a no.
    EXPECT_TRUE(env.bodiesOf("moviewall/removeScrape").isEmpty());
    EXPECT_EQ(sdk->scrapeList.size(), 2);

    env.run(movies.remove(), answer(true));
    // One request is expected, for task 7 alone, with the id sent inside a list.
    EXPECT_EQ(env.bodiesOf("moviewall/removeScrape"), QList<QByteArray>{R"({"task_idL":[7]})"});
    ASSERT_EQ(sdk->scrapeList.size(), 1);
    EXPECT_EQ(sdk->scrapeList.at(0).taskId(), 8);
    EXPECT_EQ(env.takeToasts(), QStringList{u"Removed successfully"_s});
    // The device hides the folder's films.
    for (const Json &film : FileBrowserEnvironment::content().filmLibrary.records)
        EXPECT_FALSE(film.value("absolute_path", "").starts_with("/Movies/"));
}

TEST_F(PosterSources, ARowTellsThatAClickRemovesItsSource)
{
    // The empty tip belongs to the source under /m3u8, for which the page offers no removal.
    const struct
    {
        Json source;
        QString tip;
    } cases[] = {{Json{{"task_id", 7}, {"absolute_path", "/Movies"}, {"name", "Movies"}, {"status", 3}}, u"Remove directory"_s},
                 {Json{{"task_id", 8}, {"absolute_path", "/m3u8/films"}, {"name", "films"}, {"status", 3}}, QString()}};
    for (const auto &c : cases) {
        const PosterAddScrapeItemWidget row(*sdk, SdkScrapeListData(c.source));
        EXPECT_EQ(row.toolTip(), c.tip) << c.source.dump();
    }
}

TEST_F(PosterSources, ThePageListsTheSourcesAndAsksTheCloudDrivesState)
{
    FileBrowserEnvironment::content().scrapeSources = {
        Json{{"task_id", 7}, {"absolute_path", "/Movies"}, {"name", "Movies"}, {"status", 3}},
        Json{{"task_id", 8}, {"absolute_path", "/m3u8"}, {"name", "m3u8"}, {"status", 3}},
        Json{{"task_id", 9}, {"absolute_path", "/TV"}, {"name", "TV"}, {"status", 2}}};
    PosterAddScrapePage page;
    // Three sources give two rows, since /m3u8 is left out of the list, and TV therefore moves up
    // to row 1.
    ASSERT_TRUE(processEventsUntil([&] { return page.rows().size() == 2; }));
    EXPECT_EQ(page.rows()[0]->texts().first(), u"Movies"_s);
    EXPECT_EQ(page.rows()[1]->texts().first(), u"TV"_s);
    EXPECT_EQ(page.addButton()->text(), u"+ Add content"_s);
    EXPECT_TRUE(processEventsUntil([&] {
        return !env.bodiesOf("pan/getUserInfo").isEmpty() && !env.bodiesOf("pan/panList").isEmpty();
    }));
    // The fixture's destructor does not remove this SDK, so without this line it would stay
    // registered for the following tests.
    Locator::instance().remove<PosterMobileCloudSdk>();
}

TEST_F(PosterSources, AddingToAListLongerThanTheViewBringsTheNewSourceIntoView)
{
    for (int i = 0; i < 12; ++i)
        FileBrowserEnvironment::content().scrapeSources.append(
            Json{{"task_id", 100 + i}, {"absolute_path", "/Films " + std::to_string(i)}, {"name", "Films " + std::to_string(i)},
                 {"status", 3}, {"storage_type", "local"}});
    // This test has its own window and dialog host, so dialogs are looked up through windowHost
    // and not through the fixture's host().
    QWidget window;
    window.resize(1080, 720);
    DialogHost *windowHost = new DialogHost(&window);
    auto *page = new PosterAddScrapePage(&window);
    page->resize(window.size());
    window.show();
    ASSERT_TRUE(processEventsUntil([page] { return page->rows().size() == 12; }));
    drainEvents();
    QScrollBar *bar = page->sourceList()->verticalScrollBar();
    // Without a scroll range the new row would be visible anyway and the checks below would show
    // nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);

    page->openSourceChooser();
    auto *chooser = static_cast<PosterAddAndRemoveSource *>(windowHost->content(PosterAddAndRemoveSource::kTag));
    ASSERT_NE(chooser, nullptr);
    chooser->openLocalDir();
    auto *dialog = static_cast<DialogAddScrapeWidget *>(windowHost->content(DialogAddScrapeWidget::kTag));
    ASSERT_NE(dialog, nullptr);
    waitForListing(dialog);
    openFolder(dialog, u"a"_s);
    emit dialog->confirmButton()->clicked();
    ASSERT_TRUE(processEventsUntil([page] { return page->rows().size() == 13; }));
    drainEvents();
    PosterAddScrapeItemWidget *added = page->rows().back();
    EXPECT_EQ(added->texts().first(), u"a"_s);
    const QRect shown = page->sourceList()->viewport()->rect();
    // Worked out anew on each call, because scrolling moves the row while the viewport's own
    // rectangle stays the same.
    const auto rowShown = [&] { return QRect(added->mapTo(page->sourceList()->viewport(), QPoint(0, 0)), added->size()); };
    // The row has been added below the visible part and the list has not moved yet, since the jump
    // waits for kJumpDelay on the fake clock.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(shown.intersects(rowShown()));

    FileBrowserEnvironment::clock().advance(PosterAddScrapePage::kJumpDelay);
    processEventsUntil([bar] { return bar->value() > 0; });
    drainEvents();
    // contains() asks for the whole row, so one cut off at the lower edge fails.
    EXPECT_TRUE(shown.contains(rowShown())) << rowShown().y() << " + " << added->height() << " in " << shown.height();
    // The dialogs are closed while the local window and its host still exist.
    while (windowHost->openCount() > 0)
        windowHost->dismiss();
}

struct SourceRowCase
{
    const char *name;
    Json source;
    // In the order the test builds them: name, count, content line and state.
    QStringList texts;
};

class ScrapeSourceRows : public ::testing::TestWithParam<SourceRowCase>
{
};

TEST_P(ScrapeSourceRows, ShowNameCountLineAndState)
{
    const SdkScrapeListData source(GetParam().source);
    EXPECT_EQ((QStringList{poster::scrapeSourceName(source), poster::scrapeSourceCount(source),
                           poster::scrapeSourceContent(source), poster::scrapeSourceState(source)}),
              GetParam().texts);
}

// The two long names mark the limit: 51 characters are cut to 50 plus dots, while exactly 50 stay
// whole. Missing counts read as 0/0, and a status without a text, here 4, gives an empty state
// while the other lines are still filled.
INSTANTIATE_TEST_SUITE_P(
    States, ScrapeSourceRows,
    ::testing::Values(
        SourceRowCase{"WaitingWithoutCounts",
                Json{{"name", "Movies"}, {"status", 0}, {"detail", {{"index", -1}, {"total", -1}}}},
                {u"Movies"_s, u"0/0"_s, u"Scanning local files..."_s, u"Waiting"_s}},
        SourceRowCase{"Scanning",
                Json{{"name", "Movies"}, {"status", 1}, {"scrape_count", 3}, {"video_count", 9},
                     {"detail", {{"progress", 33}, {"currentFile", "/Movies/a.mkv"}}}},
                {u"Movies"_s, u"3/9"_s, u"Scraping in progress：/Movies/a.mkv"_s, u"Scanning in progress"_s}},
        SourceRowCase{"FinishedCloud",
                Json{{"name", std::string(51, 'x')}, {"status", 3}, {"scrape_count", 9}, {"video_count", 9},
                     {"storage_type", "Mobile139"}, {"storage_user", "139***01"}},
                {QString(50, u'x') + u"..."_s, u"9/9"_s, u"139***01 from Mobile cloud"_s, u"Scan complete"_s}},
        SourceRowCase{"UnknownState",
                Json{{"name", std::string(50, 'y')}, {"status", 4}, {"scrape_count", 0}, {"video_count", 2},
                     {"absolute_path", "/TV"}},
                {QString(50, u'y'), u"0/2"_s, u"Local path：/TV"_s, QString()}}),
    [](const auto &info) { return std::string(info.param.name); });
