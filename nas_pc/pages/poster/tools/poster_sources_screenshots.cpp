// Renders the scrape-sources page (sources in every state, no source), the
// source chooser, the add-folder dialog (folders, an empty folder) and the
// scrape-language page with its menu, in both languages and at both window
// sizes into PNG files, signed in to the fake device on loopback. Run it
// with a throw-away HOME: it stores the signed-in user and a test
// certificate there.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/poster/dialog_add_scrape_widget.h"
#include "nas_pc/pages/poster/poster_add_and_remove_source.h"
#include "nas_pc/pages/poster/poster_add_scrape_page.h"
#include "nas_pc/pages/poster/poster_language_page.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Json = fixture::DeviceContent::Json;

// Five status values over six sources: 3 occurs twice, with 280 of 284 videos scraped and again
// under /m3u8/partner. Task 2 carries a detail whose index 96 of total 240 gives its progress of
// 40 and repeats its two counts, while task 3 has -1 for both. Task 4 is the one entry that is not
// local: its path has no leading slash and it names a storage user.
QList<Json> sourcesInEveryState()
{
    return {
        Json{{"task_id", 1}, {"absolute_path", "/Movies"}, {"name", "Movies"}, {"status", 3}, {"storage_type", "local"},
             {"scrape_count", 280}, {"video_count", 284}},
        Json{{"task_id", 2}, {"absolute_path", "/TV Shows"}, {"name", "TV Shows"}, {"status", 1},
             {"storage_type", "local"}, {"scrape_count", 96}, {"video_count", 240},
             {"detail", {{"progress", 40}, {"currentFile", "/TV Shows/Silent Harbor/E4.mkv"}, {"index", 96}, {"total", 240}}}},
        Json{{"task_id", 3}, {"absolute_path", "/Videos"}, {"name", "Videos"}, {"status", 0}, {"storage_type", "local"},
             {"detail", {{"progress", 0}, {"index", -1}, {"total", -1}}}},
        Json{{"task_id", 4}, {"absolute_path", "1811245"}, {"name", "Family films from the cloud drive"}, {"status", 2},
             {"storage_type", "Mobile139"}, {"storage_user", "139****0001"}, {"scrape_count", 12}, {"video_count", 12}},
        Json{{"task_id", 5}, {"absolute_path", "/m3u8/partner"}, {"name", "partner"}, {"status", 3},
             {"storage_type", "local"}, {"scrape_count", 40}, {"video_count", 40}},
        Json{{"task_id", 6}, {"absolute_path", "/Archive/Old camcorder tapes digitised in the winter of 2019"},
             {"name", "Old camcorder tapes digitised in the winter of 2019 and never sorted since then"}, {"status", 5},
             {"storage_type", "local"}, {"scrape_count", 0}, {"video_count", 31}},
    };
}

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::FakeDevice &device = sdk.nas().device();
    fixture::DeviceContent &content = device.content();
    // /Movies gets no subfolder, which the empty-folder picture below relies on; adding one here
    // would change that picture.
    for (const QString &path : {u"/Movies"_s, u"/TV Shows"_s, u"/Videos"_s, u"/Videos/Holidays"_s,
                                u"/Home videos recorded on the old camcorder"_s, u"/Download"_s})
        content.addFolder(u"U1000"_s, path);
    sdk.signIn();
    settle();
    // Registered once for the whole run, unlike the two SDKs removed at the end of each language
    // pass.
    Locator::instance().put(std::make_unique<StrategyModel>());

    shots.forEachLanguage([&](const QString &) {
        ShotStage stage;
        stage.window.show();
        const auto shoot = [&](const QString &name) { shots.shoot(stage.window, name); };

        // Set again on each pass, since the pass before left the list cleared, and before the page
        // is made, so that the page finds it when it loads.
        content.scrapeSources = sourcesInEveryState();
        stage.showPage(new PosterAddScrapePage);
        shoot(u"poster_sources"_s);
        PosterWallSdk::put(Locator::instance()).stopLoopScrape();

        PosterAddAndRemoveSource::show(*stage.host, [] {});
        settle(300);
        shoot(u"poster_sources_chooser"_s);
        // The chooser is fetched by its tag and driven directly, in place of a click. The cast
        // relies on kTag naming this dialog type, and the lookup on the chooser still being up.
        static_cast<PosterAddAndRemoveSource *>(stage.host->content(PosterAddAndRemoveSource::kTag))->openLocalDir();
        settle(900);
        shoot(u"poster_sources_add_folder"_s);
        // The path has to be set before the listing is asked for again; /Movies was added without
        // children, so the dialog comes out empty.
        PosterWallSdk::put(Locator::instance()).currentPath = u"/Movies"_s;
        static_cast<DialogAddScrapeWidget *>(stage.host->content(DialogAddScrapeWidget::kTag))->getFileList();
        settle(900);
        shoot(u"poster_sources_add_folder_empty"_s);
        // Taken down here, or the dialog would still lie over the pages shot next.
        stage.host->dismiss(DialogAddScrapeWidget::kTag);
        settle(300);

        content.scrapeSources.clear();
        stage.showPage(new PosterAddScrapePage);
        shoot(u"poster_sources_none"_s);

        auto *languagePage = new PosterLanguagePage;
        stage.showPage(languagePage);
        shoot(u"poster_language"_s);
        languagePage->openMenu();
        settle(300);
        shoot(u"poster_language_menu"_s);
        stage.host->dismiss(PosterLanguagePage::kMenuTag);
        // A blank widget takes the page's place before the SDKs are removed, so no poster page is
        // on show when they go.
        stage.showPage(new QWidget);
        Locator::instance().remove<PosterWallSdk>();
        Locator::instance().remove<PlayerSdk>();
    });
    return shots.finish();
}
