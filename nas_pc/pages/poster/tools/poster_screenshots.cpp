// Renders the poster wall (home rows, loading, empty library, the refresh
// box, the tips page, a film's detail, overview, media information and episodes, the tag
// and all-films lists with their filter panels, the add-cloud-storage dialog
// and the cloud folder picker) in both
// languages and at both window sizes into PNG files, signed in to the fake
// device on loopback with the demo's film library. Run it with a throw-away
// HOME: it stores the signed-in user and a test certificate there.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/poster/all_film_item_widget.h"
#include "nas_pc/pages/poster/all_list_page.h"
#include "nas_pc/pages/poster/film_detail_page.h"
#include "nas_pc/pages/poster/poster_add_storage_cloud.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_child.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_list.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_page.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_sdk.h"
#include "nas_pc/pages/poster/film_pages.h"
#include "nas_pc/pages/poster/filter_panels.h"
#include "nas_pc/pages/poster/help_page.h"
#include "nas_pc/pages/poster/poster_header.h"
#include "nas_pc/pages/poster/poster_page.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_pc/pages/poster/tags_list_page.h"
#include "testing/demo/demo_films.h"
#include "testing/http/fault.h"

#include <QApplication>
#include <QEnterEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Walks one stage window through a fixed series of pages and dialogs for each language, letting
// each state settle where it has to load before saving it under a name. The order matters: dialogs
// are dismissed by tag before the next page is shot, and states that pass too quickly, such as
// loading, are forced by setting a flag and then clearing it. Each pass ends with an empty library
// and removes the shared controllers, so the next one restores the library and starts anew. The
// helper picks the first record of a type whose status is 2, or a default record if there is none.
SdkFilmsDetailList firstRecord(const fixture::FilmLibrary &library, int ftype)
{
    for (const Json &record : library.records)
        if (record.value("ftype", 0) == ftype && record.value("status", 0) == 2)
            return SdkFilmsDetailList(record);
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::FakeDevice &device = sdk.nas().device();
    // Seeded before the sign-in, so the films are in place when the first requests arrive.
    seedDemoFilms(device, QStringLiteral("U1000"));
    sdk.signIn();
    settle();
    // A copy, not a reference: each pass ends by emptying the device's library, and the next needs
    // the films back.
    const fixture::FilmLibrary library = device.content().filmLibrary;
    // Chosen once, so both languages show the same film and series. Type 10 is the one with
    // episodes, needed for the episode list.
    const SdkFilmsDetailList film = firstRecord(library, 2);
    const SdkFilmsDetailList series = firstRecord(library, 10);

    shots.forEachLanguage([&](const QString &) {
        ShotStage stage;
        stage.window.show();
        const auto shoot = [&](const QString &name) { shots.shoot(stage.window, name); };

        // Undoes the empty library left by the previous pass; without this the second language
        // would show a home page without films.
        device.content().filmLibrary = library;
        auto *home = new PosterPage;
        stage.showPage(home);
        settle(1500);
        shoot(u"poster_home"_s);
        // By now the rows have loaded, so the flag is set by hand for the shot and cleared again
        // before the refresh is pressed.
        home->sdk().isLoading.set(true);
        shoot(u"poster_loading"_s);
        home->sdk().isLoading.set(false);
        home->header()->pressRefresh();
        settle(600);
        shoot(u"poster_refreshing"_s);
        // The box lives in the dialog host, not in the page, so changing the page is not relied on
        // to remove it.
        stage.host->dismiss(PosterHeaderWidget::kRefreshTag);
        stage.showPage(new HelpPage);
        shoot(u"poster_tips"_s);

        stage.showPage(new FilmDetailPage(QVariant::fromValue(FilmRouteArgs{film, 0, FilmStatus::recent})));
        settle(1200);
        shoot(u"poster_film_detail"_s);
        stage.showPage(new DetailContentPage(QVariant::fromValue(FilmRouteArgs{film})));
        shoot(u"poster_film_content"_s);
        stage.showPage(new FilmMetaDataPage(QVariant::fromValue(FilmRouteArgs{film})));
        settle(800);
        shoot(u"poster_film_metadata"_s);
        // Takes the series instead of the film, as a single film has no episodes to list.
        stage.showPage(new PackInfoListPage(QVariant::fromValue(FilmRouteArgs{series})));
        settle(800);
        shoot(u"poster_episodes"_s);

        // Kept in a variable because the hover and filter shots below work on this same page.
        auto *tags = new TagsListPage(QVariantMap{{u"tagType"_s, 0}, {u"focusIndex"_s, -1}});
        stage.showPage(tags);
        settle(1200);
        shoot(u"poster_tag_list"_s);
        // The pointer over the second card: its caption scrolls, the counter tells its position.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        // Delivered at once and not queued, so the event can live on the stack. No real pointer is
        // involved.
        QApplication::sendEvent(tags->grid()->card(1), &enter);
        // The hover effect waits on the fake clock, so that is moved by the delay first; the
        // settling after it gives the caption real time to scroll.
        sdk.clock().advance(AllFilmItemWidget::kHoverDelay);
        settle(1200);
        shoot(u"poster_tag_list_hover"_s);
        QEvent leave(QEvent::Leave);
        // Ends the hover, so that the filter panel is not shot over a card with a moving caption.
        QApplication::sendEvent(tags->grid()->card(1), &leave);
        tags->openFilter();
        settle(900);
        shoot(u"poster_tag_filter"_s);
        stage.host->dismiss(DialogTagListWidget::kTag);
        stage.showPage(new TagsListPage(QVariantMap{{u"pageType"_s, 1}, {u"focusIndex"_s, 0}, {u"tagName"_s, u"4K"_s}}));
        settle(1200);
        // The page was created inside the showPage call, so it is fetched back as the first item
        // of the stage's layout; that item must be the TagsListPage just shown.
        qobject_cast<TagsListPage *>(stage.layout->itemAt(0)->widget())->openFilter();
        settle(900);
        shoot(u"poster_quality_filter"_s);
        stage.host->dismiss(DialogImageQualityWidget::kTag);
        // A genre that no film carries, to bring up the list's empty state.
        stage.showPage(new TagsListPage(QVariantMap{{u"tagName"_s, u"No Such Genre"_s}, {u"focusIndex"_s, 3}}));
        settle(900);
        shoot(u"poster_tag_list_empty"_s);
        stage.showPage(new TagsListPage(QVariantMap{{u"tagType"_s, 2}, {u"focusIndex"_s, -3}}));
        settle(1200);
        shoot(u"poster_tv_list"_s);
        stage.showPage(new AllListPage(1));
        settle(1200);
        shoot(u"poster_all_list"_s);

        // The China Mobile 139 source: the dialog, then the picker at the top
        // of the drive, in a folder with a sub-folder picked, in a folder of
        // files only, and with the drive's login expired.
        device.content().cloudAccounts.insert(
            u"Mobile139"_s, Json{{"baidu_name", ""}, {"msisdn", "13900000001"}, {"avatar_url", ""}});
        stage.showPage(new PosterPage);
        openPosterAddStorageCloud();
        settle(600);
        shoot(u"poster_add_cloud_storage"_s);
        // Opens while the add-storage dialog is still up, so both have to be dismissed at the end.
        PosterMobileCloudPage *picker = openPosterMobileCloudPage();
        settle(900);
        shoot(u"poster_cloud_picker"_s);
        // As with the home page, loading is forced on the level now shown and cleared before
        // moving on.
        picker->currentLevel()->isLoading.set(true);
        shoot(u"poster_cloud_picker_loading"_s);
        picker->currentLevel()->isLoading.set(false);
        // Looked up only after the picker has opened, since the result is dereferenced at once and
        // the controller must be registered by then.
        auto &cloud = *Locator::instance().find<PosterMobileCloudSdk>();
        // Enters a folder in the two steps the picker needs: the controller is told the name and
        // id first, then the picker pushes a level for the same id.
        const auto openLevel = [&](const QString &name, const QString &fsId) {
            cloud.openFolder(name, fsId);
            picker->push(fsId);
            settle(900);
        };
        openLevel(u"Films"_s, u"7000"_s);
        picker->currentLevel()->list()->pick(0);
        settle(300);
        shoot(u"poster_cloud_picker_folder"_s);
        // Pushed on top of the folder before it, as levels are never popped here. This one holds
        // files only, so the picker has no folder to offer.
        openLevel(u"Films"_s, u"7004"_s);
        shoot(u"poster_cloud_picker_empty"_s);
        // Injected right before the level that should meet it: the fault answers a single listing
        // request, and an earlier folder would use it up.
        device.server().faults().inject(
            u"/hollvue/pan/getDirList"_s,
            fixture::Fault::answer(fixture::HttpResponse::failure(u"INVALID_THIRD_PARTY_ACCESS"_s)).once());
        openLevel(u"Photos"_s, u"7001"_s);
        shoot(u"poster_cloud_picker_expired"_s);
        stage.host->dismiss(PosterMobileCloudPage::kTag);
        stage.host->dismiss(PosterAddStorageCloud::kTag);
        settle(300);
        // Removed after both dialogs are dismissed and settled, so the next language opens the
        // picker with a new controller instead of the folders entered here.
        Locator::instance().remove<PosterMobileCloudSdk>();

        device.content().filmLibrary = fixture::FilmLibrary();
        stage.showPage(new PosterPage);
        settle(1500);
        shoot(u"poster_empty"_s);
        // A blank widget takes the place of the poster page before the controller that page uses
        // is removed.
        stage.showPage(new QWidget);
        Locator::instance().remove<PosterWallSdk>();
    });
    return shots.finish();
}
